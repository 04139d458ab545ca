// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "countdownclock.h"

#include "clockview.h"
#include "durationtext.h"
#include "globals.h"

#include <limits>

namespace {

// Keeps one count and tells the view about each change as text, event, icon, alarm and drawing.
// Ticks come in from outside through Tick, which counts down and, with overtime on, goes on
// counting up with the timer still enabled. The preset is the global PresetSeconds: TakeDuration
// writes it, and starts after the end, resets and TakePreset read it. Time-up has no flag of its
// own but is recognised by the time text, so changing the text changes the state. Follow bypasses
// the counting and copies another clock's state, deriving the events from the difference.
QString twoDigits(qint32 value)
{
    // Pads but never cuts: 5 gives "05", 100 stays "100".
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString FormatTime(qint32 seconds)
{
    // 3725 gives 1, 62 % 60 = 2 and 5, so "01:02:05". The hours are not wrapped: 360000 gives
    // "100:00:00".
    return twoDigits(seconds / 3600) + u':' + twoDigits((seconds / 60) % 60) + u':'
           + twoDigits(seconds % 60);
}

QString FormatOvertime(qint32 seconds)
{
    return OvertimeSign + FormatTime(seconds);
}

CountdownClock::CountdownClock(ClockView &view)
    : m_view(view)
{}

bool CountdownClock::isTimeUp() const
{
    // False once the time over is shown, since the text then begins with the sign; callers that
    // mean any kind of end also test m_countingUp.
    return m_timeText == QStringView(TimeUpText);
}

void CountdownClock::showIcon(const char16_t *icon)
{
    // Kept as well as sent, because Follow compares against it to send an icon only when it
    // changes.
    m_startPauseIcon = QString::fromUtf16(icon);
    m_view.ShowStartPauseIcon(m_startPauseIcon);
}

void CountdownClock::pause()
{
    // Also ends a count-up, so the flag is not left set with the timer off. No CountEvent is sent
    // here; a caller that wants one sends it itself.
    m_countingUp = false;
    m_timerEnabled = false;
    m_view.SetTimerEnabled(false);
    showIcon(PlayIcon);
}

void CountdownClock::ToggleStartPause()
{
    if (m_countingUp) {
        // The start button shows play while the time over counts: it begins the preset again,
        // with a fresh interval.
        m_countingUp = false;
        // Off and on again, because only switching on starts a fresh interval. m_timerEnabled
        // needs no change: it stays true while counting up.
        m_view.SetTimerEnabled(false);
        m_view.SetTimerEnabled(true);
        m_remainingSeconds = PresetSeconds;
        m_view.CountChanged(CountEvent::Restarted, m_remainingSeconds);
        showIcon(PauseIcon);
        m_view.CountChanged(CountEvent::Started, m_remainingSeconds);
        return;
    }
    m_timerEnabled = !m_timerEnabled;
    m_view.SetTimerEnabled(m_timerEnabled);
    if (m_timerEnabled) {
        // After time-up a start begins the preset again; the text stays until the first tick.
        if (isTimeUp()) {
            // The time-up text outlives the start, so a pause before the first tick followed by
            // another start begins the preset once more.
            m_remainingSeconds = PresetSeconds;
            m_view.CountChanged(CountEvent::Restarted, m_remainingSeconds);
        }
        showIcon(PauseIcon);
        m_view.CountChanged(CountEvent::Started, m_remainingSeconds);
    } else {
        showIcon(PlayIcon);
        m_view.CountChanged(CountEvent::Paused, m_remainingSeconds);
    }
}

void CountdownClock::ResetCount()
{
    // Covers a count-up too, as the timer is enabled during it. The count is left stopped at the
    // preset.
    if (m_timerEnabled)
        pause();
    m_remainingSeconds = PresetSeconds;
    m_timeText = FormatTime(m_remainingSeconds);
    m_view.ShowTimeText(m_timeText);
    m_view.CountChanged(CountEvent::Restarted, m_remainingSeconds);
    m_view.DrawTime();
}

void CountdownClock::Tick(qint64 count)
{
    if (m_countingUp) {
        countUp(count);
        m_view.DrawTime();
        return;
    }
    // In 64 bits: a count may exceed what is left by more than a qint32 holds.
    const qint64 left = m_remainingSeconds - count;
    // With 3 seconds left and 5 ticks, left is -2 and the time left becomes 0; the 2 surplus ticks
    // are used below only when overtime is on.
    m_remainingSeconds = static_cast<qint32>(qMax<qint64>(left, 0));
    m_timeText = FormatTime(m_remainingSeconds);
    m_view.ShowTimeText(m_timeText);
    m_view.CountChanged(CountEvent::Ticked, m_remainingSeconds);
    if (m_remainingSeconds <= 0) {
        if (m_overtime) {
            // The timer goes on; the start button shows play, as at any time-up.
            m_countingUp = true;
            // Cleared here because a restart from the button leaves the old value standing.
            m_overtimeSeconds = 0;
            showIcon(PlayIcon);
        } else {
            pause();
        }
        // Replaces the "00:00:00" set above before anything is drawn, so the view gets Ticked with
        // 0, then TimeUp, then the alarm.
        m_timeText = QString::fromUtf16(TimeUpText);
        m_view.ShowTimeText(m_timeText);
        m_view.CountChanged(CountEvent::TimeUp, 0);
        m_view.SetAlarm(true);
        // Ticks owed past zero are time over, counted at once.
        if (m_countingUp && left < 0)
            countUp(-left);
    }
    m_view.DrawTime();
}

void CountdownClock::countUp(qint64 ticks)
{
    // The sum is made in 64 bits and held at the largest qint32, so the cast cannot wrap to a
    // negative time. The caller does the drawing.
    m_overtimeSeconds = static_cast<qint32>(
            qMin<qint64>(m_overtimeSeconds + ticks, std::numeric_limits<qint32>::max()));
    m_timeText = FormatOvertime(m_overtimeSeconds);
    m_view.ShowTimeText(m_timeText);
    m_view.CountChanged(CountEvent::Overtime, 0);
}

void CountdownClock::SetOvertime(bool on)
{
    // Switching on takes effect when a tick next reaches zero; it does not revive a count that has
    // already stopped.
    m_overtime = on;
    if (!on && m_countingUp)
        pause();
}

bool CountdownClock::Adjust(qint32 seconds)
{
    if (m_countingUp || isTimeUp())
        return false;
    // Widened before adding, so that a large step cannot overflow.
    const qint64 wanted = qint64(m_remainingSeconds) + seconds;
    // A time left that is already above the maximum becomes its own ceiling: it can be shortened,
    // but adding to it changes nothing.
    const qint64 ceiling = qMax(m_remainingSeconds, MaxDurationSeconds);
    // 30 seconds left and a step of -60 give -30, bounded to 0. Reaching zero this way raises no
    // time-up.
    const auto adjusted = static_cast<qint32>(qBound<qint64>(0, wanted, ceiling));
    if (adjusted == m_remainingSeconds)
        return false;
    m_remainingSeconds = adjusted;
    m_timeText = FormatTime(m_remainingSeconds);
    m_view.ShowTimeText(m_timeText);
    m_view.CountChanged(CountEvent::Adjusted, m_remainingSeconds);
    m_view.DrawTime();
    return true;
}

CountdownClock::SetTimeTexts CountdownClock::OpenSetTime()
{
    // Only hours and minutes are handed over: a preset of 5445 seconds gives "01" and "30",
    // without the 45 seconds.
    SetTimeTexts texts{twoDigits(PresetSeconds / 3600), twoDigits((PresetSeconds / 60) % 60)};
    if (m_timerEnabled)
        pause();
    return texts;
}

void CountdownClock::TakePreset()
{
    // Leaves the time text alone, so the caller sets it first, as TakeDuration does; otherwise the
    // drawing shows the previous text.
    m_remainingSeconds = PresetSeconds;
    m_view.CountChanged(CountEvent::Restarted, m_remainingSeconds);
    m_view.DrawTime();
}

void CountdownClock::SetTimeText(const QString &text)
{
    m_timeText = text;
    m_view.ShowTimeText(m_timeText);
}

void CountdownClock::TakeDuration(qint32 seconds)
{
    if (m_timerEnabled)
        pause();
    // Must be written before TakePreset, which reads it back as the time left.
    PresetSeconds = seconds;
    SetTimeText(FormatTime(seconds));
    TakePreset();
}

void CountdownClock::Start()
{
    // The timer is also enabled while counting up, so this leaves the time over running, where the
    // start button would begin the preset again.
    if (!m_timerEnabled)
        ToggleStartPause();
}

void CountdownClock::Follow(const Followed &count)
{
    // The old state is taken before anything is changed, since the events below are chosen by
    // comparing old with new.
    const bool wasRunning = m_timerEnabled;
    // The sign is tested too, because a followed count-up that has stopped keeps its "+" text
    // while m_countingUp is false.
    const bool wasOver = m_countingUp || isTimeUp() || m_timeText.startsWith(OvertimeSign);
    const qint32 wasRemaining = m_remainingSeconds;
    // Told only on a change: switching on again at each update would restart the interval every
    // time.
    if (count.running != m_timerEnabled) {
        m_timerEnabled = count.running;
        m_view.SetTimerEnabled(count.running);
    }
    // Zero without timeUp is a count merely standing at zero and takes the other branch, shown as
    // "00:00:00".
    const bool end = count.countingUp || (count.remaining == 0 && count.timeUp);
    if (end) {
        m_remainingSeconds = 0;
        if (!wasOver) {
            m_timeText = QString::fromUtf16(TimeUpText);
            m_view.ShowTimeText(m_timeText);
            m_view.CountChanged(CountEvent::Ticked, 0);
            m_view.CountChanged(CountEvent::TimeUp, 0);
            // This count ran into its end; one already over when first seen rings nowhere.
            if (wasRunning && wasRemaining > 0)
                m_view.SetAlarm(true);
        }
        m_countingUp = count.countingUp && count.running;
        // With over at 0 the time-up text stays, and an unchanged value is not announced twice.
        if (count.countingUp && count.over > 0 && count.over != m_overtimeSeconds) {
            m_overtimeSeconds = count.over;
            m_timeText = FormatOvertime(m_overtimeSeconds);
            m_view.ShowTimeText(m_timeText);
            m_view.CountChanged(CountEvent::Overtime, 0);
        }
    } else if (wasOver || count.remaining != wasRemaining) {
        m_countingUp = false;
        m_overtimeSeconds = 0;
        m_remainingSeconds = count.remaining;
        m_timeText = FormatTime(m_remainingSeconds);
        m_view.ShowTimeText(m_timeText);
        // Running from 60 to 59 is Ticked, from 59 up to 300 is Restarted, and from 60 to 50 while
        // paused is Adjusted. Leaving the end is Restarted whatever the numbers.
        const CountEvent event = wasOver || count.remaining > wasRemaining ? CountEvent::Restarted
                                 : count.running && wasRunning             ? CountEvent::Ticked
                                                                           : CountEvent::Adjusted;
        m_view.CountChanged(event, m_remainingSeconds);
    }
    // Otherwise a later count-up arriving with the same number of seconds would look unchanged
    // above and not be shown.
    if (!count.countingUp)
        m_overtimeSeconds = 0;
    // The button shows pause while the count runs down, play otherwise, as at a time-up.
    const char16_t *icon = count.running && !end ? PauseIcon : PlayIcon;
    if (m_startPauseIcon != QStringView(icon))
        showIcon(icon);
    // A stop at the end is the time-up's, not a pause.
    if (count.running != wasRunning && !end)
        m_view.CountChanged(count.running ? CountEvent::Started : CountEvent::Paused,
                            m_remainingSeconds);
    m_view.DrawTime();
}
