// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

// Time-up in the language chosen: the clock keeps its own text, by which it knows time-up, and
// the window shows this instead.
QString ShownTimeUpText();
// The clock's text as the window shows it: time-up translated, any other text as it is.
QString ShownClockText(const QString &clockText);
