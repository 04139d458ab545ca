#include "settingsfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    std::fprintf(stderr, "tidewell: %s\n", qPrintable(line));
}

// QSettings gives a value with unquoted commas as a list; the text is what the file holds.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

} // namespace

QString DefaultSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
           + u"/tidewell/tidewell.conf"_s;
}

CueSettings LoadCueSettings(const QString &path, QStringList *unread)
{
    CueSettings settings;
    if (!QFileInfo(path).isFile())
        return settings;
    const QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        say(u"cannot read the settings file "_s + path);
    for (const QString &key : CueSettings::keys()) {
        if (!file.contains(key))
            continue;
        const QString text = valueText(file.value(key));
        if (settings.read(key, text))
            continue;
        say(u"ignoring the setting "_s + key + u": cannot read \""_s + text + u'"');
        if (unread != nullptr)
            unread->append(key);
    }
    return settings;
}

bool SaveCueSettings(const QString &path, const CueSettings &settings)
{
    const QFileInfo target(path);
    const auto fail = [&path](const QString &why) {
        say(u"cannot write the settings file "_s + path + u": "_s + why);
        return false;
    };
    if (!QDir().mkpath(target.absolutePath()))
        return fail(u"no folder for it"_s);
    QTemporaryFile temporary(target.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open())
        return fail(temporary.errorString());
    temporary.close();
    {
        QSettings written(temporary.fileName(), QSettings::IniFormat);
        if (target.isFile()) {
            const QSettings old(path, QSettings::IniFormat);
            for (const QString &key : old.allKeys())
                written.setValue(key, old.value(key));
        }
        for (const QString &key : CueSettings::keys())
            written.setValue(key, settings.text(key));
        written.sync();
        if (written.status() != QSettings::NoError)
            return fail(u"writing failed"_s);
    }
    // Replaces the old file in one step; the temporary one is gone either way.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(path).constData())
        != 0)
        return fail(u"cannot replace it"_s);
    temporary.setAutoRemove(false);
    return true;
}
