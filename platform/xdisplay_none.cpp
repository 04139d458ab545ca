// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "xdisplay.h"

// Built without the X client library there is nothing to open beforehand: the toolkit tries
// its own plugins and says what it finds.
QString XDisplayProblem()
{
    return {};
}
