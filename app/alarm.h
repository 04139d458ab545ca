#pragma once

#include <QString>

// True from the moment the alarm was switched on until it is switched off, whether or not the
// sound still plays. Only SetAlarm writes it.
extern bool AlarmOn;

// Switches the alarm: plays Sound.wav once without waiting (on) or cuts it (off). Where there is
// no such regular, non-hidden file, nothing is played or stopped and AlarmOn keeps its value.
void SetAlarm(bool on);

// The file SetAlarm plays: Sound.wav in the sound directory.
QString AlarmSoundPath();

// The sound directory is the program's own; tests point it elsewhere. Empty restores it.
void SetAlarmDirectory(const QString &directory);
