// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakemechanisms.h"

using namespace Qt::StringLiterals;

// Built without the X client library's screen-saver part.
QString SuspendX11ScreenSaver(bool)
{
    return u"built without the X screen-saver extension"_s;
}
