// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The rules of the set-time dialog's two boxes, on their texts alone. Texts are read with
// LeadingNumber, so "7h" counts as 7 and a text without a number as 0.

inline constexpr int HoursLimit = 23;
inline constexpr int MinutesLimit = 59;

// What a box takes in from typing, pasting or an input method, so that what it shows is what
// LeadingNumber counts: full-width forms ("１２", "．", "－") and the decimal digits of every
// script become ASCII, any space becomes ' ', the minus sign U+2212 becomes '-', and control and
// format characters, which show nothing, are dropped. position, a place in text, moves along.
QString FoldedBoxInput(const QString &text, int *position = nullptr);

// The first step of a box's change check: the limit's own text ("23", "59") where the value
// lies above the limit.
std::optional<QString> AboveLimitText(const QString &text, int limit);
// The second step: "0" where the value is negative. Not "00": the two-digit form comes only
// when the box loses the focus.
std::optional<QString> BelowZeroText(const QString &text);
// What a box holds once it has lost the focus: "7" becomes "07", "" and "ab" become "00".
QString TwoDigitForm(const QString &text);

// One wheel step writes one box, or none.
struct WheelWrite
{
    bool hours = false;
    QString text;
};

// Minutes first; the hours move only where the minutes are not armed or stand at their limit
// in the direction of the turn. Going down stops at 00, a fraction below 1 included.
std::optional<WheelWrite> WheelDownStep(const QString &hours, const QString &minutes,
                                        bool hourArmed, bool minuteArmed);
// Going up a fraction may pass the limit ("58.5" gives "60"); the box's check then writes it.
std::optional<WheelWrite> WheelUpStep(const QString &hours, const QString &minutes, bool hourArmed,
                                      bool minuteArmed);

// (hours * 60 + minutes) * 60 seconds, rounded with ties to even; empty where that does not fit
// into 32 bits.
std::optional<qint32> PresetFromTexts(const QString &hours, const QString &minutes);
// The time text of a preset: "hh:mm:00" for whole hours and minutes. It is made from the
// count itself, so that a fraction left in a box (".5" hours) shows what will be counted.
QString TimeTextFromPreset(qint32 presetSeconds);
