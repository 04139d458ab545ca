#include "countdownclock.h"

#include "clockview.h"
#include "globals.h"

namespace {

QString twoDigits(qint32 value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString FormatTime(qint32 seconds)
{
    return twoDigits(seconds / 3600) + u':' + twoDigits((seconds / 60) % 60) + u':'
           + twoDigits(seconds % 60);
}

CountdownClock::CountdownClock(ClockView &view)
    : m_view(view)
{}

bool CountdownClock::isTimeUp() const
{
    return m_timeText == QStringView(TimeUpText);
}

void CountdownClock::showIcon(const char16_t *icon)
{
    m_startPauseIcon = QString::fromUtf16(icon);
    m_view.ShowStartPauseIcon(m_startPauseIcon);
}

void CountdownClock::pause()
{
    m_timerEnabled = false;
    m_view.SetTimerEnabled(false);
    showIcon(PlayIcon);
}

void CountdownClock::ToggleStartPause()
{
    m_timerEnabled = !m_timerEnabled;
    m_view.SetTimerEnabled(m_timerEnabled);
    if (m_timerEnabled) {
        // After time-up a start begins the preset again; the text stays until the first tick.
        if (isTimeUp()) {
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
    // In 64 bits: a count may exceed what is left by more than a qint32 holds.
    m_remainingSeconds = static_cast<qint32>(qMax<qint64>(m_remainingSeconds - count, 0));
    m_timeText = FormatTime(m_remainingSeconds);
    m_view.ShowTimeText(m_timeText);
    m_view.CountChanged(CountEvent::Ticked, m_remainingSeconds);
    if (m_remainingSeconds <= 0) {
        pause();
        m_timeText = QString::fromUtf16(TimeUpText);
        m_view.ShowTimeText(m_timeText);
        m_view.CountChanged(CountEvent::TimeUp, 0);
        m_view.SetAlarm(true);
    }
    m_view.DrawTime();
}

CountdownClock::SetTimeTexts CountdownClock::OpenSetTime()
{
    SetTimeTexts texts{twoDigits(PresetSeconds / 3600), twoDigits((PresetSeconds / 60) % 60)};
    if (m_timerEnabled)
        pause();
    return texts;
}

void CountdownClock::TakePreset()
{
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
    PresetSeconds = seconds;
    SetTimeText(FormatTime(seconds));
    TakePreset();
}

void CountdownClock::Start()
{
    if (!m_timerEnabled)
        ToggleStartPause();
}
