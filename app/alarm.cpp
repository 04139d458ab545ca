// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alarm.h"

#include <elidedpath.h>
#include <programlog.h>
#include <wavereader.h>
#include <wavesound.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>

using namespace Qt::StringLiterals;

bool AlarmOn = false;

namespace {

constexpr qint64 RepeatPauseMs = 1000;
constexpr qint64 MillisecondsPerMinute = 60 * 1000;

struct Shared
{
    QString directory;
    qint64 minuteMs = MillisecondsPerMinute;
    qint64 pauseMs = RepeatPauseMs;
    // The chosen file last said to be unplayable, so that it is said once.
    QString reportedFile;
    // The living alarms, the newest last.
    QList<Alarm *> alarms;
    // Nothing sounds; the alarm still comes on and goes off.
    bool muted = false;
};

Shared &shared()
{
    static Shared value;
    return value;
}

bool isSoundFile(const QString &path)
{
    // A directory or a hidden entry of that name is not the sound file.
    const QFileInfo file(path);
    return file.isFile() && !file.isHidden();
}

QString standardSound()
{
    return Alarm::directory() + u"/Sound.wav"_s;
}

} // namespace

Alarm::Alarm(QObject *parent)
    : QObject(parent)
{
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &Alarm::playAgain);
    // Queued: StopWave tells of the end at once, inside set().
    connect(WaveSound::instance(), &WaveSound::ended, this, &Alarm::soundDone,
            Qt::QueuedConnection);
    connect(
            WaveSound::instance(), &WaveSound::fellBack, this,
            [this](const QString &file) {
                if (file != m_soundFile)
                    return;
                const QFileInfo info(file);
                m_checked = {file, info.size(), info.lastModified(), false};
                reportUnplayable(file);
            },
            Qt::QueuedConnection);
    shared().alarms.append(this);
}

Alarm::~Alarm()
{
    shared().alarms.removeOne(this);
}

Alarm &Alarm::current()
{
    if (!shared().alarms.isEmpty())
        return *shared().alarms.last();
    // Made once, for callers without a window; it lives as long as the application.
    static Alarm *own = nullptr;
    if (!own) {
        own = new Alarm(QCoreApplication::instance());
        // It stays the fallback after the windows' alarms come and go.
        shared().alarms.removeOne(own);
        shared().alarms.prepend(own);
        QObject::connect(own, &QObject::destroyed, [] { own = nullptr; });
    }
    return *own;
}

void Alarm::setDirectory(const QString &directory)
{
    shared().directory = directory;
}

QString Alarm::directory()
{
    const QString &directory = shared().directory;
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

void Alarm::setRepeatMinuteLength(qint64 milliseconds)
{
    shared().minuteMs = milliseconds > 0 ? milliseconds : MillisecondsPerMinute;
}

void Alarm::setRepeatPause(qint64 milliseconds)
{
    shared().pauseMs = milliseconds > 0 ? milliseconds : RepeatPauseMs;
}

bool Alarm::chosenPlayable(bool check)
{
    const QFileInfo info(m_soundFile);
    if (m_soundFile.isEmpty() || !info.isFile() || info.isHidden())
        return false;
    if (m_checked.path == m_soundFile && m_checked.size == info.size()
        && m_checked.modified == info.lastModified())
        return m_checked.playable;
    // Changed since it was checked: the sound thread reads it, and falls back where it must.
    if (!check)
        return true;
    WaveReader reader;
    const bool playable = reader.open(m_soundFile);
    m_checked = {m_soundFile, info.size(), info.lastModified(), playable};
    return playable;
}

void Alarm::reportUnplayable(const QString &path)
{
    if (shared().reportedFile == path)
        return;
    shared().reportedFile = path;
    qCWarning(lcTidewell, "cannot play the sound %s; playing Sound.wav",
              ElidedPath(path).constData());
}

QString Alarm::soundPath()
{
    if (chosenPlayable(true))
        return m_soundFile;
    if (!m_soundFile.isEmpty())
        reportUnplayable(m_soundFile);
    return standardSound();
}

void Alarm::setSoundFile(const QString &path)
{
    m_soundFile = path;
    // Checked here, once, so that time-up reads nothing.
    if (!path.isEmpty() && !chosenPlayable(true))
        reportUnplayable(path);
}

void Alarm::setRepeat(qint32 minutes)
{
    m_repeatMinutes = minutes;
    if (minutes <= 0) {
        m_pause.stop();
        m_repeatEnd = QDeadlineTimer();
    }
}

void Alarm::set(bool on)
{
    Q_EMIT switched(on);
    if (!on) {
        m_pause.stop();
        m_repeatEnd = QDeadlineTimer();
    }
    const bool chosen = chosenPlayable(false);
    if (!chosen && !m_soundFile.isEmpty())
        reportUnplayable(m_soundFile);
    const QString path = chosen ? m_soundFile : standardSound();
    if (!isSoundFile(path))
        return;
    AlarmOn = on;
    if (on && shared().muted) {
        // As a sound that has played out at once.
        QMetaObject::invokeMethod(this, &Alarm::soundEnded, Qt::QueuedConnection);
        return;
    }
    if (on) {
        m_playing = true;
        PlayWave(path, chosen ? standardSound() : QString(), true);
        if (repeats())
            m_repeatEnd.setRemainingTime(m_repeatMinutes * shared().minuteMs);
    } else {
        StopWave();
    }
}

void Alarm::soundDone()
{
    // Another sound (a warning) may have taken the device; its end is the end then.
    if (WaveIsPlaying())
        return;
    if (m_playing) {
        m_playing = false;
        Q_EMIT soundEnded();
    }
    if (AlarmOn && repeats() && !m_repeatEnd.hasExpired())
        m_pause.start(static_cast<int>(shared().pauseMs));
}

void Alarm::playAgain()
{
    if (!AlarmOn || m_repeatEnd.hasExpired() || WaveIsPlaying())
        return;
    const bool chosen = chosenPlayable(false);
    const QString path = chosen ? m_soundFile : standardSound();
    m_playing = true;
    PlayWave(path, chosen ? standardSound() : QString(), true);
}

QString AlarmSoundPath()
{
    return Alarm::current().soundPath();
}

void SetAlarmDirectory(const QString &directory)
{
    Alarm::setDirectory(directory);
}

void SetAlarmSoundFile(const QString &path)
{
    Alarm::current().setSoundFile(path);
}

void SetAlarmRepeat(qint32 minutes)
{
    Alarm::current().setRepeat(minutes);
}

bool AlarmRepeats()
{
    return Alarm::current().repeats();
}

void SetAlarmRepeatMinuteLength(qint64 milliseconds)
{
    Alarm::setRepeatMinuteLength(milliseconds);
}

void SetAlarmRepeatPause(qint64 milliseconds)
{
    Alarm::setRepeatPause(milliseconds);
}

void SetAlarm(bool on)
{
    Alarm::current().set(on);
}

void SetAlarmMuted(bool muted)
{
    shared().muted = muted;
}

void PlayWarningSound()
{
    if (shared().muted)
        return;
    PlayWave(Alarm::directory() + u"/Warn.wav"_s, true);
}
