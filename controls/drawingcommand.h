// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "gdiplusflat.h"

#include <QString>
#include <QtGlobal>

// The four colours an icon can use, in COLORREF layout (0x00BBGGRR), as the button holds them.
struct IconColours
{
    qint32 drawingColorNormal = 0;
    qint32 drawingColorHover = 0x00FFFFFF;
    qint32 buttonColorNormal = 0x00FFFFFF;
    qint32 buttonColorHover = 0x00C0C0C0;
};

// Draws an icon text such as "line,10,10,26,26,2|oval,9,9,18,18,2" onto hdc, one command
// after another. Ink is the drawing colour and face the button colour of the given hover
// state. A command that lacks a field or holds a value that does not fit draws nothing and the
// next one still runs. surfaceWidth and surfaceHeight bound the layout box of text commands.
void RunDrawingCommand(gdi::HDC hdc, const QString &drawingCommand, const IconColours &colours,
                       bool hovered, int surfaceWidth, int surfaceHeight);
