// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "tickwakeup.h"

#include <chrono>

// No wake-up of the system's own here: the tick timer's QTimer does it, to the millisecond.
std::unique_ptr<TickWakeup> TickWakeup::create(QObject *, std::function<void()>)
{
    return nullptr;
}

qint64 TickWakeup::now()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
}
