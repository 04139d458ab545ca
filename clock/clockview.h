// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

// What just happened to the count, for the cues shown around it.
enum class CountEvent {
    // The count starts over from the preset: a reset, a new preset, a start after time-up.
    Restarted,
    // The timer was switched on.
    Started,
    // A running count was stopped by a toggle with time left.
    Paused,
    // The time left went down.
    Ticked,
    TimeUp,
    // The time left was changed by a step added or taken (it may have gone up).
    Adjusted,
    // The count went on past zero: a second more over time.
    Overtime,
};

// What the countdown asks of the window that shows it, in the order it asks.
class ClockView
{
public:
    virtual ~ClockView() = default;

    // The text shown as the time; nothing is repainted yet.
    virtual void ShowTimeText(const QString &text) = 0;
    // The drawing command of the start/pause button.
    virtual void ShowStartPauseIcon(const QString &drawingCommand) = 0;
    // Switching on starts a fresh interval: the first tick comes one full period later.
    virtual void SetTimerEnabled(bool enabled) = 0;
    // Clears the window and draws the current time text.
    virtual void DrawTime() = 0;
    virtual void SetAlarm(bool on) = 0;
    // Said before the drawing that shows the event; remaining is the time left after it. A
    // view without cues ignores it.
    virtual void CountChanged(CountEvent event, qint32 remaining)
    {
        Q_UNUSED(event);
        Q_UNUSED(remaining);
    }
};
