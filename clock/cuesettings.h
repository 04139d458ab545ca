// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <utility>

// The longest time the alarm may repeat for, in minutes: a day.
inline constexpr qint32 MaxRepeatMinutes = 24 * 60;

// The keys of the settings file, as group/name.
inline constexpr char16_t RepeatKey[] = u"alarm/repeat";
inline constexpr char16_t FlashKey[] = u"alarm/flash";
inline constexpr char16_t SoundKey[] = u"alarm/sound";
inline constexpr char16_t WarnKey[] = u"cues/warn";
inline constexpr char16_t WarnSoundKey[] = u"cues/warn-sound";
inline constexpr char16_t ShowPausedKey[] = u"cues/show-paused";
inline constexpr char16_t OvertimeKey[] = u"cues/overtime";
inline constexpr char16_t LockKey[] = u"timer/lock";
inline constexpr char16_t RememberKey[] = u"timer/remember";
inline constexpr char16_t ProgressKey[] = u"cues/progress";
inline constexpr char16_t ClockKey[] = u"cues/clock";
inline constexpr char16_t LastPresetKey[] = u"timer/preset";
inline constexpr char16_t MuteKey[] = u"alarm/mute";

// What a command line sets; an empty member leaves the setting as the file has it.
struct CueOverrides
{
    std::optional<qint32> repeatMinutes;
    std::optional<bool> flash;
    std::optional<QList<qint32>> warnSeconds;
    std::optional<bool> warnSound;
    std::optional<QString> soundPath;
    std::optional<bool> showPaused;
    std::optional<bool> overtime;
    std::optional<bool> lock;
    std::optional<bool> progress;
    std::optional<bool> clock;

    // The settings given, each as key and the text CueSettings::read reads, in the order of
    // CueSettings::keys().
    QList<std::pair<QString, QString>> texts() const;
};

// The user's choices of cues around the end of a count. The defaults are the program without
// any: one chime, the sky-blue ground throughout, no caption.
struct CueSettings
{
    // How long the alarm repeats until silenced; 0 plays it once.
    qint32 repeatMinutes = 0;
    bool flash = false;
    // Warning thresholds in seconds before the end, descending, distinct, each > 0.
    QList<qint32> warnSeconds;
    bool warnSound = false;
    // A WAV file played instead of the program's Sound.wav; empty for that one.
    QString soundPath;
    bool showPaused = false;
    // Count on over the end ("+00:00:01") instead of stopping at time-up.
    bool overtime = false;
    // A running count is reset, closed or given a new duration only at a second press.
    bool lock = false;
    // The window opens with the last preset set by OK, the command line or a request, which is
    // kept in lastPresetSeconds (0 to MaxDurationSeconds, as a duration text).
    bool remember = false;
    qint32 lastPresetSeconds = 0;
    // A thin bar along the bottom edge: the share of the preset left.
    bool progress = false;
    // A small line with the time of day and the time the count will end ("14:05 → 15:30").
    bool clock = false;
    // The alarm and the warnings make no sound; what is shown stays as it is.
    bool mute = false;

    static QStringList keys();
    // Takes text as the value of key; false, with nothing changed, where it cannot be read or
    // the key is not one of keys().
    bool read(QStringView key, const QString &text);
    // The value of key as read() reads it back.
    QString text(QStringView key) const;
    void apply(const CueOverrides &overrides);

    bool operator==(const CueSettings &) const = default;
};

// The value readers, shared with the command line; empty where text cannot be read.
// Whole minutes 0 to MaxRepeatMinutes.
std::optional<qint32> ReadRepeatMinutes(QStringView text);
// true/false, yes/no, on/off, 1/0, in any case.
std::optional<bool> ReadSwitch(QStringView text);
// Durations as ReadDuration reads them, separated by commas, each above zero; the result is
// descending and distinct. An empty text is no threshold.
std::optional<QList<qint32>> ReadWarnings(QStringView text);
// A duration in the shortest units form ReadDuration reads back: 90 -> "1m30s".
QString DurationUnitsText(qint32 seconds);
