#pragma once

#include <cuesettings.h>

#include <QString>
#include <QStringList>

// The settings file: INI, tidewell/tidewell.conf in the user's configuration directory.
QString DefaultSettingsPath();

// The cue settings the file at path holds; a missing file or key keeps the default. A value
// that cannot be read is said in one line on stderr naming its key, and is listed in *unread.
CueSettings LoadCueSettings(const QString &path, QStringList *unread = nullptr);

// Writes every cue setting into the file at path, keeping the other keys it holds. The file is
// replaced at once: it is written beside under another name and renamed over the old one, so a
// reader sees the old file or the new one, never a part. False, said on stderr, where that fails.
bool SaveCueSettings(const QString &path, const CueSettings &settings);
