// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "untiltime.h"

#include <QList>
#include <QTimeZone>

namespace {

constexpr qint64 MsPerSecond = 1000;
constexpr int MaxHour = 23;
constexpr int MaxMinuteOrSecond = 59;

std::optional<int> twoDigitsUpTo(QStringView digits, int largest, bool oneAllowed)
{
    if (digits.size() != 2 && !(oneAllowed && digits.size() == 1))
        return std::nullopt;
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > largest)
        return std::nullopt;
    return value;
}

// The moment the local clock of zone shows time on date. Where it shows it twice, the first;
// where a clock change skips it, the time read with the offset before the change, which is that
// time moved on by the gap. Done here, as the toolkit's own choice differs between versions.
QDateTime localMoment(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime wall(date, time, QTimeZone::utc());
    constexpr qint64 HalfDaySeconds = 12 * 3600;
    const int before = zone.offsetFromUtc(wall.addSecs(-HalfDaySeconds));
    const int after = zone.offsetFromUtc(wall.addSecs(HalfDaySeconds));
    std::optional<QDateTime> first;
    for (const int offset : {before, after}) {
        const QDateTime utc = wall.addSecs(-offset);
        if (zone.offsetFromUtc(utc) == offset && (!first || utc < *first))
            first = utc;
    }
    return first.value_or(wall.addSecs(-before)).toTimeZone(zone);
}

} // namespace

std::optional<QTime> ReadClockTime(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    const std::optional<int> hours = twoDigitsUpTo(parts[0], MaxHour, true);
    const std::optional<int> minutes = twoDigitsUpTo(parts[1], MaxMinuteOrSecond, false);
    const std::optional<int> seconds
            = parts.size() == 3 ? twoDigitsUpTo(parts[2], MaxMinuteOrSecond, false) : 0;
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return QTime(*hours, *minutes, *seconds);
}

UntilTime TimeUntil(const QDateTime &now, QTime time)
{
    UntilTime until;
    QDateTime end = localMoment(now.date(), time, now.timeZone());
    if (end <= now) {
        until.tomorrow = true;
        end = localMoment(now.date().addDays(1), time, now.timeZone());
    }
    const qint64 ms = now.msecsTo(end);
    until.seconds = (ms + MsPerSecond - 1) / MsPerSecond;
    until.end = end;
    return until;
}
