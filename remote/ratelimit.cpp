// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "ratelimit.h"

#include <algorithm>

RateLimit::RateLimit(int burst, int perSecond)
    : m_burst(burst)
    , m_perMs(perSecond / 1000.0)
    , m_tokens(burst)
{}

bool RateLimit::take(qint64 nowMs)
{
    // With burst 10 and 5 a second, 200 ms give back one token, never above 10. A clock that steps
    // back neither refills nor moves m_last.
    if (m_started && nowMs > m_last)
        m_tokens = std::min(m_burst, m_tokens + double(nowMs - m_last) * m_perMs);
    if (!m_started || nowMs > m_last)
        m_last = nowMs;
    m_started = true;
    if (m_tokens < 1.0)
        return false;
    m_tokens -= 1.0;
    return true;
}
