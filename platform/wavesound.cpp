// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wavesound.h"

#include "programlog.h"
#include "wavedevice.h"
#include "wavereader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace {

using Milliseconds = std::chrono::milliseconds;

// When SDL has taken the last sample from its queue, its own buffer and the sound server's
// still hold the end of the sound (tens of milliseconds here, more behind some servers);
// closing the device then would cut it.
constexpr qint64 TailMs = 500;
constexpr Milliseconds Poll{20};
// A device that stops consuming (a sound server that hangs) is closed anyway this long after
// the sound should have ended.
constexpr qint64 StuckMarginMs = 2000;
// The file is read this far ahead of the device, in pieces of at most this many bytes.
constexpr qint64 AheadMilliseconds = 500;
constexpr qint64 PieceBytes = 64 * 1024;
// At exit the device is closed if the sound server lets it be closed this soon; past that
// the process ends without waiting for a server that hangs.
constexpr int ShutdownWaitMs = 250;

class WavePlayer;

struct Command
{
    quint64 id = 0;
    QString file;
    QString fallback;
};

// Lives on the sound thread and is the only user of the device. Every call may wait on a
// sound server; the callers' threads only post it commands.
class WaveWorker : public QObject
{
public:
    explicit WaveWorker(WavePlayer &player)
        : m_player(player)
        , m_feedTimer(new QTimer(this))
    {
        m_feedTimer->setInterval(Poll);
        connect(m_feedTimer, &QTimer::timeout, this, &WaveWorker::feed);
    }

    void play(const Command &command);
    void stop();
    void shutdown();

private:
    enum class Opened { Yes, BadFile, NoDevice };
    Opened open(const QString &fileName);
    void end();
    void feed();
    // Keeps the device's queue some way ahead of what it plays. False when done.
    bool topUp();

    WavePlayer &m_player;
    QTimer *m_feedTimer;
    WaveDevice m_device;
    std::unique_ptr<WaveReader> m_reader;
    quint64 m_current = 0;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceDrained;
    qint64 m_queuedBytes = 0;
    // Each distinct failure of the device is said once.
    QSet<QByteArray> m_reported;
};

// The callers' side: hands commands to the sound thread and keeps what WaveIsPlaying says.
class WavePlayer
{
public:
    static WavePlayer &instance()
    {
        // Never destroyed: exit must not wait for a thread stuck in a sound server.
        static auto *player = new WavePlayer;
        return *player;
    }

    void play(const QString &fileName, const QString &fallback, bool asynchronous)
    {
        // Only whether there is a file: reading it is the sound thread's.
        const auto present = [](const QString &name) {
            return !name.isEmpty() && QFileInfo(name).isFile();
        };
        const bool something = present(fileName) || present(fallback);
        WaveSound *sound = WaveSound::instance();
        QMutexLocker lock(&m_mutex);
        if (m_quitting || !QCoreApplication::instance())
            return;
        // A new sound cuts the one playing, even where it has nothing to play itself.
        if (!something && !m_worker)
            return;
        startWorker();
        Command command{++m_requested, fileName, fallback};
        const bool wasPlaying = m_playing;
        // Where the last try found no device, the next is expected to find none either.
        m_playing = something && !m_noDevice;
        QMetaObject::invokeMethod(
                m_worker, [worker = m_worker, command] { worker->play(command); },
                Qt::QueuedConnection);
        if (!asynchronous) {
            while (m_finished < command.id && !m_quitting)
                m_done.wait(&m_mutex);
        }
        const bool ended = wasPlaying && !m_playing;
        lock.unlock();
        if (ended)
            Q_EMIT sound->ended();
    }

    void stop()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_worker || m_quitting)
            return;
        ++m_requested;
        const bool wasPlaying = std::exchange(m_playing, false);
        QMetaObject::invokeMethod(
                m_worker, [worker = m_worker] { worker->stop(); }, Qt::QueuedConnection);
        lock.unlock();
        if (wasPlaying)
            Q_EMIT WaveSound::instance()->ended();
    }

    bool isPlaying()
    {
        QMutexLocker lock(&m_mutex);
        return m_playing;
    }

    // The sound thread's side.
    bool superseded(quint64 id)
    {
        QMutexLocker lock(&m_mutex);
        return id != m_requested || m_quitting;
    }

    void opened(quint64 id, bool opened)
    {
        QMutexLocker lock(&m_mutex);
        m_noDevice = !opened;
        if (opened && id == m_requested)
            m_playing = true;
    }

    void finish(quint64 id)
    {
        if (id == 0)
            return;
        QMutexLocker lock(&m_mutex);
        m_finished = qMax(m_finished, id);
        const bool ended = id == m_requested && std::exchange(m_playing, false);
        m_done.wakeAll();
        lock.unlock();
        if (ended)
            Q_EMIT WaveSound::instance()->ended();
    }

    void workerEnded()
    {
        QMutexLocker lock(&m_mutex);
        m_workerEnded = true;
        m_done.wakeAll();
    }

    static void shutdown()
    {
        WavePlayer &player = instance();
        QMutexLocker lock(&player.m_mutex);
        player.m_quitting = true;
        player.m_playing = false;
        player.m_done.wakeAll();
        if (!player.m_worker)
            return;
        QMetaObject::invokeMethod(
                player.m_worker, [worker = player.m_worker] { worker->shutdown(); },
                Qt::QueuedConnection);
        const QDeadlineTimer deadline(ShutdownWaitMs);
        while (!player.m_workerEnded)
            if (!player.m_done.wait(&player.m_mutex, deadline))
                return;
        lock.unlock();
        player.m_thread->quit();
        player.m_thread->wait(deadline);
    }

private:
    WavePlayer() = default;

    // Called with the mutex held.
    void startWorker()
    {
        if (m_worker)
            return;
        m_thread = new QThread;
        m_thread->setObjectName(QStringLiteral("sound"));
        m_worker = new WaveWorker(*this);
        m_worker->moveToThread(m_thread);
        m_thread->start();
        qAddPostRoutine(&WavePlayer::shutdown);
    }

    QThread *m_thread = nullptr;
    WaveWorker *m_worker = nullptr;
    // Guards what follows; m_done is for a synchronous play and for the end.
    QMutex m_mutex;
    QWaitCondition m_done;
    bool m_quitting = false;
    bool m_workerEnded = false;
    bool m_playing = false;
    bool m_noDevice = false;
    quint64 m_requested = 0;
    quint64 m_finished = 0;
};

void WaveWorker::play(const Command &command)
{
    end();
    m_current = command.id;
    // A later command is on its way: a server that hung leaves a queue of them, of which only
    // the last counts.
    if (m_player.superseded(command.id)) {
        m_player.finish(m_current);
        return;
    }
    Opened opened = open(command.file);
    if (opened != Opened::Yes && !command.fallback.isEmpty()) {
        const Opened stand = open(command.fallback);
        // A device that refuses the stand-in too refused no format: there is none.
        if (opened == Opened::BadFile || stand == Opened::Yes)
            Q_EMIT WaveSound::instance()->fellBack(command.file);
        opened = stand;
    }
    if (opened != Opened::BadFile)
        m_player.opened(command.id, opened == Opened::Yes);
    if (opened != Opened::Yes) {
        end();
        return;
    }
    m_sinceStart.start();
    m_sinceDrained.invalidate();
    m_queuedBytes = 0;
    if (!topUp()) {
        end();
        return;
    }
    m_device.resume();
    m_feedTimer->start();
}

WaveWorker::Opened WaveWorker::open(const QString &fileName)
{
    m_reader = std::make_unique<WaveReader>();
    if (!m_reader->open(fileName)) {
        m_reader.reset();
        return Opened::BadFile;
    }
    if (!m_device.open(m_reader->format())) {
        m_reader.reset();
        const QByteArray error = QByteArray::fromStdString(m_device.error());
        if (!m_reported.contains(error)) {
            m_reported.insert(error);
            qCWarning(lcTidewell, "no sound device: %s", error.constData());
        }
        return Opened::NoDevice;
    }
    return Opened::Yes;
}

void WaveWorker::stop()
{
    end();
}

// Closes the device, which drops what it still holds, and says the current command is done.
void WaveWorker::end()
{
    m_feedTimer->stop();
    m_device.close();
    m_reader.reset();
    m_player.finish(std::exchange(m_current, 0));
}

void WaveWorker::shutdown()
{
    end();
    m_device.shutdown();
    m_player.workerEnded();
}

bool WaveWorker::topUp()
{
    const qint64 ahead = m_reader->format().bytesPerSecond() * AheadMilliseconds / 1000;
    for (qint64 queued = m_device.queuedBytes(); queued < ahead;) {
        const QByteArray piece = m_reader->read(qMin(PieceBytes, ahead - queued));
        if (piece.isEmpty())
            break;
        if (!m_device.queue(piece))
            return false;
        queued += piece.size();
        m_queuedBytes += piece.size();
    }
    return true;
}

// One poll of a playing device: more samples, or the end once the tail has played.
void WaveWorker::feed()
{
    if (!m_reader || !topUp()) {
        end();
        return;
    }
    const qint64 dueMs = m_queuedBytes * 1000 / m_reader->format().bytesPerSecond() + StuckMarginMs;
    if ((m_reader->remainingBytes() > 0 || m_device.queuedBytes() > 0)
        && m_sinceStart.elapsed() < dueMs)
        return;
    if (!m_sinceDrained.isValid())
        m_sinceDrained.start();
    if (m_sinceDrained.elapsed() >= TailMs)
        end();
}

} // namespace

WaveSound *WaveSound::instance()
{
    static auto *sound = new WaveSound;
    return sound;
}

void PlayWave(const QString &fileName, bool asynchronous)
{
    WavePlayer::instance().play(fileName, QString(), asynchronous);
}

void PlayWave(const QString &fileName, const QString &fallback, bool asynchronous)
{
    WavePlayer::instance().play(fileName, fallback, asynchronous);
}

void StopWave()
{
    WavePlayer::instance().stop();
}

bool WaveIsPlaying()
{
    return WavePlayer::instance().isPlaying();
}
