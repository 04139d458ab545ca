// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <optional>

// The count at one moment of the controller's monotonic clock (ms), from which every display
// derives what it shows, so that each second changes at the same moment everywhere.
struct Anchor
{
    // The controller moment from which this anchor holds.
    qint64 at = 0;
    // Seconds left at `at`.
    qint32 remaining = 0;
    bool running = false;
    // Past the end, counting the seconds over it; `over` is their number at `at`.
    bool countingUp = false;
    qint32 over = 0;

    // What the count is at controller moment t (t >= at): the time left, or the seconds over
    // the end. Without overtime a running count stops at zero.
    struct Reading
    {
        qint32 remaining = 0;
        bool countingUp = false;
        qint32 over = 0;
        friend bool operator==(const Reading &, const Reading &) = default;
    };
    Reading readAt(qint64 t, bool overtime) const;
    // The controller moment after t at which the reading next changes; none while stopped or
    // at a time-up that does not count on.
    std::optional<qint64> nextChangeAfter(qint64 t, bool overtime) const;

    QJsonObject toJson() const;
    // Nothing where a member is missing, of the wrong type or out of range.
    static std::optional<Anchor> fromJson(const QJsonObject &object);

    friend bool operator==(const Anchor &, const Anchor &) = default;
};
