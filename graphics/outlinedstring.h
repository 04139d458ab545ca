// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "gdiplusflat.h"

#include <QString>
#include <QtGlobal>

// Draws text as a path of glyph outlines laid out in the box (x, y, width, height): word wrap,
// near alignment, first line at the top. Cut at the first NUL. The family must be installed
// (any of its names, any letter case); otherwise nothing is drawn. When drawOutline is set the
// outline is stroked before the fill. Colours are 0xAARRGGBB.
void DrawOutlinedString(gdi::HDC hdc, const QString &text, const QString &familyName, float emSize,
                        qint32 fontStyle, qint32 x, qint32 y, qint32 width, qint32 height,
                        quint32 fillColour, quint32 outlineColour, qint32 outlineWidth,
                        bool drawOutline);
