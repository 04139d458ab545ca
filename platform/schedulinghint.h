// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Asks the system's scheduler to let a thread finish a short piece of work in one go. The
// tick's thread sleeps nearly all of a second and then has about a millisecond to do; on a busy
// machine, woken with little of its time slice left, it was taken off the core in the middle
// of a tick and waited a whole scheduler period (4 ms here) before the new second reached the
// screen. Nothing that needs privileges: the thread keeps its policy, its nice value and its
// share of the CPU.
class SchedulingHint
{
public:
    // The time slice asked for: well over a tick's work and its present. (A shorter slice than
    // the default, which lets a thread preempt sooner at its wake-up, made the ticks later: the
    // wake-up was prompt already, and the tick was cut more often.)
    static constexpr qint64 TickSliceNs = 10'000'000;

    // For the calling thread alone; threads and processes it starts afterwards get the
    // system's default again. A thread under any policy but the normal one (real-time, batch,
    // idle, chosen by whoever started the program) is left as it is. Returns whether the hint
    // was taken; where it was not, the thread runs as before.
    static bool applyToCurrentThread();
    // Gives the calling thread the system's default slice again.
    static void dropFromCurrentThread();
    // The calling thread's time slice as the scheduler reports it, in nanoseconds; 0 where it
    // reports none.
    static qint64 currentSlice();
};
