// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cuesettings.h>

#include <QList>
#include <QString>
#include <QStringList>

// The settings file: INI, tidewell/tidewell.conf in the user's configuration directory.
QString DefaultSettingsPath();

// The cue settings the file at path holds; a missing file or key keeps the default. A value
// that cannot be read is said in one line on stderr naming its key, and is listed in *unread.
CueSettings LoadCueSettings(const QString &path, QStringList *unread = nullptr);

// Writes the values of keys (every cue setting by default) into the file at path, read again
// now: each key's line is replaced or added, every other line stays as it is, so what another
// window chose and a hand edit survive. The file is replaced at once: it is written beside
// under another name, checked, and renamed over the old one (the target of a symbolic link,
// with the old file's mode), so a reader sees the old file or the new one, never a part. False,
// said in one line on stderr, where that fails; the old file stays then.
bool SaveCueSettings(const QString &path, const CueSettings &settings,
                     const QStringList &keys = CueSettings::keys());

// The keys of the window's own settings, as group/name.
inline constexpr char16_t ScreenKey[] = u"window/screen";
// The geometry of a window of its own, as WindowGeometryText writes it.
inline constexpr char16_t GeometryKey[] = u"window/geometry";
// Whether the pointer hides over the clock: true or false.
inline constexpr char16_t HidePointerKey[] = u"window/hide-pointer";
// Where the window serves as a controller, as --serve reads it; empty or "off" for nowhere.
inline constexpr char16_t ServeKey[] = u"remote/serve";

// The text of a window setting in the file at path; empty where the file or the key is missing.
QString LoadWindowSetting(const QString &path, const QString &key);
// Writes one window setting as SaveCueSettings writes its keys.
bool SaveWindowSetting(const QString &path, const QString &key, const QString &text);
