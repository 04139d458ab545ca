// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

// The time as a screen reader says it, in words: the time left ("还剩 25 分钟"), time-up, or
// the time over the end.
QString SpokenTime(qint32 remainingSeconds, bool timeUp, bool countingUp);

// The main window's title: the program's name with the time shown.
QString WindowTitleFor(const QString &timeText);

// From now on a main window's accessible interface has the time as a child of its own: a
// read-only text whose name is SpokenTime and whose value is the time as shown, worked out when
// asked, so that nothing is announced at a tick. Once per program; later calls do nothing.
void InstallTimeAccessible();
