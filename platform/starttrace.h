// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

class QWindow;

// The start's steps with their times, for measuring where the first frame's time goes. Off
// unless TIDEWELL_START_TRACE is set in the environment; then each step is one line on stderr,
// "tidewell: start <monotonic ms> <step>", the clock being CLOCK_MONOTONIC's, so that a probe
// that started the process can subtract its own moment of exec.
inline constexpr char StartTraceVariable[] = "TIDEWELL_START_TRACE";

// Says the step where the trace is on; costs one cached test where it is off.
void TraceStartStep(const char *step);

// Whether the trace is on, read once.
bool StartTraceOn();

// Says "exposed" at the window's first expose (it is mapped by then) and "exposed drawn" once the
// toolkit has handled it, which draws the first picture; nothing where the trace is off.
void TraceFirstExpose(QWindow *window);
