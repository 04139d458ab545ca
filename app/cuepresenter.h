// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "theme.h"

#include <clockview.h>
#include <cuesettings.h>
#include <cuestate.h>

#include <QObject>
#include <QRgb>
#include <QTimer>

#include <optional>

// Carries out the cues around the end of a count as the cue state says: the ground to show, the
// flash that turns it each period until silenced, the warning sound at a threshold. It says what
// the window must change; the window shows it.
class CuePresenter : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultFlashPeriodMs = 1000;

    explicit CuePresenter(int flashPeriodMs = DefaultFlashPeriodMs, QObject *parent = nullptr);

    // A flash under way keeps its period until it starts again.
    void setFlashPeriod(int ms) { m_flashTimer.setInterval(ms); }
    int flashPeriod() const { return m_flashTimer.interval(); }

    const CueSettings &settings() const { return m_settings; }
    // The colours of the grounds, once shown.
    void setTheme(const Theme &theme) { m_theme = theme; }
    const Theme &theme() const { return m_theme; }
    const CueState &state() const { return m_state; }
    // The cues chosen apply from now on, to the count under way too, once shown.
    void setSettings(const CueSettings &settings);
    // The clock's event; true where a warning sound is due.
    bool countChanged(CountEvent event, qint32 remaining);
    // The alarm went off or was silenced: the flash ends, once shown.
    void alarmOff() { m_state.onAlarmOff(); }
    bool flashing() const { return m_state.flashing(); }

    struct Change
    {
        // A new ground, as the form stores colours; the picture is cleared to it.
        std::optional<qint32> ground;
        // The time is to be drawn again.
        bool redraw = false;
    };
    // Starts or stops the flash, and says what changes from what the window shows: its ground
    // and whether its picture holds the paused caption. draw: a new ground is drawn at once, as
    // no clock drawing follows.
    Change show(bool draw, QRgb shownGround, bool captionShown);

Q_SIGNALS:
    // A step of the flash: the ground turned, to be shown.
    void flashed();

private:
    CueSettings m_settings;
    Theme m_theme = Theme::sky();
    CueState m_state;
    QTimer m_flashTimer;
};
