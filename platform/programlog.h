// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLoggingCategory>

// The program's own lines, each one fault or note: "tidewell: " and the text on stderr.
// Warnings only; QT_LOGGING_RULES="tidewell.warning=false" silences them.
Q_DECLARE_LOGGING_CATEGORY(lcTidewell)
