// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

// The time as a screen reader says it, in words: the time left ("还剩 25 分钟"), time-up, or
// the time over the end.
QString SpokenTime(qint32 remainingSeconds, bool timeUp, bool countingUp);

// The main window's title for the clock's time text: the program's name with the time in words
// to the whole minute, rounded up ("Tidewell — 还剩 25 分钟"), or time-up. It changes once a
// minute, not at every tick: each change of a title comes back from the X server and the window
// manager as events that wake the program several times.
QString WindowTitleFor(const QString &clockText);

// From now on a main window's accessible interface has the time as a child of its own: a
// read-only text whose name is SpokenTime and whose value is the time as shown, worked out when
// asked, so that nothing is announced at a tick. Once per program; later calls do nothing.
void InstallTimeAccessible();
