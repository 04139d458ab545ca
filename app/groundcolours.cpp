// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "groundcolours.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB channel 0-255 to linear light.
double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb colour)
{
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour))
           + 0.0722 * linear(qBlue(colour));
}

} // namespace

qint32 GroundColour(CueGround ground)
{
    switch (ground) {
    case CueGround::Amber:
        return AmberGround;
    case CueGround::Red:
        return RedGround;
    case CueGround::Sky:
        break;
    }
    return SkyGround;
}

double ContrastRatio(QRgb first, QRgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
