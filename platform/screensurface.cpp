// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screensurface.h"

#include <QWidget>

void ScreenSurface::adopt(QWidget *window)
{
    // Scaled windows keep the toolkit's store, which scales the pictures to the device pixels.
    if (!available() || window->devicePixelRatioF() != 1.0)
        return;
    window->setAttribute(Qt::WA_PaintOnScreen);
    prepare(window);
}

bool ScreenSurface::paintsOnScreen(const QWidget *widget)
{
    return widget->window()->testAttribute(Qt::WA_PaintOnScreen);
}

void ScreenSurface::prepare(QWidget *widget)
{
    widget->setAttribute(Qt::WA_PaintOnScreen);
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->setAutoFillBackground(false);
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
}
