// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

// The longest message shown under the time, in characters (code points).
inline constexpr qsizetype MaxMessageCharacters = 200;

// A message as it is shown: control characters (line breaks and tabs too) dropped, the space
// around it trimmed, cut after MaxMessageCharacters characters without splitting one. An empty
// result is no message.
QString MessageText(const QString &text);
