// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "clockoffset.h"

#include <algorithm>
#include <cmath>

// Turns ping exchanges into an offset that moves gently. Each plausible exchange is reduced to an
// offset and a delay in a short queue, and the least-delayed entry there serves as the estimate.
// offsetAt moves the shown offset towards it by an amount that depends on the time since its
// previous call, so reading the offset also changes state.
bool ClockOffset::addSample(const Sample &sample)
{
    const double delay = (sample.t3 - sample.t0) - (sample.t2 - sample.t1);
    if (sample.t3 < sample.t0 || sample.t2 < sample.t1 || delay < -2 * StampMs)
        return false;
    // For stamps 100, 1105, 1106 and 111 the delay is 11 - 1 = 10 and the offset (1005 + 995) / 2
    // = 1000.
    const double offset = ((sample.t1 - sample.t0) + (sample.t2 - sample.t3)) / 2;
    // Whole milliseconds on both sides: a fast exchange may seem to take a little less than none.
    m_samples.push_back({offset, std::max(delay, 0.0)});
    while (m_samples.size() > Window)
        m_samples.pop_front();
    return true;
}

void ClockOffset::forgetSamples()
{
    m_samples.clear();
}

std::optional<ClockOffset::Kept> ClockOffset::best() const
{
    std::optional<Kept> least;
    for (const Kept &kept : m_samples)
        if (!least || kept.delay < least->delay)
            least = kept;
    return least;
}

std::optional<double> ClockOffset::estimate() const
{
    if (const auto least = best())
        return least->offset;
    return std::nullopt;
}

std::optional<double> ClockOffset::delay() const
{
    if (const auto least = best())
        return least->delay;
    return std::nullopt;
}

double ClockOffset::offsetAt(double now)
{
    const std::optional<double> target = estimate();
    const double elapsed = std::max(0.0, now - m_lastNow);
    // Moved on even without an estimate, so that time spent waiting for samples does not later
    // permit a large correction.
    m_lastNow = std::max(m_lastNow, now);
    if (!target)
        return m_shown.value_or(0);
    if (!m_shown || std::abs(*target - *m_shown) > StepMs) {
        m_shown = *target;
        return *m_shown;
    }
    // 200 ms since the last call allow a move of at most 2 ms.
    const double most = elapsed * SlewRate;
    *m_shown += std::clamp(*target - *m_shown, -most, most);
    return *m_shown;
}
