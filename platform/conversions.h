// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The number conversions that every window and the icon language share. None of them throws:
// a value that does not fit comes back as an empty optional and the caller decides.

// The value of the longest leading decimal number in text, after blanks, tabs and line feeds
// have been removed; 0 where there is none. The exponent letter may be E or D in either case.
double LeadingNumber(const QString &text);

// The number rounded half away from zero, with at least two digits ("05", "123").
QString TwoDigitText(double number);

// Rounding to the nearest integer with ties to the even neighbour; empty if the result does
// not fit (NaN and infinities never fit).
std::optional<qint32> RoundToInt32(double value);
std::optional<qint16> RoundToInt16(double value);
