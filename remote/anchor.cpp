// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "anchor.h"

#include "countdownclock.h"
#include "durationtext.h"

#include <QJsonValue>

namespace {

// Ticks whole seconds after `at`; none before it.
qint64 elapsedSeconds(qint64 at, qint64 t)
{
    return t <= at ? 0 : (t - at) / TickPeriodMs;
}

// A JSON number as a whole number from low to high, both included; nothing where it is missing,
// not a number, fractional or outside the range.
std::optional<qint64> integer(const QJsonObject &object, const char *key, qint64 low, qint64 high)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is tested before the cast, as converting a double that qint64 cannot hold is
    // undefined.
    if (number < double(low) || number > double(high) || number != double(qint64(number)))
        return std::nullopt;
    return qint64(number);
}

// Monotonic milliseconds that a double holds exactly.
constexpr qint64 MaxMoment = qint64(1) << 53;

} // namespace

Anchor::Reading Anchor::readAt(qint64 t, bool overtime) const
{
    // A stopped anchor reads the same at every t.
    if (!running)
        return {remaining, countingUp, over};
    const qint64 ticks = elapsedSeconds(at, t);
    // Added in 64 bits and capped before narrowing, so a long overrun cannot wrap around.
    if (countingUp)
        return {0, true, qint32(qMin<qint64>(over + ticks, MaxDurationSeconds))};
    // With 5 seconds remaining, 3 ticks leave 2. At 5 ticks the end is reached: with overtime the
    // reading becomes 0 over, and 7 ticks give 2 over.
    if (ticks < remaining)
        return {qint32(remaining - ticks), false, 0};
    if (!overtime)
        return {0, false, 0};
    return {0, true, qint32(qMin<qint64>(ticks - remaining, MaxDurationSeconds))};
}

std::optional<qint64> Anchor::nextChangeAfter(qint64 t, bool overtime) const
{
    if (!running)
        return std::nullopt;
    const Reading now = readAt(t, overtime);
    if (!now.countingUp && now.remaining == 0 && !overtime)
        return std::nullopt;
    // Counted in whole periods from `at`, not from t, so a late caller does not shift later
    // changes. A t exactly on a boundary gives the following one.
    return at + (elapsedSeconds(at, t) + 1) * TickPeriodMs;
}

QJsonObject Anchor::toJson() const
{
    return {{QStringLiteral("at"), double(at)},
            {QStringLiteral("remaining"), remaining},
            {QStringLiteral("running"), running},
            {QStringLiteral("countingUp"), countingUp},
            {QStringLiteral("over"), over}};
}

std::optional<Anchor> Anchor::fromJson(const QJsonObject &object)
{
    const auto at = integer(object, "at", 0, MaxMoment);
    const auto remaining = integer(object, "remaining", 0, MaxDurationSeconds);
    const auto over = integer(object, "over", 0, MaxDurationSeconds);
    const QJsonValue running = object.value(QLatin1String("running"));
    const QJsonValue countingUp = object.value(QLatin1String("countingUp"));
    // All five members must be good; a partly readable anchor is refused rather than filled with
    // defaults.
    if (!at || !remaining || !over || !running.isBool() || !countingUp.isBool())
        return std::nullopt;
    return Anchor{*at, qint32(*remaining), running.toBool(), countingUp.toBool(), qint32(*over)};
}
