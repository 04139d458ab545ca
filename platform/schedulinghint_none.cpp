// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "schedulinghint.h"

// No such hint here: the thread runs as the system schedules it.
bool SchedulingHint::applyToCurrentThread()
{
    return false;
}

void SchedulingHint::dropFromCurrentThread() {}

qint64 SchedulingHint::currentSlice()
{
    return 0;
}
