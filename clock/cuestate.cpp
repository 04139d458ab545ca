// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuestate.h"

#include <algorithm>
#include <functional>

// Turns the events of a count into a warning level and a flash, from which ground() derives the
// colour. onCount() keeps the time left between calls and finds a passed threshold by comparing
// the time before an event with the time after it. The level is a position in the descending
// threshold list, so setWarnings() clamps it when the list gets shorter.
void CueState::setWarnings(const QList<qint32> &seconds)
{
    m_warnings.clear();
    for (const qint32 s : seconds)
        if (s > 0 && !m_warnings.contains(s))
            m_warnings.append(s);
    std::sort(m_warnings.begin(), m_warnings.end(), std::greater<>());
    m_level = qMin(m_level, m_warnings.size());
}

void CueState::setFlash(bool on)
{
    m_flash = on;
    if (!on)
        m_flashing = false;
}

bool CueState::onCount(CountEvent event, qint32 remaining)
{
    const qint32 before = m_remaining;
    m_remaining = remaining;
    switch (event) {
    case CountEvent::Restarted:
        m_level = 0;
        m_flashing = false;
        m_paused = false;
        m_overtime = false;
        return false;
    case CountEvent::Started:
        m_paused = false;
        return false;
    case CountEvent::Paused:
        // A pause with no time left is not recorded, so pausedShown() stays false at zero.
        m_paused = remaining > 0;
        return false;
    case CountEvent::TimeUp:
        m_paused = false;
        m_flashing = m_flash;
        m_flashRed = true;
        return false;
    case CountEvent::Overtime:
        m_overtime = true;
        return false;
    case CountEvent::Adjusted:
        if (remaining > before) {
            // The thresholds at or above the time left stay passed, the rest are to come again.
            const auto stillPassed
                    = std::count_if(m_warnings.begin(), m_warnings.end(),
                                    [remaining](qint32 w) { return remaining <= w; });
            // With thresholds 300 and 60 at level 2, going from 50 back to 120 leaves only 300
            // passed, so the level drops to 1; the minimum keeps added time from raising it.
            m_level = qMin<qsizetype>(m_level, stillPassed);
            return false;
        }
        break;
    case CountEvent::Ticked:
        break;
    }
    // The smallest threshold this tick passed sets the level; a later tick never lowers it.
    qsizetype passed = 0;
    // A jump from 301 to 60 crosses both 300 and 60 and gives 2, yet reports a single warning.
    for (qsizetype i = 0; i < m_warnings.size(); ++i)
        if (before > m_warnings[i] && remaining <= m_warnings[i])
            passed = i + 1;
    if (passed <= m_level)
        return false;
    m_level = passed;
    return true;
}

void CueState::flashStep()
{
    if (m_flashing)
        m_flashRed = !m_flashRed;
}

CueGround CueState::ground() const
{
    // The flash outranks overtime, and overtime outranks the level.
    if (m_flashing)
        return m_flashRed ? CueGround::Red : CueGround::Sky;
    if (m_overtime)
        return CueGround::Red;
    if (m_level == 0)
        return CueGround::Sky;
    return m_level == 1 ? CueGround::Amber : CueGround::Red;
}
