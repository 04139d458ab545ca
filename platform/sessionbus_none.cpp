// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionbus.h"

// Where there are no Unix sockets to probe, the bus is taken as it is.
BusAnswer ProbeSessionBus(const QList<BusSocket> &, std::chrono::milliseconds)
{
    return BusAnswer::NotProbed;
}
