#pragma once

#include <QString>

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
};
