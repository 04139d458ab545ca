// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>

// When the display must stay awake: while the count runs, and from time-up while the alarm is
// on and time-up is shown. A reset, a pause, the alarm silenced or the window closed ends it;
// after close nothing brings it back. The changed callback runs at every change of awake(),
// so that what it takes and gives back always comes in pairs.
class DisplayAwakeRule
{
public:
    explicit DisplayAwakeRule(std::function<void(bool awake)> changed = {});

    void setCounting(bool counting);
    void setAlarm(bool on);
    void setTimeUpShown(bool shown);
    void close();

    bool awake() const;

private:
    void update();

    std::function<void(bool)> m_changed;
    bool m_counting = false;
    bool m_alarm = false;
    bool m_timeUpShown = false;
    bool m_closed = false;
    bool m_awake = false;
};
