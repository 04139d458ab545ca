// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakerule.h"

DisplayAwakeRule::DisplayAwakeRule(std::function<void(bool awake)> changed)
    : m_changed(std::move(changed))
{}

void DisplayAwakeRule::setCounting(bool counting)
{
    m_counting = counting;
    update();
}

void DisplayAwakeRule::setAlarm(bool on)
{
    m_alarm = on;
    update();
}

void DisplayAwakeRule::setTimeUpShown(bool shown)
{
    m_timeUpShown = shown;
    update();
}

void DisplayAwakeRule::close()
{
    m_closed = true;
    update();
}

bool DisplayAwakeRule::awake() const
{
    return m_awake;
}

void DisplayAwakeRule::update()
{
    // The alarm stays on after a reset or a new start until it is silenced; only while time-up
    // is shown does it sound for someone to come and see.
    const bool awake = !m_closed && (m_counting || (m_alarm && m_timeUpShown));
    if (awake == m_awake)
        return;
    m_awake = awake;
    if (m_changed)
        m_changed(awake);
}
