// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "gdiplusflat.h"

#include <QtGlobal>

// Shape primitives of the icon buttons. Colours are 0xAARRGGBB. A bad size or width shows a
// modal message and draws nothing; that still counts as done. They return false only where a
// coordinate (or a sum of them) does not fit a 32-bit integer; nothing is drawn then either.

bool DrawLine(gdi::HDC hdc, float x1, float y1, float x2, float y2, qint32 width, quint32 colour);

// Any value other than Rectangle draws the inscribed ellipse.
enum class BoxShape : qint32 { Rectangle = 0, Ellipse = 1 };

// Which parts of a shape are drawn; any other value draws nothing.
enum class ShapeStyle : qint32 { Outline = 0, Fill = 1, FillAndOutline = 2 };

// FillAndOutline fills first, then strokes the outline over it.
bool DrawBox(gdi::HDC hdc, float x, float y, float w, float h, quint32 fillColour,
             quint32 lineColour, BoxShape shape, ShapeStyle style, qint32 lineWidth);

// FillAndOutline strokes the outline first, then fills over it.
bool DrawRoundRect(gdi::HDC hdc, qint32 x, qint32 y, qint32 width, qint32 height, qint32 roundSize,
                   quint32 fillColour, quint32 lineColour, ShapeStyle style, qint32 lineWidth);
