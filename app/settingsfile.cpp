// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "settingsfile.h"

#include <programlog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void say(const QString &line)
{
    qCWarning(lcTidewell, "%s", qUtf8Printable(line));
}

// QSettings gives a value with unquoted commas as a list; the text is what the file holds.
QString valueText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Characters a value may hold unquoted; anything else is quoted, so that no comma makes a list,
// no semicolon a comment and no space at either end is trimmed.
bool isPlain(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
           || c == u'/' || c == u'.' || c == u'_' || c == u'-' || c == u':' || c == u'+'
           || c.unicode() >= 0x80;
}

// text as the value of an INI line that QSettings reads back as text.
QByteArray iniValue(const QString &text)
{
    // A leading '@' would start a type name such as @ByteArray(...).
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    const bool quoted = !std::all_of(value.begin(), value.end(), isPlain);
    QByteArray line;
    if (quoted)
        line += '"';
    // A hexadecimal escape reads every hex digit after it: one that follows is escaped too.
    bool afterHexEscape = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (afterHexEscape && isHexDigit(c))) {
            line += "\\x" + QByteArray::number(c.unicode(), 16);
            afterHexEscape = true;
            continue;
        }
        afterHexEscape = false;
        if (c == u'"' || c == u'\\') {
            line += '\\';
            line += static_cast<char>(c.unicode());
        } else if (c.isHighSurrogate() && i + 1 < value.size()) {
            line += QStringView(value).sliced(i, 2).toUtf8();
            ++i;
        } else {
            line += QStringView(&c, 1).toUtf8();
        }
    }
    if (quoted)
        line += '"';
    return line;
}

// One line of the file, or lines that a trailing backslash joins, as QSettings reads them.
struct IniEntry
{
    qsizetype firstLine = 0;
    qsizetype lineCount = 1;
    // The full key (group/name) of a key=value entry; empty for any other line.
    QString key;
    // The group a [section] line opens; empty for any other line.
    std::optional<QString> section;
};

QByteArray withoutLineEnd(const QByteArray &line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

bool continues(const QByteArray &line)
{
    const QByteArray text = withoutLineEnd(line);
    qsizetype backslashes = 0;
    while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

QString sectionGroup(const QByteArray &header)
{
    QString group = QString::fromUtf8(header.sliced(1, header.indexOf(']') - 1).trimmed());
    return group.compare(u"General"_s, Qt::CaseInsensitive) == 0 ? QString() : group;
}

QList<IniEntry> iniEntries(const QList<QByteArray> &lines)
{
    QList<IniEntry> entries;
    QString group;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        IniEntry entry;
        entry.firstLine = i;
        while (continues(lines[i]) && i + 1 < lines.size()) {
            ++i;
            ++entry.lineCount;
        }
        QByteArray text = lines[entry.firstLine].trimmed();
        if (entry.firstLine == 0 && text.startsWith("\xEF\xBB\xBF"))
            text = text.sliced(3).trimmed();
        if (text.startsWith('[') && text.contains(']')) {
            group = sectionGroup(text);
            entry.section = group;
        } else if (const qsizetype equals = text.indexOf('=');
                   equals > 0 && !text.startsWith(';')) {
            const QString name = QString::fromUtf8(text.first(equals).trimmed());
            entry.key = group.isEmpty() ? name : group + u'/' + name;
        }
        entries.append(entry);
    }
    return entries;
}

// The file's text with key set to value: its first line replaced and any later repeat of it
// dropped, or a line added to the key's group, or the group added at the end. Every other line
// stays as it is, comments and keys unknown to this program included.
QByteArray withValue(const QByteArray &content, const QString &key, const QString &value)
{
    const qsizetype slash = key.indexOf(u'/');
    const QString group = key.first(slash);
    const QByteArray lineEnd = content.contains("\r\n") ? "\r"_ba : QByteArray();
    const QByteArray line = key.sliced(slash + 1).toUtf8() + '=' + iniValue(value) + lineEnd;

    QList<QByteArray> lines = content.isEmpty() ? QList<QByteArray>() : content.split('\n');
    // The split leaves an empty part after the last line break.
    if (content.endsWith('\n'))
        lines.removeLast();

    QList<QByteArray> kept;
    bool written = false;
    // Where a line of the group goes: after its last entry, or after its header.
    std::optional<qsizetype> groupEnd;
    QString current;
    for (const IniEntry &entry : iniEntries(lines)) {
        if (entry.section)
            current = *entry.section;
        if (entry.key == key) {
            if (!written)
                kept.append(line);
            written = true;
            continue;
        }
        for (qsizetype i = 0; i < entry.lineCount; ++i)
            kept.append(lines[entry.firstLine + i]);
        if (current == group
            && (entry.section || !withoutLineEnd(lines[entry.firstLine]).trimmed().isEmpty()))
            groupEnd = kept.size();
    }
    if (!written && groupEnd) {
        kept.insert(*groupEnd, line);
    } else if (!written) {
        if (!kept.isEmpty() && !withoutLineEnd(kept.last()).trimmed().isEmpty())
            kept.append(lineEnd);
        kept.append('[' + group.toUtf8() + ']' + lineEnd);
        kept.append(line);
    }
    return kept.join('\n') + '\n';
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

namespace {

// Writes each key's text into the file at path, read again now; see SaveCueSettings.
bool saveValues(const QString &path, const QList<std::pair<QString, QString>> &values)
{
    const auto fail = [&path](const QString &why) {
        say(u"cannot write the settings file "_s + path + u": "_s + why
            + u"; it keeps its old settings"_s);
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(u"no folder for it"_s);
    // Read now, not at start: what another window or a hand edit wrote since stays.
    QByteArray content;
    if (QFile old(path); old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return fail(old.errorString());
        content = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return fail(old.errorString());
    }
    for (const auto &[key, text] : values)
        content = withValue(content, key, text);

    // Written beside under another name and renamed over the old file (through a symbolic link
    // to where it points, with the old file's mode), so a reader sees the old file or the new
    // one, never a part.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // The toolkit's commit does not see a failed write of its buffer: each step is checked
    // here, and what reached the file is measured, before the old file is replaced.
    if (file.write(content) != content.size() || !file.flush())
        return fail(file.errorString());
    if (file.size() != content.size())
        return fail(u"only "_s + QString::number(file.size()) + u" of "_s
                    + QString::number(content.size()) + u" bytes were written"_s);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace

bool SaveCueSettings(const QString &path, const CueSettings &settings, const QStringList &keys)
{
    QList<std::pair<QString, QString>> values;
    for (const QString &key : keys)
        if (CueSettings::keys().contains(key))
            values.append({key, settings.text(key)});
    return saveValues(path, values);
}

QString LoadWindowSetting(const QString &path, const QString &key)
{
    if (!QFileInfo(path).isFile())
        return {};
    const QSettings file(path, QSettings::IniFormat);
    return valueText(file.value(key)).trimmed();
}

bool SaveWindowSetting(const QString &path, const QString &key, const QString &text)
{
    return saveValues(path, {{key, text}});
}
