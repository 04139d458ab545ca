#include "timeentry.h"

#include <conversions.h>
#include <countdownclock.h>

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<QString> AboveLimitText(const QString &text, int limit)
{
    if (LeadingNumber(text) > limit)
        return QString::number(limit);
    return std::nullopt;
}

std::optional<QString> BelowZeroText(const QString &text)
{
    if (LeadingNumber(text) < 0)
        return u"0"_s;
    return std::nullopt;
}

QString TwoDigitForm(const QString &text)
{
    return TwoDigitText(LeadingNumber(text));
}

std::optional<WheelWrite> WheelDownStep(const QString &hours, const QString &minutes,
                                        bool hourArmed, bool minuteArmed)
{
    // A fraction such as .5 would step to -0.5 and round to -01; it stops at 00 instead.
    const double minuteValue = LeadingNumber(minutes);
    if (minuteValue > 0 && minuteArmed)
        return WheelWrite{false, TwoDigitText(std::max(minuteValue - 1, 0.0))};
    const double hourValue = LeadingNumber(hours);
    if (hourValue > 0 && hourArmed)
        return WheelWrite{true, TwoDigitText(std::max(hourValue - 1, 0.0))};
    return std::nullopt;
}

std::optional<WheelWrite> WheelUpStep(const QString &hours, const QString &minutes, bool hourArmed,
                                      bool minuteArmed)
{
    const double minuteValue = LeadingNumber(minutes);
    if (minuteValue < MinutesLimit && minuteArmed)
        return WheelWrite{false, TwoDigitText(minuteValue + 1)};
    const double hourValue = LeadingNumber(hours);
    if (hourValue < HoursLimit && hourArmed)
        return WheelWrite{true, TwoDigitText(hourValue + 1)};
    return std::nullopt;
}

std::optional<qint32> PresetFromTexts(const QString &hours, const QString &minutes)
{
    return RoundToInt32((LeadingNumber(hours) * 60 + LeadingNumber(minutes)) * 60);
}

QString TimeTextFromPreset(qint32 presetSeconds)
{
    return FormatTime(presetSeconds);
}
