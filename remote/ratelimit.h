// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

// A token bucket: up to burst events at once, then perSecond events a second on average.
class RateLimit
{
public:
    RateLimit(int burst, int perSecond);
    // Whether one more event may happen at nowMs (a monotonic clock); taken if so.
    bool take(qint64 nowMs);

private:
    double m_burst;
    double m_perMs;
    double m_tokens;
    qint64 m_last = 0;
    bool m_started = false;
};
