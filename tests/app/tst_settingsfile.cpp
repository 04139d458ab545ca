// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Checks how the settings file is read and saved by running the real load and save functions on
// files in a temporary folder. A test writes a starting file or lets the save create one, then
// compares the raw bytes, the loaded settings or the toolkit's own reading with what it expects.
// Tests taking many inputs get them from the function of the same name ending in _data. All but
// two tests begin by deleting the one shared folder, so they leave nothing to each other; the
// default path test reads no file, and the full file system test mounts its own.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A missing or unreadable file gives the same empty array as an empty file, so comparing with a
// non-empty text also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What run writes on stderr.
QByteArray stderrOf(const std::function<void()> &run)
{
    // Text still buffered from before would otherwise land in the capture and be taken for output
    // of run.
    std::fflush(stderr);
    FILE *capture = std::tmpfile();
    // The copy keeps the real stderr open while descriptor 2 points at the capture; without it
    // there would be nothing to go back to.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    // The toolkit's own handler, which writes the lines as a user sees them, not the test log.
    const QtMessageHandler testLog = qInstallMessageHandler(nullptr);
    run();
    qInstallMessageHandler(testLog);
    // This flush must come before the descriptor is put back, or buffered output of run would go
    // to the real stderr and be missed here.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    QFile file;
    // Both descriptors share one file position, which the writes left at the end, so reading has
    // to start over from the beginning.
    std::rewind(capture);
    file.open(capture, QIODevice::ReadOnly);
    const QByteArray said = file.readAll();
    // A QFile opened on an existing FILE does not own it: this close leaves the handle open, and
    // the fclose below releases it.
    file.close();
    std::fclose(capture);
    return said;
}

// Stands in a mode column for a row that starts without a file; no real mode is negative, so it
// cannot clash with one.
constexpr int NoFile = -1;

// Gives the permission bits alone, without the file type: a regular file's 0100644 comes back as
// 0644. A failed stat gives 0, which matches none of the modes expected here. Symbolic links are
// followed.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and data row. The flag tells whether the folder could be
    // created at construction, so it still holds after a test has deleted the folder.
    void init() { QVERIFY(m_dir.isValid()); }
    void defaultPath();
    void load_data();
    void load();
    void saveKeepsOtherKeysAndReplacesAtOnce();
    void saveFailureKeepsTheOldFile();
    void windowSettingBesideTheCues();
    void saveChangesOnlyItsLine_data();
    void saveChangesOnlyItsLine();
    void twoWindowsKeepEachOthersChoice();
    void valueReadsBack_data();
    void valueReadsBack();
    void saveKeepsTheMode_data();
    void saveKeepsTheMode();
    void saveWritesThroughASymbolicLink();
    void saveOverGarbageSaysNothing();
    void saveOnAFullFileSystemKeepsTheOldFile();

private:
    // The file lies one level below the temporary folder, so after a cleanup its parent is missing
    // too: a test must make it with mkpath or leave that to the save.
    QString path() const { return m_dir.path() + u"/tidewell/tidewell.conf"_s; }
    QTemporaryDir m_dir;
};

void TestSettingsFile::defaultPath()
{
    // The variable must be set before the call, so that the path comes from the temporary folder
    // and not from the user's own configuration.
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

    // The order is that of CueSettings::keys(), since load() joins the values in that order. A key
    // added there has to be added to each expected text here.
    const QString defaults = u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=|"
                             u"cues/warn-sound=false|cues/show-paused=false|cues/overtime=false|"
                             u"timer/lock=false|timer/remember=false|timer/preset=0s|"
                             u"cues/progress=false|cues/clock=false|alarm/mute=false"_s;
    QTest::newRow("no file") << QByteArray() << defaults << QStringList();
    // The switches are spelled in four ways, true, on, yes and 1, and all have to read as true.
    QTest::newRow("every key")
            << QByteArray("[alarm]\nrepeat=5\nflash=true\nsound=/x/bell.wav\nmute=on\n"
                          "[cues]\nwarn=\"5m,1m\"\nwarn-sound=yes\nshow-paused=on\novertime="
                          "1\nprogress=on\nclock=yes\n"
                          "[timer]\nlock=true\nremember=true\npreset=25m\n")
            << u"alarm/repeat=5|alarm/flash=true|alarm/sound=/x/bell.wav|cues/warn=5m,1m|"
               u"cues/warn-sound=true|cues/show-paused=true|cues/overtime=true|timer/lock=true|"
               u"timer/remember=true|timer/preset=25m|"
               u"cues/progress=true|cues/clock=true|alarm/mute=true"_s
            << QStringList();
    // Unquoted, the toolkit reads a list; it is the same text.
    QTest::newRow("a list unquoted")
            << QByteArray("[cues]\nwarn=5m, 1m, 30s\n")
            << u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=5m,1m,30s|"
               u"cues/warn-sound=false|cues/show-paused=false|cues/overtime=false|"
               u"timer/lock=false|timer/remember=false|timer/preset=0s|"
               u"cues/progress=false|cues/clock=false|alarm/mute=false"_s
            << QStringList();
    // A bad value costs its own key alone: show-paused comes after four bad ones and is still
    // read. A list with one bad entry is dropped whole, so "5m,soon" gives an empty list and not
    // 5m. The unreadable keys are compared in order as well.
    QTest::newRow("bad values are ignored, the rest read")
            << QByteArray("[alarm]\nrepeat=-3\nflash=sometimes\n"
                          "[cues]\nwarn=5m,soon\nwarn-sound=2\nshow-paused=true\n")
            << u"alarm/repeat=0|alarm/flash=false|alarm/sound=|cues/warn=|"
               u"cues/warn-sound=false|cues/show-paused=true|cues/overtime=false|"
               u"timer/lock=false|timer/remember=false|timer/preset=0s|"
               u"cues/progress=false|cues/clock=false|alarm/mute=false"_s
            << QStringList{u"alarm/repeat"_s, u"alarm/flash"_s, u"cues/warn"_s,
                           u"cues/warn-sound"_s};
    // The length is given because the content starts with a zero byte, where a plain C string
    // would end. A file that is no INI file gives the defaults and names no single key as
    // unreadable.
    QTest::newRow("not an INI file")
            << QByteArray("\x00\xff\xfe garbage [[[ = \n\n=\n", 22) << defaults << QStringList();
    // Keys that are not known are passed over without being reported, so other settings can share
    // the file.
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
    // Empty content means no file at all, not an empty one; the "no file" row depends on this.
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
    // The QSettings above is a temporary, destroyed at the end of its statement, which writes its
    // key to disk. This read therefore already includes window/screen.
    const QByteArray before = readFile(path());
    settings.flash = true;
    // Back to the default on purpose: the 10 saved earlier must be overwritten, which would fail
    // if default values were left out of a save.
    settings.repeatMinutes = 0;
    QVERIFY(SaveCueSettings(path(), settings));
    QCOMPARE(LoadCueSettings(path()), settings);
    QCOMPARE(QSettings(path(), QSettings::IniFormat).value(u"window/screen"_s).toInt(), 2);
    QVERIFY(readFile(path()) != before);
    // Nothing is left beside it.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
             QStringList{u"tidewell.conf"_s});
}

// A window setting is written and read as its own key; the cue settings around it stay.
void TestSettingsFile::windowSettingBesideTheCues()
{
    QDir(m_dir.path()).removeRecursively();
    const QString key = QString::fromUtf16(ScreenKey);
    // With no file there, the setting reads as an empty string, the same as an empty choice saved
    // further down.
    QCOMPARE(LoadWindowSetting(path(), key), QString());
    CueSettings settings;
    settings.warnSeconds = {300, 60};
    QVERIFY(SaveCueSettings(path(), settings));
    QVERIFY(SaveWindowSetting(path(), key, u"HDMI-1"_s));
    QCOMPARE(LoadWindowSetting(path(), key), u"HDMI-1"_s);
    QCOMPARE(LoadCueSettings(path()), settings);
    // An empty choice (the primary screen) replaces it.
    QVERIFY(SaveWindowSetting(path(), key, QString()));
    QCOMPARE(LoadWindowSetting(path(), key), QString());
    // The key stays in the file with an empty value and is not removed.
    QVERIFY(readFile(path()).contains("[window]\nscreen=\n"));
    QCOMPARE(LoadCueSettings(path()), settings);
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
    // The folder is given content, so a rename onto its name cannot succeed even where an empty
    // folder might give way.
    QVERIFY(QDir().mkpath(blocked + u"/inside"_s));
    QVERIFY(!SaveCueSettings(blocked, settings));
    // Folders are not listed by QDir::Files, so blocked.conf does not show up, while a temporary
    // file left behind would.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
             QStringList{u"tidewell.conf"_s});
    QCOMPARE(readFile(path()), before);
}

void TestSettingsFile::saveChangesOnlyItsLine_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Each row sets alarm/flash to true.
    QTest::newRow("no file") << QByteArray() << QByteArray("[alarm]\nflash=true\n");
    // The replaced line is written in the plain form and loses its indent and inner spaces, while
    // "repeat = 5" next to it keeps them.
    QTest::newRow("replaced where it is, comments and spacing kept")
            << QByteArray("; mine\n[alarm]\nrepeat = 5\n  flash = false  \n\n[cues]\nwarn=1m\n")
            << QByteArray("; mine\n[alarm]\nrepeat = 5\nflash=true\n\n[cues]\nwarn=1m\n");
    // The new line goes before the blank line that parts the groups, so it stays with its own
    // group.
    QTest::newRow("added after the group's last line")
            << QByteArray("[alarm]\nrepeat=5\n\n[cues]\nwarn=1m\n")
            << QByteArray("[alarm]\nrepeat=5\nflash=true\n\n[cues]\nwarn=1m\n");
    QTest::newRow("added to an empty group")
            << QByteArray("[alarm]\n[cues]\nwarn=1m\n")
            << QByteArray("[alarm]\nflash=true\n[cues]\nwarn=1m\n");
    // The last line has no line end. It must get one first, or the blank line and the group header
    // would run on from "warn=1m".
    QTest::newRow("the group added at the end")
            << QByteArray("[cues]\nwarn=1m")
            << QByteArray("[cues]\nwarn=1m\n\n[alarm]\nflash=true\n");
    // The first occurrence takes the new value and the later one goes. The second [alarm] header
    // stays, as x=1 still belongs to it.
    QTest::newRow("a repeat of the key dropped")
            << QByteArray("[alarm]\nflash=false\n[cues]\nwarn=1m\n[alarm]\nflash=false\nx=1\n")
            << QByteArray("[alarm]\nflash=true\n[cues]\nwarn=1m\n[alarm]\nx=1\n");
    // A backslash at the line end continues the value, so both lines must be replaced together;
    // replacing the first alone would leave lse" behind as a stray line.
    QTest::newRow("a value over two lines")
            << QByteArray("[alarm]\nflash=\"fa\\\nlse\"\nrepeat=5\n")
            << QByteArray("[alarm]\nflash=true\nrepeat=5\n");
    // The added line takes the line ends of the file, so the file does not end up with a mix.
    QTest::newRow("Windows line ends")
            << QByteArray("[alarm]\r\nrepeat=5\r\n\r\n[cues]\r\nwarn=1m\r\n")
            << QByteArray("[alarm]\r\nrepeat=5\r\nflash=true\r\n\r\n[cues]\r\nwarn=1m\r\n");
    // The key is matched together with its group: flash under [window] is left alone, and a new
    // [alarm] group is added.
    QTest::newRow("another group's key of that name")
            << QByteArray("[window]\nflash=false\n")
            << QByteArray("[window]\nflash=false\n\n[alarm]\nflash=true\n");
    const QByteArray garbage("\x00\xff\xfe garbage [[[ = \n\n=\n", 22);
    QTest::newRow("garbage") << garbage << garbage + "\n[alarm]\nflash=true\n";
}

// A hand edit stays as it was written but for the one line.
void TestSettingsFile::saveChangesOnlyItsLine()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);

    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    if (!before.isEmpty())
        writeFile(path(), before);
    CueSettings settings;
    settings.flash = true;
    // Changed but not named in the save below, so 7 must not reach the file: rows with repeat=5
    // keep the 5, and the others get no repeat line.
    settings.repeatMinutes = 7;
    QVERIFY(SaveCueSettings(path(), settings, {QString::fromUtf16(FlashKey)}));
    QCOMPARE(readFile(path()), after);
    QCOMPARE(LoadCueSettings(path()).flash, true);
}

// Each window saves the key its menu changed over what the file holds by then.
void TestSettingsFile::twoWindowsKeepEachOthersChoice()
{
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(SaveCueSettings(path(), CueSettings()));
    CueSettings first = LoadCueSettings(path());
    CueSettings second = LoadCueSettings(path());
    first.flash = true;
    QVERIFY(SaveCueSettings(path(), first, {QString::fromUtf16(FlashKey)}));
    // Second was loaded before the first save and still holds flash as false. Naming RepeatKey
    // alone keeps that stale value out of the file.
    second.repeatMinutes = 5;
    QVERIFY(SaveCueSettings(path(), second, {QString::fromUtf16(RepeatKey)}));
    const CueSettings read = LoadCueSettings(path());
    QCOMPARE(read.flash, true);
    QCOMPARE(read.repeatMinutes, 5);
}

void TestSettingsFile::valueReadsBack_data()
{
    QTest::addColumn<QString>("sound");

    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << u"/usr/share/sounds/bell.wav"_s;
    QTest::newRow("spaces inside and at the ends") << u"  /a b/c.wav "_s;
    QTest::newRow("list and comment marks") << u"/a,b;c=d#e.wav"_s;
    QTest::newRow("quotes and backslashes") << u"/a\"b\\c\\\"\\.wav"_s;
    // QSettings takes a leading @ as the mark of a typed value, so the text has to be escaped to
    // come back as a plain string.
    QTest::newRow("a type name") << u"@String(x)"_s;
    QTest::newRow("at signs") << u"@@x@"_s;
    // A hex escape in an INI file takes in the hex digits that follow it, so "fe" after \x01 would
    // be swallowed unless written with care. The literal is split for the same reason in C++.
    QTest::newRow("control characters before hex digits") << u"/a\tb\nc\x01"
                                                             "fe\x7f"
                                                             "0"_s;
    QTest::newRow("beyond ASCII") << u"/音/時間 é \U0001F514.wav"_s;
}

void TestSettingsFile::valueReadsBack()
{
    QFETCH(QString, sound);

    QDir(m_dir.path()).removeRecursively();
    CueSettings settings;
    settings.soundPath = sound;
    QVERIFY(SaveCueSettings(path(), settings, {QString::fromUtf16(SoundKey)}));
    QCOMPARE(LoadCueSettings(path()).soundPath, sound);
    // Read a second time by the toolkit itself, so that the escaping is right by its rules and not
    // merely matched by our own reader.
    QCOMPARE(QSettings(path(), QSettings::IniFormat).value(u"alarm/sound"_s).toString(), sound);
}

void TestSettingsFile::saveKeepsTheMode_data()
{
    QTest::addColumn<int>("mode");

    // No file yet: made as the user's mask says.
    QTest::newRow("new, mask 022") << NoFile;
    QTest::newRow("0644") << 0644;
    QTest::newRow("0640") << 0640;
    QTest::newRow("0600") << 0600;
    QTest::newRow("0664") << 0664;
}

void TestSettingsFile::saveKeepsTheMode()
{
    QFETCH(int, mode);

    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    if (mode != NoFile) {
        writeFile(path(), "[alarm]\nflash=false\n");
        // Set after the file is created, since the mask of the process would otherwise take bits
        // away from the mode asked for.
        QCOMPARE(::chmod(QFile::encodeName(path()).constData(), static_cast<mode_t>(mode)), 0);
    }
    // The mask belongs to the whole process. The guard puts it back even when a failed check
    // returns early. With 022, a new file made with 0666 becomes 0644, while an existing 0664 must
    // keep the group write bit that the mask would clear.
    const mode_t mask = ::umask(022);
    const auto restore = qScopeGuard([mask] { ::umask(mask); });
    CueSettings settings;
    settings.flash = true;
    QVERIFY(SaveCueSettings(path(), settings));
    QCOMPARE(LoadCueSettings(path()).flash, true);
    QCOMPARE(modeOf(path()), static_cast<mode_t>(mode != NoFile ? mode : 0644));
}

void TestSettingsFile::saveWritesThroughASymbolicLink()
{
    QDir(m_dir.path()).removeRecursively();
    // Kept elsewhere, as a dotfiles folder keeps it; linked by a relative name.
    const QString target = m_dir.path() + u"/dotfiles/tidewell.conf"_s;
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    writeFile(target, "[window]\nx=3\n");
    QVERIFY(QFile::link(u"../dotfiles/tidewell.conf"_s, path()));
    CueSettings settings;
    settings.flash = true;
    QVERIFY(SaveCueSettings(path(), settings, {QString::fromUtf16(FlashKey)}));
    // Replacing the file by a rename onto the link's own name would turn the link into a plain
    // file and leave the target as it was.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(readFile(target), QByteArray("[window]\nx=3\n\n[alarm]\nflash=true\n"));
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::System),
             QStringList{u"tidewell.conf"_s});
}

// A file of garbage gets the keys chosen, and the toolkit has nothing to say about the rest.
void TestSettingsFile::saveOverGarbageSaysNothing()
{
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    writeFile(path(), QByteArray("\x00\xff\xfe garbage [[[ = \n\n=\n[]\n=x\n[a\n b=\n", 36));
    // This catches warnings that reach the test log. Inside stderrOf the toolkit's own handler is
    // in place instead, so warnings during the save are caught as output on stderr.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    CueSettings settings;
    settings.flash = true;
    settings.warnSeconds = {60};
    bool saved = false;
    QCOMPARE(stderrOf([&] { saved = SaveCueSettings(path(), settings); }), QByteArray());
    QVERIFY(saved);
    // The garbage stays, and reading says so in one line; the chosen keys read back.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^cannot read the settings file "_s));
    // The ignored message must come exactly once: the test fails if it does not appear, and a
    // second one would meet failOnWarning.
    QCOMPARE(LoadCueSettings(path()), settings);
}

// The file system has 4 KiB left and the file takes more: the write fails part way, the old
// file stays whole, nothing is left beside it, and one line says so.
void TestSettingsFile::saveOnAFullFileSystemKeepsTheOldFile()
{
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    const QByteArray where = QFile::encodeName(mountPoint.path());
    // Mounting needs privileges that an ordinary user often lacks, so a refusal skips the test and
    // does not fail it.
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=16k") != 0)
        QSKIP(qPrintable(u"cannot mount a small tmpfs here ("_s
                         + QString::fromLocal8Bit(std::strerror(errno))
                         + u"); the full file system goes untested"_s));
    // Declared after mountPoint, so it runs first: the mount is gone before the temporary folder
    // is removed. MNT_DETACH lets the unmount go through even while something there is still open.
    const auto unmount = qScopeGuard([&where] { ::umount2(where.constData(), MNT_DETACH); });
    const QString file = mountPoint.path() + u"/tidewell/tidewell.conf"_s;
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    // This comes to 5034 bytes, more than the 4096 left free later, so a full new copy cannot fit
    // beside the old one.
    const QByteArray before = "[alarm]\nflash=false\n[notes]\ntext=" + QByteArray(5000, 'n') + '\n';
    writeFile(file, before);
    // Filled to the last byte, then 4 KiB given back.
    constexpr qint64 LeftBytes = 4096;
    QFile filler(mountPoint.path() + u"/filler"_s);
    // Unbuffered, so a write that does not fit shows in its return value at once; a buffer would
    // accept the block and fail later.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(LeftBytes, 'f');
    while (filler.write(block) == block.size()) {
    }
    QVERIFY(filler.resize(filler.size() - LeftBytes));
    filler.close();

    CueSettings settings;
    settings.flash = true;
    // Starts as true so that the check below passes only if the save ran and reported failure.
    bool saved = true;
    const QByteArray said = stderrOf([&] { saved = SaveCueSettings(file, settings); });
    QVERIFY(!saved);
    QCOMPARE(readFile(file), before);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"tidewell.conf"_s});
    QVERIFY2(said.startsWith("tidewell: cannot write the settings file " + QFile::encodeName(file))
                     && said.count('\n') == 1 && said.endsWith('\n'),
             said.constData());
}

// No application object is created, as nothing here needs an event loop or a screen.
QTEST_APPLESS_MAIN(TestSettingsFile)

#include "tst_settingsfile.moc"
