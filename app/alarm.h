#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// True from the moment the alarm was switched on until it is switched off, whether or not the
// sound still plays. Only SetAlarm writes it.
extern bool AlarmOn;

// Switches the alarm: plays the alarm sound once without waiting (on) or cuts it (off). Where
// there is no such regular, non-hidden file, nothing is played or stopped and AlarmOn keeps its
// value. With a repeat set, the sound plays again after a short pause each time it ends, until
// switched off or the repeat's minutes have passed; the repeating runs on the caller's event
// loop and never waits on the sound.
void SetAlarm(bool on);

// The file SetAlarm plays: the one chosen with SetAlarmSoundFile where that can be played, else
// Sound.wav in the sound directory.
QString AlarmSoundPath();

// The sound directory is the program's own; tests point it elsewhere. Empty restores it.
void SetAlarmDirectory(const QString &directory);

// A WAV file to play instead of Sound.wav; empty for Sound.wav. One that is missing or cannot
// be played is said once on stderr and Sound.wav plays.
void SetAlarmSoundFile(const QString &path);
// How long the alarm repeats, in minutes; 0 plays it once.
void SetAlarmRepeat(qint32 minutes);
bool AlarmRepeats();
// How long one of the repeat's minutes lasts, in milliseconds, for a test to see a repeat end;
// 0 or less restores the real minute. Takes effect at the next SetAlarm(true).
void SetAlarmRepeatMinuteLength(qint64 milliseconds);
// Called with each SetAlarm, whether or not there is a sound to switch.
void SetAlarmListener(std::function<void(bool on)> listener);

// The short warning sound, Warn.wav in the sound directory, played once without waiting.
void PlayWarningSound();
