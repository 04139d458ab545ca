// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Colours of the stored properties are COLORREF values (0x00BBGGRR); the drawing layer takes
// 0xAARRGGBB. These are the only conversions between the two.

// 0x00BBGGRR to 0x00RRGGBB; the top byte is dropped.
qint32 ColorToArgb(qint32 colour);

// The same colour, fully opaque (0xFFRRGGBB).
quint32 OpaqueArgb(qint32 colour);
