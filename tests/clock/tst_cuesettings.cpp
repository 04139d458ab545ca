// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuesettings.h"
#include "durationtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks how settings are read from text by key, written back as text, and replaced by overrides.
// One table feeds single keys through read() and compares what text() then gives, so each accepted
// form is tied to the form it is written in. The other tests take a whole object through every key
// in keys(), push a day-long warning list through ReadWarnings, and lay overrides on top of
// existing settings. A refused value must leave the object exactly as it was.
class TestCueSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void textReadsBack();
    void everySecondOfADay();
    void overridesWin();
};

void TestCueSettings::read_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The key's value as text() gives it after the read; empty where the read fails.
    QTest::addColumn<QString>("expected");

    // An empty expected text means the read must fail, except for the warning key with empty text,
    // which read() below counts as readable. Key and text together name the row, so a failure
    // shows the input.
    const auto row = [](const char16_t *key, const QString &text, const QString &expected) {
        QTest::addRow("%s=%s", qPrintable(QString::fromUtf16(key)), qPrintable(text))
                << QString::fromUtf16(key) << text << expected;
    };
    row(RepeatKey, u"5"_s, u"5"_s);
    // Space around the number is accepted and is gone when the value is written back. The accepted
    // range runs from 0 to 1440, with both ends included.
    row(RepeatKey, u" 0 "_s, u"0"_s);
    row(RepeatKey, u"1440"_s, u"1440"_s);
    row(RepeatKey, u"1441"_s, QString());
    row(RepeatKey, u"-1"_s, QString());
    row(RepeatKey, u"+3"_s, QString());
    row(RepeatKey, u"2.5"_s, QString());
    row(RepeatKey, u"ten"_s, QString());
    row(RepeatKey, QString(), QString());
    // Too large for 32 bits, so it must be refused and not wrapped into some number inside the
    // range.
    row(RepeatKey, u"99999999999"_s, QString());
    // These keys share one set of on/off words, in either case. Whatever word was read, text()
    // gives only true or false: yes comes back as true, off as false. A number other than 0 is not
    // enough, since 2 is refused.
    for (const char16_t *key : {FlashKey, WarnSoundKey, ShowPausedKey, OvertimeKey, LockKey,
                                RememberKey, ProgressKey, ClockKey}) {
        row(key, u"true"_s, u"true"_s);
        row(key, u"FALSE"_s, u"false"_s);
        row(key, u"yes"_s, u"true"_s);
        row(key, u"off"_s, u"false"_s);
        row(key, u"1"_s, u"true"_s);
        row(key, u"2"_s, QString());
        row(key, u"maybe"_s, QString());
    }
    row(WarnKey, u"5m,1m"_s, u"5m,1m"_s);
    // Sorted from the largest, repeats dropped, every duration form.
    row(WarnKey, u"30s, 1:30:00,5m,30s"_s, u"1h30m,5m,30s"_s);
    // 45:00 is minutes and seconds, 2700 s, so it sorts ahead of 90 s, which is written back as
    // 1m30s.
    row(WarnKey, u"90s,45:00"_s, u"45m,1m30s"_s);
    // One duration in three forms, apart from each other.
    row(WarnKey, u"60s,2m,1:00,10s,1m"_s, u"2m,1m,10s"_s);
    row(WarnKey, u"1s,1s,1s"_s, u"1s"_s);
    // A list is taken whole or not at all: the zero at the end refuses it although the entries
    // before it are good.
    row(WarnKey, u"5m,5m,0s"_s, QString());
    row(WarnKey, QString(), QString());
    row(WarnKey, u"5m,,1m"_s, QString());
    row(WarnKey, u"0s"_s, QString());
    row(WarnKey, u"5m,soon"_s, QString());
    row(WarnKey, u"-5m"_s, QString());
    row(WarnKey, u"25h"_s, QString());
    row(SoundKey, u"/tmp/bell.wav"_s, u"/tmp/bell.wav"_s);
    row(LastPresetKey, u"1h30m"_s, u"1h30m"_s);
    row(LastPresetKey, u"45:00"_s, u"45m"_s);
    // Zero is a valid last preset, though the same text is refused as a warning.
    row(LastPresetKey, u"0s"_s, u"0s"_s);
    row(LastPresetKey, u"24:00:00"_s, QString());
    row(LastPresetKey, u"90"_s, QString());
    // A key that the settings do not know fails the read, even with a value that would suit
    // another key.
    row(u"alarm/volume", u"3"_s, QString());
}

void TestCueSettings::read()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // A value that cannot be read leaves the setting as it was: here, not the defaults.
    CueSettings before;
    before.repeatMinutes = 7;
    before.flash = before.warnSound = before.showPaused = before.overtime = before.lock = true;
    before.remember = before.progress = before.clock = true;
    before.lastPresetSeconds = 61;
    before.warnSeconds = {120};
    before.soundPath = u"/old.wav"_s;
    // The untouched copy lets a failed read be compared over the whole object, so a change to some
    // other setting shows up too.
    CueSettings settings = before;
    const bool read = settings.read(key, text);
    // An empty warning list reads as no warnings.
    const bool readable = !expected.isEmpty() || (key == QStringView(WarnKey) && text.isEmpty());
    QCOMPARE(read, readable);
    if (readable)
        QCOMPARE(settings.text(key), expected);
    else
        QCOMPARE(settings, before);
}

// The longest list there can be, each second twice, in no order: read whole and in order.
void TestCueSettings::everySecondOfADay()
{
    constexpr qint32 DaySeconds = 24 * 3600;
    QStringList parts;
    // 7919 shares no factor with 86400, so the remainders hit each second from 1 to 86399 once and
    // never 0. The list starts 7919s, 15838s and first wraps at s = 11, giving 709s. The largest
    // product, about 684 million, still fits in 32 bits.
    for (qint32 s = 1; s < DaySeconds; ++s)
        parts << QString::number(s * 7919 % DaySeconds) + u's';
    parts += parts;
    const std::optional<QList<qint32>> read = ReadWarnings(parts.join(u','));
    QVERIFY(read.has_value());
    // Of the 172798 entries half are repeats, so 86399 must remain, running from 86399 down to 1.
    QCOMPARE(read->size(), DaySeconds - 1);
    for (qsizetype i = 0; i < read->size(); ++i)
        QCOMPARE(read->at(i), DaySeconds - 1 - static_cast<qint32>(i));
}

void TestCueSettings::textReadsBack()
{
    CueSettings settings;
    settings.repeatMinutes = 15;
    settings.flash = true;
    settings.warnSeconds = {3 * 3600 + 1, 600, 61, 1};
    // The comma and the space belong to the path; it must not be split the way a warning list is.
    settings.soundPath = u"/a path/with, comma.wav"_s;
    settings.showPaused = true;
    settings.overtime = true;
    settings.lock = true;
    settings.remember = true;
    settings.progress = true;
    settings.clock = true;
    settings.lastPresetSeconds = MaxDurationSeconds;
    CueSettings copy;
    // Going through keys() also tests that list: a setting given a value other than its default
    // above, but missing from keys(), would leave the copy different.
    for (const QString &key : CueSettings::keys())
        QVERIFY2(copy.read(key, settings.text(key)), qPrintable(key));
    QCOMPARE(copy, settings);
    // Units that are zero are left out: 10801 s is 3h1s, with no 0m between.
    QCOMPARE(settings.text(QString::fromUtf16(WarnKey)), u"3h1s,10m,1m1s,1s"_s);
    QCOMPARE(CueSettings().text(QString::fromUtf16(WarnKey)), QString());
}

void TestCueSettings::overridesWin()
{
    CueSettings file;
    file.repeatMinutes = 5;
    file.flash = true;
    file.warnSeconds = {60};
    file.soundPath = u"/file.wav"_s;

    CueOverrides none;
    CueSettings unchanged = file;
    unchanged.apply(none);
    QCOMPARE(unchanged, file);

    CueOverrides line;
    // Zero and false are values that were given, not signs of an absent override, so they must
    // replace the 5 and the true from the file.
    line.repeatMinutes = 0;
    line.flash = false;
    line.warnSeconds = QList<qint32>{300, 120};
    line.warnSound = true;
    line.soundPath = u"/line.wav"_s;
    line.showPaused = true;
    line.overtime = true;
    line.lock = true;
    CueSettings settings = file;
    settings.apply(line);
    QCOMPARE(settings.repeatMinutes, 0);
    QCOMPARE(settings.flash, false);
    // The given list takes the place of the file's list; the 60 is not merged in.
    QCOMPARE(settings.warnSeconds, (QList<qint32>{300, 120}));
    QCOMPARE(settings.warnSound, true);
    QCOMPARE(settings.soundPath, u"/line.wav"_s);
    QCOMPARE(settings.showPaused, true);
    QCOMPARE(settings.overtime, true);
    QCOMPARE(settings.lock, true);
    // What a later start hands over: the given ones alone, as the file would hold them.
    CueOverrides two;
    two.warnSeconds = QList<qint32>{900, 300};
    two.overtime = true;
    using Texts = QList<std::pair<QString, QString>>;
    // The comparison covers order as well: the warning key comes before the overtime key.
    QCOMPARE(two.texts(), (Texts{{QString::fromUtf16(WarnKey), u"15m,5m"_s},
                                 {QString::fromUtf16(OvertimeKey), u"true"_s}}));
    QCOMPARE(none.texts(), Texts());
}

QTEST_APPLESS_MAIN(TestCueSettings)

#include "tst_cuesettings.moc"
