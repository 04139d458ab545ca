// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cuestate.h>

#include <QRgb>
#include <QtGlobal>

// The window's grounds as the form stores colours (0x00BBGGRR). White text stays readable on
// the stronger ones: at least MinimumTextContrast to 1 against white.
// &H00FFCC33&: red 51, green 204, blue 255.
inline constexpr qint32 SkyGround = 0x00FFCC33;
// Red 204, green 112, blue 0.
inline constexpr qint32 AmberGround = 0x000070CC;
// Red 204, green 32, blue 32.
inline constexpr qint32 RedGround = 0x002020CC;
inline constexpr double MinimumTextContrast = 3.0;

qint32 GroundColour(CueGround ground);

// The contrast ratio of two colours by relative luminance, as the web's accessibility
// guidelines define it: 1 (the same) to 21 (black and white).
double ContrastRatio(QRgb first, QRgb second);
