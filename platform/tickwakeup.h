// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

// The system's own wake-up for the tick timer, on the clock the ticks follow. Where the system
// has none, create() gives null and the tick timer wakes itself with a QTimer.
class TickWakeup
{
public:
    virtual ~TickWakeup() = default;

    // The object that carries the wake-ups is made a child of owner; fired runs on owner's
    // thread at each wake-up, and may delete owner.
    static std::unique_ptr<TickWakeup> create(QObject *owner, std::function<void()> fired);
    // The tick clock in nanoseconds: CLOCK_BOOTTIME on Linux, which runs on while the machine
    // is suspended; elsewhere a steady clock.
    static qint64 now();

    // Fires once, delay nanoseconds from now, replacing any earlier wake-up; 0 or less clears
    // it.
    virtual void arm(qint64 delay) = 0;
};
