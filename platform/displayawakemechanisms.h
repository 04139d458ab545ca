// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

// The mechanisms behind displayawake.h, each in a file of its own with a _none stand-in.

// The X server's screen-saver suspend, on the toolkit's own connection. Empty where it was
// sent, otherwise why it cannot be.
QString SuspendX11ScreenSaver(bool suspend);

// The session bus's inhibit, by asynchronous calls on the GUI thread: asks for the hold (on) or
// gives it back, and returns at once. problem is called, on the GUI thread, each time a hold
// cannot be taken, with the reason.
void InhibitOnSessionBus(bool on, quint32 window,
                         const std::function<void(const QString &)> &problem);
// Waits at most timeoutMs, without the event loop, until the bus has answered all it was asked.
bool WaitForSessionBus(int timeoutMs);
