// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "clockview.h"

#include <QList>
#include <QtGlobal>

// The ground the window shows: the sky blue, or a stronger one for a warning or the flash.
enum class CueGround { Sky, Amber, Red };

// Which cues the window shows at a moment of the count, driven by the clock's events: the
// ground after a warning threshold (the first one passed amber, any later one red), the flash
// after time-up (red and sky by turns, one step a second, until silenced), and whether a paused
// count says so. A threshold is passed when a tick or a step taken takes the time left from
// above it to it or below; one a count starts at or below is not passed, and one a step added
// takes the time left back above is passed no more (its ground goes). Time over the end is red
// (unless flashing). A restart returns the sky.
class CueState
{
public:
    // Seconds before the end, in any order; non-positive and repeated ones are dropped.
    void setWarnings(const QList<qint32> &seconds);
    const QList<qint32> &warnings() const { return m_warnings; }
    // Switched off, a flash under way ends.
    void setFlash(bool on);
    void setShowPaused(bool on) { m_showPaused = on; }

    // True when the event passed a threshold: a warning sound is due.
    bool onCount(CountEvent event, qint32 remaining);
    // The alarm was silenced: the flash ends.
    void onAlarmOff() { m_flashing = false; }
    // One second of flashing: the other colour.
    void flashStep();

    CueGround ground() const;
    bool flashing() const { return m_flashing; }
    bool pausedShown() const { return m_paused && m_showPaused; }

private:
    QList<qint32> m_warnings; // descending
    bool m_flash = false;
    bool m_showPaused = false;
    qint32 m_remaining = 0;
    // How many thresholds, counted from the largest, the count has passed.
    qsizetype m_level = 0;
    bool m_flashing = false;
    bool m_flashRed = false;
    bool m_paused = false;
    bool m_overtime = false;
};
