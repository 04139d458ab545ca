// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <QtGlobal>

#include <optional>

// The forms ReadClockTime takes, for a message that says what is read.
inline constexpr char16_t ClockTimeFormsText[] = u"HH:MM or HH:MM:SS, such as 15:30";

// A time of day as H:MM, HH:MM, H:MM:SS or HH:MM:SS, 24-hour, after trimming the space around
// it; empty where text is not one of these forms.
std::optional<QTime> ReadClockTime(QStringView text);

// How long from now until the next time the local clock shows a time of day.
struct UntilTime
{
    // Whole seconds, rounded up: a count of them ends at the time or just after it, never
    // before.
    qint64 seconds = 0;
    // The time has passed today (or is now): it is the one of tomorrow.
    bool tomorrow = false;
    // When the count ends, in now's time zone.
    QDateTime end;
};

// now carries the time zone that says the local time. A time that a clock change skips on that
// day (a spring-forward gap) is moved on by the gap (02:30 becomes 03:30);
// a time that comes twice (a fall-back) is the first one. Differences are in real seconds, so
// a day with a clock change is an hour shorter or longer.
UntilTime TimeUntil(const QDateTime &now, QTime time);
