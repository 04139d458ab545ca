#include "wavesound.h"

#include "wavedevice.h"
#include "wavereader.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// When SDL has taken the last sample from its queue, its own buffer and the sound server's
// still hold the end of the sound (tens of milliseconds here, more behind some servers);
// closing the device then would cut it.
constexpr Milliseconds Tail{500};
constexpr Milliseconds Poll{20};
// A device that stops consuming (a sound server that hangs) is closed anyway this long after
// the sound should have ended.
constexpr Milliseconds StuckMargin{2000};
// The file is read this far ahead of the device, in pieces of at most this many bytes.
constexpr qint64 AheadMilliseconds = 500;
constexpr qint64 PieceBytes = 64 * 1024;
// At exit the device is closed if the sound server lets it be closed this soon; past that
// the process ends without waiting for a server that hangs.
constexpr Milliseconds ShutdownWait{250};

// Plays on a thread of its own, so that no call that may wait on a sound server runs on the
// caller's: PlayWave and StopWave only hand it a command. The thread lives as long as the
// process and is never joined.
class WavePlayer
{
public:
    static WavePlayer &instance()
    {
        // Never destroyed: exit must not wait for a thread stuck in a sound server.
        static auto *player = new WavePlayer;
        return *player;
    }

    void play(const QString &fileName, bool asynchronous)
    {
        // The header is read here, from the file alone, so that WaveIsPlaying is true at once.
        auto reader = std::make_unique<WaveReader>();
        const bool playable = reader->open(fileName);
        // Such a file is decoded on the worker, which may take a while.
        const bool decodeWhole = !playable && reader->isAdpcm();
        std::unique_lock lock(m_mutex);
        if (m_quitting)
            return;
        if (!playable && !decodeWhole && !m_started)
            return;
        startWorker();
        const quint64 command = ++m_requested;
        m_pending = playable ? std::move(reader) : nullptr;
        // A plain string: nothing the worker takes is shared with the caller's data.
        m_pendingWhole = decodeWhole ? QFile::encodeName(fileName).toStdString() : std::string();
        // Where the last try found no device, the next is expected to find none either.
        m_playing = (playable || decodeWhole) && !m_noDevice;
        m_wake.notify_all();
        if (!asynchronous)
            m_done.wait(lock, [&] { return m_finished >= command || m_quitting; });
    }

    void stop()
    {
        std::lock_guard lock(m_mutex);
        if (!m_started || m_quitting)
            return;
        ++m_requested;
        m_pending.reset();
        m_pendingWhole.clear();
        m_playing = false;
        m_wake.notify_all();
    }

    bool isPlaying()
    {
        std::lock_guard lock(m_mutex);
        return m_playing;
    }

    static void shutdown()
    {
        WavePlayer &player = instance();
        std::unique_lock lock(player.m_mutex);
        player.m_quitting = true;
        player.m_playing = false;
        player.m_wake.notify_all();
        player.m_done.wait_for(lock, ShutdownWait, [&] { return player.m_workerEnded; });
    }

private:
    void startWorker()
    {
        if (m_started)
            return;
        m_started = true;
        std::thread(&WavePlayer::run, this).detach();
        if (QCoreApplication::instance())
            qAddPostRoutine(&WavePlayer::shutdown);
        else
            std::atexit(&WavePlayer::shutdown);
    }

    // Everything below runs on the worker thread; it holds the mutex only to trade commands.
    void run()
    {
        WaveDevice device;
        std::unique_ptr<WaveReader> reader;
        quint64 current = 0;
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto commanded = [this, &current] {
                return m_requested != current || m_quitting;
            };
            if (device.isOpen())
                m_wake.wait_for(lock, Poll, commanded);
            else
                m_wake.wait(lock, commanded);
            if (m_quitting)
                break;
            if (m_requested != current) {
                finish(current);
                current = m_requested;
                reader = std::move(m_pending);
                const std::string whole = std::exchange(m_pendingWhole, std::string());
                lock.unlock();
                device.close();
                if (!whole.empty())
                    reader = WaveDevice::decodeWhole(whole);
                if (reader)
                    start(device, *reader, current);
                lock.lock();
                if (!device.isOpen())
                    finish(current);
                continue;
            }
            lock.unlock();
            const bool going = feed(device, *reader);
            if (!going)
                device.close();
            lock.lock();
            if (!going)
                finish(current);
        }
        lock.unlock();
        device.shutdown();
        lock.lock();
        m_workerEnded = true;
        m_done.notify_all();
    }

    void start(WaveDevice &device, WaveReader &reader, quint64 command)
    {
        const WaveFormat &format = reader.format();
        const bool opened = device.open(format);
        {
            std::lock_guard lock(m_mutex);
            m_noDevice = !opened;
            if (opened && command == m_requested)
                m_playing = true;
        }
        if (!opened) {
            reportNoDevice(device.error());
            return;
        }
        m_startedAt = Clock::now();
        m_drainedAt.reset();
        m_queuedBytes = 0;
        if (!topUp(device, reader))
            device.close();
        else
            device.resume();
    }

    // Keeps the device's queue some way ahead of what it plays. False when done.
    bool topUp(WaveDevice &device, WaveReader &reader)
    {
        const qint64 ahead = reader.format().bytesPerSecond() * AheadMilliseconds / 1000;
        for (qint64 queued = device.queuedBytes(); queued < ahead;) {
            const QByteArray piece = reader.read(qMin(PieceBytes, ahead - queued));
            if (piece.isEmpty())
                break;
            if (!device.queue(piece))
                return false;
            queued += piece.size();
            m_queuedBytes += piece.size();
        }
        return true;
    }

    // One poll of a playing device: more samples, or the end once the tail has played.
    bool feed(WaveDevice &device, WaveReader &reader)
    {
        if (!topUp(device, reader))
            return false;
        const auto now = Clock::now();
        const auto due = m_startedAt
                         + Milliseconds(m_queuedBytes * 1000 / reader.format().bytesPerSecond())
                         + StuckMargin;
        if ((reader.remainingBytes() > 0 || device.queuedBytes() > 0) && now < due)
            return true;
        if (!m_drainedAt)
            m_drainedAt = now;
        return now - *m_drainedAt < Tail;
    }

    // Called with the mutex held.
    void finish(quint64 command)
    {
        if (command == 0)
            return;
        m_finished = command;
        if (command == m_requested)
            m_playing = false;
        m_done.notify_all();
    }

    static void reportNoDevice(const std::string &error)
    {
        static bool reported = false;
        if (reported)
            return;
        reported = true;
        std::fprintf(stderr, "tidewell: no sound device: %s\n", error.c_str());
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // Guarded by m_mutex.
    bool m_started = false;
    bool m_quitting = false;
    bool m_workerEnded = false;
    bool m_playing = false;
    bool m_noDevice = false;
    quint64 m_requested = 0;
    quint64 m_finished = 0;
    std::unique_ptr<WaveReader> m_pending;
    std::string m_pendingWhole;
    // The worker's own.
    Clock::time_point m_startedAt;
    std::optional<Clock::time_point> m_drainedAt;
    qint64 m_queuedBytes = 0;
};

} // namespace

void PlayWave(const QString &fileName, bool asynchronous)
{
    WavePlayer::instance().play(fileName, asynchronous);
}

void StopWave()
{
    WavePlayer::instance().stop();
}

bool WaveIsPlaying()
{
    return WavePlayer::instance().isPlaying();
}
