// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "timeentry.h"

#include <conversions.h>
#include <countdownclock.h>

#include <QChar>
#include <QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The full-width forms of '!' to '~' lie this far above them.
constexpr char32_t FullWidthFirst = 0xFF01;
constexpr char32_t FullWidthLast = 0xFF5E;
// For example, U+FF11 (full-width 1) minus 0xFEE0 is 0x31, the ASCII '1'.
constexpr char32_t FullWidthOffset = 0xFEE0;
constexpr char32_t MinusSign = 0x2212;

// What a code point becomes in a box: itself, an ASCII character, or 0 where it shows
// nothing.
char32_t folded(char32_t c)
{
    // Full-width signs and points are not digits by category, so without this range check the
    // switch below would keep them unchanged.
    if (c >= FullWidthFirst && c <= FullWidthLast)
        return c - FullWidthOffset;
    if (c == MinusSign)
        return u'-';
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
        // The Arabic-Indic three, U+0663, has digit value 3 and becomes '3'. An ASCII digit maps
        // to itself, so folding a folded text again changes nothing.
        return u'0' + static_cast<char32_t>(QChar::digitValue(c));
    case QChar::Separator_Space:
        return u' ';
    // A tab is a control character, so it is dropped and not turned into a space.
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return 0;
    default:
        return c;
    }
}

} // namespace

QString FoldedBoxInput(const QString &text, int *position)
{
    QString result;
    result.reserve(text.size());
    int newPosition = position ? *position : 0;
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size();) {
        char32_t c = view[i].unicode();
        qsizetype units = 1;
        // Decimal digits also exist beyond U+FFFF, so a surrogate pair is folded as one code
        // point. A lone half goes through unchanged.
        if (QChar::isHighSurrogate(c) && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(view[i], view[i + 1]);
            units = 2;
        }
        const char32_t out = folded(c);
        const qsizetype before = result.size();
        if (out == c)
            result.append(view.sliced(i, units));
        else if (out != 0)
            result.append(QChar(static_cast<char16_t>(out)));
        // A place after this character moves by what it gained or lost.
        if (position && i < *position)
            newPosition += static_cast<int>(result.size() - before - units);
        i += units;
    }
    // The clamp matters when the position lies inside a pair: dropping a pair at the start with
    // position 1 gives 1 - 2 = -1, which becomes 0.
    if (position)
        *position = std::clamp(newPosition, 0, static_cast<int>(result.size()));
    return result;
}

std::optional<QString> AboveLimitText(const QString &text, int limit)
{
    // The limit itself passes, but a fraction above it does not: with limit 23, "23.5" gives "23".
    // An empty result means the text may stay.
    if (LeadingNumber(text) > limit)
        return QString::number(limit);
    return std::nullopt;
}

std::optional<QString> BelowZeroText(const QString &text)
{
    if (LeadingNumber(text) < 0)
        return u"0"_s;
    return std::nullopt;
}

QString TwoDigitForm(const QString &text)
{
    return TwoDigitText(LeadingNumber(text));
}

std::optional<WheelWrite> WheelDownStep(const QString &hours, const QString &minutes,
                                        bool hourArmed, bool minuteArmed)
{
    // A fraction such as .5 would step to -0.5 and round to -01; it stops at 00 instead.
    const double minuteValue = LeadingNumber(minutes);
    if (minuteValue > 0 && minuteArmed)
        return WheelWrite{false, TwoDigitText(std::max(minuteValue - 1, 0.0))};
    // Reached when the minutes are unarmed or not above zero. The hours step alone, with no
    // borrow: 05 and 00 become 04 and 00, not 04 and 59.
    const double hourValue = LeadingNumber(hours);
    if (hourValue > 0 && hourArmed)
        return WheelWrite{true, TwoDigitText(std::max(hourValue - 1, 0.0))};
    return std::nullopt;
}

std::optional<WheelWrite> WheelUpStep(const QString &hours, const QString &minutes, bool hourArmed,
                                      bool minuteArmed)
{
    const double minuteValue = LeadingNumber(minutes);
    if (minuteValue < MinutesLimit && minuteArmed)
        return WheelWrite{false, TwoDigitText(minuteValue + 1)};
    // No carry either: 07 and 59 become 08 and 59. At 23 and 59 nothing is written.
    const double hourValue = LeadingNumber(hours);
    if (hourValue < HoursLimit && hourArmed)
        return WheelWrite{true, TwoDigitText(hourValue + 1)};
    return std::nullopt;
}

std::optional<qint32> PresetFromTexts(const QString &hours, const QString &minutes)
{
    // Rounding comes last, so fractions count: 1 and 30 give (60 + 30) * 60 = 5400, and ".5" hours
    // with 0 minutes gives 1800.
    return RoundToInt32((LeadingNumber(hours) * 60 + LeadingNumber(minutes)) * 60);
}

QString TimeTextFromPreset(qint32 presetSeconds)
{
    return FormatTime(presetSeconds);
}
