// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "durationtext.h"

#include <array>

namespace {

// Longer than any sensible duration with leading zeros; longer texts are not scanned.
constexpr qsizetype MaxTextLength = 32;
// Where a number stops growing: above any part of a duration up to a day.
constexpr qint64 TooLarge = MaxDurationSeconds + 1;
constexpr qint64 SecondsPerMinute = 60;
constexpr qint64 SecondsPerHour = 3600;
// Minutes and seconds below the largest unit given.
constexpr qint64 PartLimit = 60;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits at the front of text, as a number that stops at TooLarge; their count in
// *length (0: no number).
qint64 leadingDigits(QStringView text, qsizetype *length)
{
    qint64 value = 0;
    qsizetype n = 0;
    while (n < text.size() && isDigit(text[n])) {
        value = qMin(value * 10 + (text[n].unicode() - u'0'), TooLarge);
        ++n;
    }
    *length = n;
    return value;
}

std::optional<qint32> inRange(qint64 seconds)
{
    if (seconds > MaxDurationSeconds)
        return std::nullopt;
    return static_cast<qint32>(seconds);
}

std::optional<qint32> readUnits(QStringView text)
{
    struct Unit
    {
        char16_t letter;
        qint64 seconds;
    };
    constexpr std::array<Unit, 3> units{
            {{u'h', SecondsPerHour}, {u'm', SecondsPerMinute}, {u's', 1}}};
    qint64 total = 0;
    bool first = true;
    std::size_t next = 0;
    while (!text.isEmpty()) {
        qsizetype digits = 0;
        const qint64 value = leadingDigits(text, &digits);
        if (digits == 0 || digits == text.size())
            return std::nullopt;
        const QChar letter = text[digits];
        while (next < units.size() && units[next].letter != letter)
            ++next;
        if (next == units.size())
            return std::nullopt;
        if (!first && value >= PartLimit)
            return std::nullopt;
        total += value * units[next].seconds;
        first = false;
        ++next;
        text = text.sliced(digits + 1);
    }
    return inRange(total);
}

std::optional<qint32> readColons(QStringView text)
{
    const qsizetype colons = text.count(u':');
    if (colons < 1 || colons > 2)
        return std::nullopt;
    qint64 total = 0;
    for (qsizetype part = 0; part <= colons; ++part) {
        const qsizetype end = text.indexOf(u':');
        const QStringView digits = end < 0 ? text : text.first(end);
        qsizetype length = 0;
        const qint64 value = leadingDigits(digits, &length);
        // The first part has one or two digits, each later one exactly two.
        if (length != digits.size() || length < (part == 0 ? 1 : 2) || length > 2)
            return std::nullopt;
        // Hours lead only in h:mm:ss; every other part is minutes or seconds.
        const bool hours = part == 0 && colons == 2;
        if (!hours && value >= PartLimit)
            return std::nullopt;
        total = total * PartLimit + value;
        text = end < 0 ? QStringView() : text.sliced(end + 1);
    }
    return inRange(total);
}

} // namespace

std::optional<qint32> ReadDuration(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty() || text.size() > MaxTextLength)
        return std::nullopt;
    if (text.contains(u':'))
        return readColons(text);
    return readUnits(text);
}
