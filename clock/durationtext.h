// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QStringView>
#include <QtGlobal>

#include <optional>

// The longest duration a text may name: one second short of a day.
inline constexpr qint32 MaxDurationSeconds = 24 * 3600 - 1;

// The forms ReadDuration takes, for a message that says what is read.
inline constexpr char16_t DurationFormsText[]
        = u"25m, 1h30m, 90s, 1:30:00 (h:mm:ss) or 45:00 (mm:ss), up to 23:59:59";

// Reads a duration in whole seconds from text, after trimming the space around it:
//  - units: a number with h, then one with m, then one with s, each at most once and in that
//    order, at least one of them ("1h", "25m", "1h30m", "90s", "2m30s"). Only the first unit
//    given may reach 60 or more ("90s", "90m"); a later one must stay below 60 ("1h70m" and
//    "1m90s" are not read).
//  - colons: h:mm:ss or mm:ss ("1:30:00", "45:00"). The first part has one or two digits, each
//    later part exactly two; minutes and seconds stay below 60.
// Digits are ASCII 0-9; no sign, fraction, space inside, upper-case unit or bare number. Zero
// is read ("0s", "00:00"), as the set-time dialog takes 00:00. Empty where the text is not one
// of these forms or names more than MaxDurationSeconds.
std::optional<qint32> ReadDuration(QStringView text);
