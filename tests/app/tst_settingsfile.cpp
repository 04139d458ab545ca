#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }
    void defaultPath();
    void load_data();
    void load();
    void saveKeepsOtherKeysAndReplacesAtOnce();
    void saveFailureKeepsTheOldFile();

private:
    QString path() const { return m_dir.path() + u"/tidewell/tidewell.conf"_s; }
    QTemporaryDir m_dir;
};

void TestSettingsFile::defaultPath()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QCOMPARE(DefaultSettingsPath(), m_dir.path() + u"/tidewell/tidewell.conf"_s);
    qunsetenv("XDG_CONFIG_HOME");
}

void TestSettingsFile::load_data()
{
    QTest::addColumn<QByteArray>("content");
    // Every key as read, key=text "|" apart, then the keys said unreadable.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("unread");

    const QString defaults = u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=|"
                             u"cues/warn-sound=false|cues/show-paused=false"_s;
    QTest::newRow("no file") << QByteArray() << defaults << QStringList();
    QTest::newRow("every key")
            << QByteArray("[alarm]\nrepeat=5\nflash=true\nsound=/x/bell.wav\n"
                          "[cues]\nwarn=\"5m,1m\"\nwarn-sound=yes\nshow-paused=on\n")
            << u"alarm/repeat=5|alarm/flash=true|alarm/sound=/x/bell.wav|cues/warn=5m,1m|"
               u"cues/warn-sound=true|cues/show-paused=true"_s
            << QStringList();
    // Unquoted, the toolkit reads a list; it is the same text.
    QTest::newRow("a list unquoted")
            << QByteArray("[cues]\nwarn=5m, 1m, 30s\n")
            << u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=5m,1m,30s|"
               u"cues/warn-sound=false|cues/show-paused=false"_s
            << QStringList();
    QTest::newRow("bad values are ignored, the rest read")
            << QByteArray("[alarm]\nrepeat=-3\nflash=sometimes\n"
                          "[cues]\nwarn=5m,soon\nwarn-sound=2\nshow-paused=true\n")
            << u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=|"
               u"cues/warn-sound=false|cues/show-paused=true"_s
            << QStringList{u"alarm/repeat"_s, u"alarm/flash"_s, u"cues/warn"_s,
                           u"cues/warn-sound"_s};
    QTest::newRow("not an INI file")
            << QByteArray("\x00\xff\xfe garbage [[[ = \n\n=\n", 22) << defaults << QStringList();
    QTest::newRow("unknown keys and groups")
            << QByteArray("[alarm]\nvolume=11\n[window]\nx=3\n") << defaults << QStringList();
}

void TestSettingsFile::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QStringList, unread);

    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    if (!content.isEmpty())
        writeFile(path(), content);
    QStringList said;
    const CueSettings settings = LoadCueSettings(path(), &said);
    QStringList read;
    for (const QString &key : CueSettings::keys())
        read << key + u'=' + settings.text(key);
    QCOMPARE(read.join(u'|'), expected);
    QCOMPARE(said, unread);
}

void TestSettingsFile::saveKeepsOtherKeysAndReplacesAtOnce()
{
    QDir(m_dir.path()).removeRecursively();
    CueSettings settings;
    settings.repeatMinutes = 10;
    settings.warnSeconds = {300, 60};
    settings.soundPath = u"/a path/with, comma;and \"quotes\".wav"_s;
    settings.showPaused = true;
    // The folder is made where it is missing.
    QVERIFY(SaveCueSettings(path(), settings));
    QCOMPARE(LoadCueSettings(path()), settings);

    // Keys of others stay; ours are replaced; the file is written anew.
    QSettings(path(), QSettings::IniFormat).setValue(u"window/screen"_s, 2);
    const QByteArray before = readFile(path());
    settings.flash = true;
    settings.repeatMinutes = 0;
    QVERIFY(SaveCueSettings(path(), settings));
    QCOMPARE(LoadCueSettings(path()), settings);
    QCOMPARE(QSettings(path(), QSettings::IniFormat).value(u"window/screen"_s).toInt(), 2);
    QVERIFY(readFile(path()) != before);
    // Nothing is left beside it.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
             QStringList{u"tidewell.conf"_s});
}

void TestSettingsFile::saveFailureKeepsTheOldFile()
{
    QDir(m_dir.path()).removeRecursively();
    CueSettings settings;
    settings.flash = true;
    QVERIFY(SaveCueSettings(path(), settings));
    const QByteArray before = readFile(path());
    // A folder in the way of the new file: the rename cannot replace it, and the temporary
    // file goes.
    const QString blocked = QFileInfo(path()).absolutePath() + u"/blocked.conf"_s;
    QVERIFY(QDir().mkpath(blocked + u"/inside"_s));
    QVERIFY(!SaveCueSettings(blocked, settings));
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
             QStringList{u"tidewell.conf"_s});
    QCOMPARE(readFile(path()), before);
}

QTEST_APPLESS_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
