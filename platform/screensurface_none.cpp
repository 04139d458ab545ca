// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screensurface.h"

// Without the X client library every window paints through the toolkit's backing store.

bool ScreenSurface::available()
{
    return false;
}

void ScreenSurface::put(QWidget *, const QImage &, const QRect &, const QPoint &) {}

void ScreenSurface::fill(QWidget *, const QRect &, QRgb) {}

bool ScreenSurface::putKept(QWidget *, const QString &, const std::function<QImage()> &,
                            const QPoint &)
{
    return false;
}

std::uint64_t ScreenSurface::sentPixelBytes()
{
    return 0;
}

std::uint64_t ScreenSurface::refusedPictures()
{
    return 0;
}

void ScreenSurface::present() {}
