// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "followedcount.h"

#include <cmath>

namespace {

// How far a running count has gone: down through the time left, then up through the time over.
qint64 progress(const Anchor::Reading &reading)
{
    return reading.countingUp ? qint64(reading.over) : -qint64(reading.remaining);
}

} // namespace

void FollowedCount::setAnchor(const Anchor &anchor, bool overtime)
{
    if (m_anchor == anchor && m_overtime == overtime)
        return;
    m_anchor = anchor;
    m_overtime = overtime;
    m_shown.reset();
}

std::optional<Anchor::Reading> FollowedCount::readAt(double t)
{
    if (!m_anchor)
        return std::nullopt;
    const Anchor::Reading reading = m_anchor->readAt(qint64(std::floor(t)), m_overtime);
    if (!m_shown || progress(reading) >= progress(*m_shown))
        m_shown = reading;
    return m_shown;
}

std::optional<qint64> FollowedCount::nextChangeAfter(double t) const
{
    if (!m_anchor)
        return std::nullopt;
    return m_anchor->nextChangeAfter(qint64(std::floor(t)), m_overtime);
}
