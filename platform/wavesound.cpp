#include "wavesound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>
#include <QTimer>

#include <SDL.h>

#include <cstdlib>

namespace {

// When SDL has taken the last sample from its queue, its own buffer and the sound server's
// still hold the end of the sound (tens of milliseconds here, more behind some servers);
// closing the device then would cut it.
constexpr qint64 TailMilliseconds = 500;
constexpr int PollMilliseconds = 20;
// A device that stops consuming (a sound server that hangs) is closed anyway this long after
// the sound should have ended.
constexpr qint64 StuckMarginMilliseconds = 2000;

class WavePlayer
{
public:
    static WavePlayer &instance()
    {
        static WavePlayer player;
        return player;
    }

    void play(const QString &fileName, bool asynchronous)
    {
        close();
        // Only a regular file: a directory has nothing to read, and opening a FIFO would block.
        if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
            return;

        SDL_AudioSpec spec;
        Uint8 *samples = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(QFile::encodeName(fileName).constData(), &spec, &samples, &length))
            return;
        const qint64 bytesPerSecond = static_cast<qint64>(spec.freq) * spec.channels
                                      * (SDL_AUDIO_BITSIZE(spec.format) / 8);
        if (length == 0 || bytesPerSecond <= 0 || !startAudio()) {
            SDL_FreeWAV(samples);
            return;
        }

        // A short device buffer: the sound server then holds little that a stop has to drop.
        spec.samples = 1024;
        spec.callback = nullptr;
        spec.userdata = nullptr;
        m_device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
        if (m_device == 0) {
            SDL_FreeWAV(samples);
            // Start afresh next time: a sound server may have come up by then.
            stopAudio();
            return;
        }
        const int queued = SDL_QueueAudio(m_device, samples, length);
        SDL_FreeWAV(samples);
        if (queued != 0) {
            close();
            return;
        }
        SDL_PauseAudioDevice(m_device, 0);

        m_clock.start();
        m_drainedAt = -1;
        m_deadline = static_cast<qint64>(length) * 1000 / bytesPerSecond + StuckMarginMilliseconds;
        if (!asynchronous) {
            while (m_device != 0) {
                QThread::msleep(PollMilliseconds);
                poll();
            }
        } else if (QCoreApplication::instance()) {
            if (!m_timer) {
                m_timer = new QTimer;
                m_timer->setInterval(PollMilliseconds);
                QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] { poll(); });
            }
            m_timer->start();
        }
        // Without an application there is no timer: the device closes at the next call or at
        // exit.
    }

    void close()
    {
        if (m_timer)
            m_timer->stop();
        if (m_device == 0)
            return;
        // Closing drops what SDL and the sound server still buffer, so the sound stops at once.
        SDL_ClearQueuedAudio(m_device);
        SDL_PauseAudioDevice(m_device, 1);
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }

    bool isPlaying() const { return m_device != 0; }

    static void shutdown()
    {
        WavePlayer &player = instance();
        player.close();
        delete player.m_timer;
        player.m_timer = nullptr;
        player.stopAudio();
        player.m_exitHookInstalled = false;
    }

private:
    void poll()
    {
        if (m_device == 0)
            return;
        const qint64 now = m_clock.elapsed();
        if (SDL_GetQueuedAudioSize(m_device) > 0 && now < m_deadline)
            return;
        if (m_drainedAt < 0)
            m_drainedAt = now;
        if (now - m_drainedAt >= TailMilliseconds)
            close();
    }

    bool startAudio()
    {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
            return true;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tidewell");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        if (!m_exitHookInstalled) {
            m_exitHookInstalled = true;
            if (QCoreApplication::instance())
                qAddPostRoutine(&WavePlayer::shutdown);
            else
                std::atexit(&WavePlayer::shutdown);
        }
        return true;
    }

    void stopAudio()
    {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }

    SDL_AudioDeviceID m_device = 0;
    QTimer *m_timer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_drainedAt = -1;
    qint64 m_deadline = 0;
    bool m_exitHookInstalled = false;
};

} // namespace

void PlayWave(const QString &fileName, bool asynchronous)
{
    WavePlayer::instance().play(fileName, asynchronous);
}

void StopWave()
{
    WavePlayer::instance().close();
}

bool WaveIsPlaying()
{
    return WavePlayer::instance().isPlaying();
}
