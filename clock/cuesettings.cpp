// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuesettings.h"

#include "durationtext.h"

#include <algorithm>
#include <functional>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// Converts the cue settings between their text form and typed values, in both directions.
// CueSettings::read picks a member by key and hands the text to one of the readers, which return
// empty on bad input so that the old value survives; text() writes a form the same readers accept.
// CueOverrides is laid over the settings by apply, and its texts() goes through a default
// CueSettings to reuse text(). The order of keys() is shared with the flags in texts(), so a new
// key has to be added to both at the same place, and to read() and text().
constexpr qint32 SecondsPerMinute = 60;
constexpr qint32 SecondsPerHour = 3600;

QString switchText(bool on)
{
    // Both words are among those ReadSwitch accepts, so a written switch reads back.
    return on ? u"true"_s : u"false"_s;
}

} // namespace

std::optional<qint32> ReadRepeatMinutes(QStringView text)
{
    // Space around the number is allowed. Five characters at most keep the value far inside an
    // int; leading zeros count towards them, so "00060" is 60 but "000060" is refused.
    const QStringView trimmed = text.trimmed();
    // Digits only: no sign, no space inside.
    if (trimmed.isEmpty() || trimmed.size() > 5
        || !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    bool ok = false;
    const int minutes = trimmed.toInt(&ok);
    // Too large a value is refused, not cut to the limit: "1440" is read, "1441" is not.
    if (!ok || minutes > MaxRepeatMinutes)
        return std::nullopt;
    return minutes;
}

std::optional<bool> ReadSwitch(QStringView text)
{
    // Trimmed and lowered first, so " Yes " matches "yes".
    const QString word = text.trimmed().toString().toLower();
    if (word == u"true" || word == u"yes" || word == u"on" || word == u"1")
        return true;
    if (word == u"false" || word == u"no" || word == u"off" || word == u"0")
        return false;
    // An unknown word is kept apart from false, so that a typing error does not switch a setting
    // off.
    return std::nullopt;
}

std::optional<QList<qint32>> ReadWarnings(QStringView text)
{
    QList<qint32> seconds;
    // Handled before the split, which would yield one empty part for an empty text. The result is
    // a present but empty list, which read() stores, unlike the nullopt of a failure.
    if (text.trimmed().isEmpty())
        return seconds;
    for (const QStringView part : text.split(u',')) {
        const std::optional<qint32> duration = ReadDuration(part);
        // One bad or zero part refuses the whole list; no partial list is returned.
        if (!duration || *duration <= 0)
            return std::nullopt;
        seconds.append(*duration);
    }
    // Repeats dropped after the sort: a look-up per part would make a long list quadratic.
    std::sort(seconds.begin(), seconds.end(), std::greater<>());
    // std::unique drops only neighbouring repeats and so relies on the sort: 60, 300, 60 becomes
    // 300, 60, 60 and then 300, 60.
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return seconds;
}

QString DurationUnitsText(qint32 seconds)
{
    QString text;
    if (seconds >= SecondsPerHour)
        text += QString::number(seconds / SecondsPerHour) + u'h';
    // Parts that are zero are left out: 5400 gives "1h30m" and 3605 gives "1h5s".
    if (seconds % SecondsPerHour >= SecondsPerMinute)
        text += QString::number(seconds % SecondsPerHour / SecondsPerMinute) + u'm';
    // The empty test makes 0 come out as "0s" instead of as no text at all.
    if (seconds % SecondsPerMinute != 0 || text.isEmpty())
        text += QString::number(seconds % SecondsPerMinute) + u's';
    return text;
}

QStringList CueSettings::keys()
{
    // The order matters: CueOverrides::texts() matches its flags to these keys by position.
    return {QString::fromUtf16(RepeatKey),    QString::fromUtf16(FlashKey),
            QString::fromUtf16(SoundKey),     QString::fromUtf16(WarnKey),
            QString::fromUtf16(WarnSoundKey), QString::fromUtf16(ShowPausedKey),
            QString::fromUtf16(OvertimeKey),  QString::fromUtf16(LockKey),
            QString::fromUtf16(RememberKey),  QString::fromUtf16(LastPresetKey),
            QString::fromUtf16(ProgressKey),  QString::fromUtf16(ClockKey),
            QString::fromUtf16(MuteKey)};
}

bool CueSettings::read(QStringView key, const QString &text)
{
    if (key == QStringView(RepeatKey)) {
        const std::optional<qint32> minutes = ReadRepeatMinutes(text);
        // Assigned only when the reader succeeded, so a bad text leaves the earlier value in
        // place; the other keys follow the same pattern.
        if (minutes)
            repeatMinutes = *minutes;
        return minutes.has_value();
    }
    if (key == QStringView(WarnKey)) {
        const std::optional<QList<qint32>> warnings = ReadWarnings(text);
        if (warnings)
            warnSeconds = *warnings;
        return warnings.has_value();
    }
    if (key == QStringView(SoundKey)) {
        // Taken as it stands, without trimming or a look at the file, so this key accepts every
        // text, an empty one included.
        soundPath = text;
        return true;
    }
    if (key == QStringView(LastPresetKey)) {
        const std::optional<qint32> seconds = ReadDuration(text);
        if (seconds)
            lastPresetSeconds = *seconds;
        return seconds.has_value();
    }
    // The remaining keys are all switches and differ only in the member they set, so the key
    // selects a pointer. An unknown key gives nullptr.
    bool *target = key == QStringView(FlashKey)        ? &flash
                   : key == QStringView(WarnSoundKey)  ? &warnSound
                   : key == QStringView(ShowPausedKey) ? &showPaused
                   : key == QStringView(OvertimeKey)   ? &overtime
                   : key == QStringView(LockKey)       ? &lock
                   : key == QStringView(RememberKey)   ? &remember
                   : key == QStringView(ProgressKey)   ? &progress
                   : key == QStringView(ClockKey)      ? &clock
                   : key == QStringView(MuteKey)       ? &mute
                                                       : nullptr;
    const std::optional<bool> on = target != nullptr ? ReadSwitch(text) : std::nullopt;
    // A value is present only if target was found, as ReadSwitch is not called otherwise; this
    // test therefore also guards the dereference.
    if (on)
        *target = *on;
    return on.has_value();
}

QString CueSettings::text(QStringView key) const
{
    if (key == QStringView(RepeatKey))
        return QString::number(repeatMinutes);
    if (key == QStringView(WarnKey)) {
        QStringList parts;
        for (const qint32 s : warnSeconds)
            parts << DurationUnitsText(s);
        // 300 and 60 give "5m,1m". An empty list gives an empty text, which ReadWarnings turns
        // back into an empty list.
        return parts.join(u',');
    }
    if (key == QStringView(SoundKey))
        return soundPath;
    if (key == QStringView(FlashKey))
        return switchText(flash);
    if (key == QStringView(WarnSoundKey))
        return switchText(warnSound);
    if (key == QStringView(ShowPausedKey))
        return switchText(showPaused);
    if (key == QStringView(OvertimeKey))
        return switchText(overtime);
    if (key == QStringView(LockKey))
        return switchText(lock);
    if (key == QStringView(RememberKey))
        return switchText(remember);
    if (key == QStringView(LastPresetKey))
        return DurationUnitsText(lastPresetSeconds);
    if (key == QStringView(ProgressKey))
        return switchText(progress);
    if (key == QStringView(ClockKey))
        return switchText(clock);
    if (key == QStringView(MuteKey))
        return switchText(mute);
    // An unknown key gives an empty text, the same as an unset sound path or no warnings, so the
    // result does not tell whether the key exists.
    return {};
}

void CueSettings::apply(const CueOverrides &overrides)
{
    // A given value wins even when it is 0, false or an empty list, so an override can switch off
    // what the settings had on. The members without an override, remember, lastPresetSeconds and
    // mute, keep their values.
    repeatMinutes = overrides.repeatMinutes.value_or(repeatMinutes);
    flash = overrides.flash.value_or(flash);
    warnSeconds = overrides.warnSeconds.value_or(warnSeconds);
    warnSound = overrides.warnSound.value_or(warnSound);
    soundPath = overrides.soundPath.value_or(soundPath);
    showPaused = overrides.showPaused.value_or(showPaused);
    overtime = overrides.overtime.value_or(overtime);
    lock = overrides.lock.value_or(lock);
    progress = overrides.progress.value_or(progress);
    clock = overrides.clock.value_or(clock);
}

QList<std::pair<QString, QString>> CueOverrides::texts() const
{
    // Starts from the defaults only to have an object that text() can be called on; defaults that
    // were not overridden are filtered out by the flags.
    CueSettings settings;
    settings.apply(*this);
    // One flag per key, in the order of keys(), where the sound comes before the warnings, unlike
    // in the struct. Asking whether a value was given, not whether it differs from the default,
    // keeps an explicit flash of false in the result.
    const bool given[] = {repeatMinutes.has_value(), flash.has_value(), soundPath.has_value(),
                          warnSeconds.has_value(), warnSound.has_value(), showPaused.has_value(),
                          overtime.has_value(), lock.has_value(),
                          // Neither is given on a command line.
                          false, false, progress.has_value(), clock.has_value(),
                          // Set from a remote or the file only.
                          false};
    const QStringList keys = CueSettings::keys();
    // Compares only the number of entries, and only in builds with assertions on; two swapped
    // flags would pass unnoticed and pair a key with another setting's flag.
    Q_ASSERT(keys.size() == static_cast<qsizetype>(std::size(given)));
    QList<std::pair<QString, QString>> result;
    for (qsizetype i = 0; i < keys.size(); ++i)
        if (given[i])
            result.append({keys[i], settings.text(keys[i])});
    return result;
}
