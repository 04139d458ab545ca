// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// Keeps the display from blanking, locking or powering down while held: through the X server's
// screen-saver extension (which also holds off DPMS) and the session's screen-saver service on
// the bus (org.freedesktop.ScreenSaver, else GNOME's session manager), each where it is there;
// both where both are, since a desktop's idle watch does not see the X server's suspend. Every
// take is given back once. Changes made in one turn of the event loop are applied together at
// its next turn; the bus is asked without waiting, so no call waits on it. Where
// neither way works, that is said once a run on stderr and the program goes on.

// Holds (on) or lets go. window: the native id of the window the hold is for, 0 for none.
void KeepDisplayAwake(bool on, quint32 window = 0);
// Applies what is asked now and waits a short while until the bus has taken it: for a process
// that is about to end. False where the bus did not answer in time; it lets go of what it was
// given when the process's connection closes.
bool FinishDisplayAwake();
