// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

// True from the moment the alarm was switched on until it is switched off, whether or not the
// sound still plays. Only SetAlarm (Alarm::set) writes it.
extern bool AlarmOn;

// The alarm sound of a window: plays Sound.wav of the sound directory, or a chosen file, at
// time-up, repeats it when asked, and says when it is switched and when its sound ends. The
// files are read on the sound module's thread; the chosen file is checked once when chosen.
class Alarm : public QObject
{
    Q_OBJECT

public:
    explicit Alarm(QObject *parent = nullptr);
    ~Alarm() override;

    // The one the free functions below work on: the last made that still lives, else one of
    // the application's own.
    static Alarm &current();

    // Switches the alarm: plays the alarm sound once without waiting (on) or cuts it (off).
    // Where there is no such regular, non-hidden file, nothing is played or stopped and
    // AlarmOn keeps its value. With a repeat set, the sound plays again after a pause each time
    // it ends, until switched off or the repeat's minutes have passed.
    void set(bool on);
    QString soundPath();
    void setSoundFile(const QString &path);
    void setRepeat(qint32 minutes);
    bool repeats() const { return m_repeatMinutes > 0; }

    // Program-wide: the sound directory (empty: the program's own), and for tests the length
    // of the repeat's minute and its pause (0 or less: the real ones).
    static void setDirectory(const QString &directory);
    static QString directory();
    static void setRepeatMinuteLength(qint64 milliseconds);
    static void setRepeatPause(qint64 milliseconds);

Q_SIGNALS:
    // Each set(), whether or not there was a sound to switch.
    void switched(bool on);
    // The alarm's sound has ended: played out, cut, or found nothing to play.
    void soundEnded();

private:
    struct Checked
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool playable = false;
    };
    // The chosen file where its last check found it playable and it has not changed since;
    // check reads it again where it has.
    bool chosenPlayable(bool check);
    void reportUnplayable(const QString &path);
    void soundDone();
    void playAgain();

    QString m_soundFile;
    Checked m_checked;
    qint32 m_repeatMinutes = 0;
    QDeadlineTimer m_repeatEnd;
    QTimer m_pause;
    bool m_playing = false;
};

// The free functions of the alarm, on Alarm::current().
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
// The quiet between two plays of a repeating alarm, in milliseconds, for tests; 0 or less
// restores the real second.
void SetAlarmRepeatPause(qint64 milliseconds);

// Muted, the alarm and the warning sound play nothing; the alarm still switches.
void SetAlarmMuted(bool muted);

// The short warning sound, Warn.wav in the sound directory, played once without waiting.
void PlayWarningSound();
