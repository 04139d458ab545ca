// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "slipguard.h"

// Holds at most one pending action and its time; setOn() forgets it, so a press noted before the
// call cannot confirm one after it.
void SlipGuard::setOn(bool on)
{
    m_on = on;
    m_pending.reset();
}

bool SlipGuard::allow(Action action, bool counting, qint64 nowMs)
{
    if (!m_on || !counting) {
        m_pending.reset();
        return true;
    }
    if (waiting(nowMs) == action) {
        m_pending.reset();
        return true;
    }
    m_pending = action;
    m_pendingSince = nowMs;
    return false;
}

std::optional<SlipGuard::Action> SlipGuard::waiting(qint64 nowMs) const
{
    // Exactly 2000 ms still confirms; a time before the first press does not.
    if (!m_pending || nowMs - m_pendingSince > ConfirmWindowMs || nowMs < m_pendingSince)
        return std::nullopt;
    return m_pending;
}
