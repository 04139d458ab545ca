// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alsaquiet.h"

#include <alsa/asoundlib.h>

namespace {

void silent(const char *, int, const char *, int, const char *, ...) {}

} // namespace

void QuietAlsaErrors()
{
    // The library SDL loads at run time is this same one, so the handler holds for it too.
    snd_lib_error_set_handler(&silent);
}
