#include "alarm.h"

#include <wavereader.h>
#include <wavesound.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

bool AlarmOn = false;

namespace {

// The quiet between two plays of a repeating alarm, and how often its end is looked for.
constexpr int RepeatPauseMs = 1000;
constexpr int RepeatPollMs = 50;
constexpr qint64 MillisecondsPerMinute = 60 * 1000;

struct AlarmChoices
{
    QString directory;
    QString soundFile;
    // The chosen file that was last said to be unplayable, so that it is said once.
    QString reportedFile;
    qint32 repeatMinutes = 0;
    qint64 minuteMs = MillisecondsPerMinute;
    std::function<void(bool)> listener;
};

AlarmChoices &choices()
{
    static AlarmChoices value;
    return value;
}

QString soundDirectory()
{
    const QString &directory = choices().directory;
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

bool playable(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.isHidden())
        return false;
    WaveReader reader;
    return reader.open(path) || reader.isAdpcm();
}

// Plays the alarm again while it is on: a pause after each end, none once the time is over.
class AlarmRepeater
{
public:
    static AlarmRepeater &instance()
    {
        static AlarmRepeater repeater;
        return repeater;
    }

    void start(const QString &path, qint64 milliseconds)
    {
        m_path = path;
        m_deadline.setRemainingTime(milliseconds);
        m_quiet.invalidate();
        if (!m_timer) {
            m_timer = new QTimer(QCoreApplication::instance());
            m_timer->setInterval(RepeatPollMs);
            QObject::connect(m_timer, &QTimer::timeout, [this] { poll(); });
        }
        m_timer->start();
    }

    void stop()
    {
        if (m_timer)
            m_timer->stop();
    }

private:
    void poll()
    {
        if (!AlarmOn || m_deadline.hasExpired()) {
            stop();
            return;
        }
        if (WaveIsPlaying()) {
            m_quiet.invalidate();
            return;
        }
        if (!m_quiet.isValid())
            m_quiet.start();
        else if (m_quiet.elapsed() >= RepeatPauseMs) {
            m_quiet.invalidate();
            PlayWave(m_path, true);
        }
    }

    QTimer *m_timer = nullptr;
    QString m_path;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_quiet;
};

} // namespace

QString AlarmSoundPath()
{
    AlarmChoices &chosen = choices();
    if (!chosen.soundFile.isEmpty()) {
        if (playable(chosen.soundFile))
            return chosen.soundFile;
        if (chosen.reportedFile != chosen.soundFile) {
            chosen.reportedFile = chosen.soundFile;
            std::fprintf(stderr, "tidewell: cannot play the sound %s; playing Sound.wav\n",
                         qPrintable(chosen.soundFile));
        }
    }
    return soundDirectory() + u"/Sound.wav"_s;
}

void SetAlarmDirectory(const QString &directory)
{
    choices().directory = directory;
}

void SetAlarmSoundFile(const QString &path)
{
    choices().soundFile = path;
}

void SetAlarmRepeat(qint32 minutes)
{
    choices().repeatMinutes = minutes;
    if (minutes <= 0)
        AlarmRepeater::instance().stop();
}

bool AlarmRepeats()
{
    return choices().repeatMinutes > 0;
}

void SetAlarmRepeatMinuteLength(qint64 milliseconds)
{
    choices().minuteMs = milliseconds > 0 ? milliseconds : MillisecondsPerMinute;
}

void SetAlarmListener(std::function<void(bool on)> listener)
{
    choices().listener = std::move(listener);
}

void SetAlarm(bool on)
{
    if (choices().listener)
        choices().listener(on);
    if (!on)
        AlarmRepeater::instance().stop();
    const QString path = AlarmSoundPath();
    // A directory or a hidden entry of that name is not the sound file.
    const QFileInfo file(path);
    if (!file.isFile() || file.isHidden())
        return;
    AlarmOn = on;
    if (on) {
        PlayWave(path, true);
        if (AlarmRepeats())
            AlarmRepeater::instance().start(path, choices().repeatMinutes * choices().minuteMs);
    } else {
        StopWave();
    }
}

void PlayWarningSound()
{
    PlayWave(soundDirectory() + u"/Warn.wav"_s, true);
}
