// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "gdiplus2.h"

#include "gdiplusflat.h"

#include <messagebox.h>

#include <cstdlib>

using gdi::GdiplusStartupInput;
using gdi::GpStatus;
using gdi::Ok;

// The program's single start-up token, where zero means not running: starting again while it is
// set returns Ok at once, and stopping at zero does nothing.
quint32 GdipToken = 0;

qint32 InitGDIPlus(bool showMessage, bool endProgram, const QString &prompt, MessageStyle style,
                   const QString &title)
{
    if (GdipToken != 0)
        return Ok;
    const GdiplusStartupInput input;
    const GpStatus status = GdiplusStartup(&GdipToken, &input, nullptr);
    // GdiplusStartup leaves the token at zero when it fails, so a later call tries again.
    if (status != Ok) {
        if (showMessage)
            ShowMessageBox(prompt, style, title);
        // At once: no clean-up, no unload steps, nothing else runs.
        if (endProgram)
            std::_Exit(EXIT_FAILURE);
    }
    return status;
}

void TerminateGDIPlus()
{
    if (GdipToken == 0)
        return;
    GdiplusShutdown(GdipToken);
    GdipToken = 0;
}
