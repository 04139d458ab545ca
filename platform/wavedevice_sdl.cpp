// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wavedevice.h"

#include "alsaquiet.h"
#include "wavereader.h"

#include <SDL.h>

namespace {

// A short device buffer: the sound server then holds little that a stop has to drop.
constexpr Uint16 DeviceFrames = 1024;

SDL_AudioFormat sdlFormat(WaveSampleType type)
{
    switch (type) {
    case WaveSampleType::U8:
        return AUDIO_U8;
    case WaveSampleType::S16:
        return AUDIO_S16LSB;
    case WaveSampleType::S32:
        return AUDIO_S32LSB;
    case WaveSampleType::F32:
        return AUDIO_F32LSB;
    }
    return AUDIO_S16LSB;
}

bool startAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tidewell");
    // SDL falls back to ALSA, whose library reports every failed probe on stderr.
    QuietAlsaErrors();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void stopAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

} // namespace

WaveDevice::~WaveDevice()
{
    close();
}

bool WaveDevice::open(const WaveFormat &format)
{
    close();
    if (!startAudio()) {
        m_error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec{};
    spec.freq = format.rate;
    spec.format = sdlFormat(format.sample);
    spec.channels = static_cast<Uint8>(format.channels);
    spec.samples = DeviceFrames;
    m_device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (m_device == 0) {
        m_error = SDL_GetError();
        // Start afresh next time: a sound server may have come up by then.
        stopAudio();
        return false;
    }
    return true;
}

bool WaveDevice::queue(const QByteArray &samples)
{
    return m_device != 0
           && SDL_QueueAudio(m_device, samples.constData(), static_cast<Uint32>(samples.size()))
                      == 0;
}

void WaveDevice::resume()
{
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

qint64 WaveDevice::queuedBytes() const
{
    return m_device != 0 ? SDL_GetQueuedAudioSize(m_device) : 0;
}

void WaveDevice::close()
{
    if (m_device == 0)
        return;
    // Closing drops what SDL and the sound server still buffer, so the sound stops at once.
    SDL_ClearQueuedAudio(m_device);
    SDL_PauseAudioDevice(m_device, 1);
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

void WaveDevice::shutdown()
{
    close();
    stopAudio();
}
