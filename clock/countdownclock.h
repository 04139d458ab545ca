// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QtGlobal>

class ClockView;

inline constexpr char16_t TimeUpText[] = u"时间到！";
inline constexpr char16_t PlayIcon[] = u"line,12,10,12,26,2|line,12,10,26,18,2|line,12,26,26,18,2";
inline constexpr char16_t PauseIcon[] = u"line,14,10,14,26,2|line,22,10,22,26,2";
inline constexpr int TickPeriodMs = 1000;
// What the time over the end begins with: "+00:00:01".
inline constexpr char16_t OvertimeSign = u'+';

// hh:mm:ss, each part with at least two digits; the hours keep all of theirs. n >= 0.
QString FormatTime(qint32 seconds);
// The time over the end: "+" and FormatTime. n >= 0.
QString FormatOvertime(qint32 seconds);

// The countdown without any window: what is left, whether the timer runs, the time text and
// the start/pause icon. Everything to be shown goes out through the view, in a fixed order.
// It counts exactly one second per tick and never reads the system time.
class CountdownClock
{
public:
    struct SetTimeTexts
    {
        QString hours;
        QString minutes;
    };

    explicit CountdownClock(ClockView &view);

    void ToggleStartPause();
    void ResetCount();
    // count ticks at once, as after a suspend, shown with one drawing. A count that reaches
    // zero meanwhile ends at time-up and leaves the rest of them unused. count >= 1.
    void Tick(qint64 count = 1);
    // Pauses a running count and gives the dialog the last preset, not the time left.
    SetTimeTexts OpenSetTime();
    void TakePreset();
    void SetTimeText(const QString &text);
    // A duration handed in from outside, taken as OK in the set-time dialog takes its boxes: a
    // running count pauses, the preset and the time text become it, and the count starts over
    // from it. 0 <= seconds.
    void TakeDuration(qint32 seconds);
    // Starts a stopped count as the start button does; a running one goes on.
    void Start();

    // A count kept by another clock (a controller's), as it is now.
    struct Followed
    {
        qint32 remaining = 0;
        bool running = false;
        // Past the end: the time-up (over 0) or the seconds over it.
        bool countingUp = false;
        qint32 over = 0;
        // At zero and not counting up: the time-up, not a count of nothing.
        bool timeUp = false;
    };
    // Shows a followed count with what this clock's own count would say on the way there: a
    // tick, a start or a pause, a restart, and the time-up with its alarm where this count ran
    // into it (not where it was already over when first shown).
    void Follow(const Followed &count);

    // With overtime on, time-up does not stop the timer: the alarm and the time-up text come as
    // without it, and each later tick counts the time over the end ("+00:00:01"), until a
    // reset, a start (which begins the preset again, as after time-up) or a new duration. Off,
    // a count-up under way stops where it is.
    void SetOvertime(bool on);
    bool Overtime() const { return m_overtime; }
    // The time left changed by seconds, running or not, never below zero nor above
    // MaxDurationSeconds (a longer time left is not cut); a running count at zero ends at its
    // next tick. Nothing changes once the count is over (time-up shown or counting up). False
    // where nothing changed.
    bool Adjust(qint32 seconds);

    qint32 RemainingSeconds() const { return m_remainingSeconds; }
    bool TimerEnabled() const { return m_timerEnabled; }
    const QString &TimeText() const { return m_timeText; }
    const QString &StartPauseIcon() const { return m_startPauseIcon; }
    bool isTimeUp() const;
    // The timer runs on past zero.
    bool CountingUp() const { return m_countingUp; }
    qint32 OvertimeSeconds() const { return m_overtimeSeconds; }

private:
    void pause();
    void showIcon(const char16_t *icon);
    void countUp(qint64 ticks);

    ClockView &m_view;
    qint32 m_remainingSeconds = 0;
    bool m_timerEnabled = false;
    bool m_overtime = false;
    bool m_countingUp = false;
    qint32 m_overtimeSeconds = 0;
    QString m_timeText = QStringLiteral("00:00:00");
    QString m_startPauseIcon = QString::fromUtf16(PlayIcon);
};
