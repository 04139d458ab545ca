#include "alarm.h"

#include <wavesound.h>

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool AlarmOn = false;

namespace {

QString &directoryOverride()
{
    static QString directory;
    return directory;
}

} // namespace

QString AlarmSoundPath()
{
    const QString &directory = directoryOverride();
    return (directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory)
           + u"/Sound.wav"_s;
}

void SetAlarmDirectory(const QString &directory)
{
    directoryOverride() = directory;
}

void SetAlarm(bool on)
{
    const QString path = AlarmSoundPath();
    // A directory or a hidden entry of that name is not the sound file.
    const QFileInfo file(path);
    if (!file.isFile() || file.isHidden())
        return;
    AlarmOn = on;
    if (on)
        PlayWave(path, true);
    else
        StopWave();
}
