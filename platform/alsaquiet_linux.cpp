// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alsaquiet.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>

namespace {

// The library's own name: the one SDL loads at run time.
constexpr char AlsaLibrary[] = "libasound.so.2";

void silent(const char *, int, const char *, int, const char *, ...) {}

} // namespace

void QuietAlsaErrors()
{
    // Loaded here, at the first sound, not with the program: a start needs none of it. The
    // library SDL loads next is this same one, kept loaded, so the handler holds for it too.
    static void *const library = dlopen(AlsaLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return;
    using SetHandler = decltype(&snd_lib_error_set_handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set(&silent);
}
