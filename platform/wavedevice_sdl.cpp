// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wavedevice.h"

#include "alsaquiet.h"
#include "wavereader.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

// The sound library and the thirty it pulls in (sound servers, Wayland, DRM, codecs) are
// loaded when the first sound is due, not at start, where they cost the first frame time.
constexpr char SdlLibrary[] = "libSDL2-2.0.so.0";

struct Sdl
{
    decltype(&SDL_WasInit) WasInit = nullptr;
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_Quit) Quit = nullptr;
    decltype(&SDL_GetError) GetError = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_QueueAudio) QueueAudio = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize = nullptr;
    decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    QByteArray error;
};

template<typename Function>
bool find(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Set once the library is loaded and has every function.
std::atomic<const Sdl *> loadedSdl = nullptr;

// Loaded once, by whichever thread asks first; null where the library cannot be loaded.
const Sdl *sdl(QByteArray *error = nullptr)
{
    static Sdl loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        void *library = dlopen(SdlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            loaded.error = dlerror();
            return;
        }
        const bool usable = find(library, "SDL_WasInit", loaded.WasInit)
                            && find(library, "SDL_SetHint", loaded.SetHint)
                            && find(library, "SDL_InitSubSystem", loaded.InitSubSystem)
                            && find(library, "SDL_QuitSubSystem", loaded.QuitSubSystem)
                            && find(library, "SDL_Quit", loaded.Quit)
                            && find(library, "SDL_GetError", loaded.GetError)
                            && find(library, "SDL_OpenAudioDevice", loaded.OpenAudioDevice)
                            && find(library, "SDL_QueueAudio", loaded.QueueAudio)
                            && find(library, "SDL_PauseAudioDevice", loaded.PauseAudioDevice)
                            && find(library, "SDL_GetQueuedAudioSize", loaded.GetQueuedAudioSize)
                            && find(library, "SDL_ClearQueuedAudio", loaded.ClearQueuedAudio)
                            && find(library, "SDL_CloseAudioDevice", loaded.CloseAudioDevice);
        if (usable)
            loadedSdl = &loaded;
        else
            loaded.error = QByteArray(SdlLibrary) + " lacks a function: " + dlerror();
    });
    if (error != nullptr)
        *error = loaded.error;
    return loadedSdl;
}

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

bool startAudio(const Sdl &sdl)
{
    if (sdl.WasInit(SDL_INIT_AUDIO) != 0)
        return true;
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tidewell");
    // SDL falls back to ALSA, whose library reports every failed probe on stderr.
    QuietAlsaErrors();
    return sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void stopAudio(const Sdl &sdl)
{
    if (sdl.WasInit(SDL_INIT_AUDIO) != 0)
        sdl.QuitSubSystem(SDL_INIT_AUDIO);
    if (sdl.WasInit(SDL_INIT_EVERYTHING) == 0)
        sdl.Quit();
}

} // namespace

WaveDevice::~WaveDevice()
{
    close();
}

bool WaveDevice::open(const WaveFormat &format)
{
    close();
    QByteArray loadError;
    const Sdl *library = sdl(&loadError);
    if (library == nullptr) {
        m_error = loadError.toStdString();
        return false;
    }
    if (!startAudio(*library)) {
        m_error = library->GetError();
        return false;
    }
    SDL_AudioSpec spec{};
    spec.freq = format.rate;
    spec.format = sdlFormat(format.sample);
    spec.channels = static_cast<Uint8>(format.channels);
    spec.samples = DeviceFrames;
    m_device = library->OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (m_device == 0) {
        m_error = library->GetError();
        // Start afresh next time: a sound server may have come up by then.
        stopAudio(*library);
        return false;
    }
    return true;
}

// A device is open only where the library was loaded.
bool WaveDevice::queue(const QByteArray &samples)
{
    return m_device != 0
           && sdl()->QueueAudio(m_device, samples.constData(), static_cast<Uint32>(samples.size()))
                      == 0;
}

void WaveDevice::resume()
{
    if (m_device != 0)
        sdl()->PauseAudioDevice(m_device, 0);
}

qint64 WaveDevice::queuedBytes() const
{
    return m_device != 0 ? sdl()->GetQueuedAudioSize(m_device) : 0;
}

void WaveDevice::close()
{
    if (m_device == 0)
        return;
    const Sdl *library = sdl();
    // Closing drops what SDL and the sound server still buffer, so the sound stops at once.
    library->ClearQueuedAudio(m_device);
    library->PauseAudioDevice(m_device, 1);
    library->CloseAudioDevice(m_device);
    m_device = 0;
}

void WaveDevice::shutdown()
{
    close();
    // Nothing to stop where the library was never loaded, and no reason to load it now.
    if (const Sdl *library = loadedSdl.load())
        stopAudio(*library);
}
