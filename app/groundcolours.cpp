// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "groundcolours.h"

#include "theme.h"

// Sky leaves the switch by break and shares the last return with any value outside the
// enumerators. The result is 0x00BBGGRR, not a QRgb.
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
    return Theme::contrast(first, second);
}
