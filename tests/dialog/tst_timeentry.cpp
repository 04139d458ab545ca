// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include <timeentry.h>

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// What OK makes of the boxes' texts, also where no typed text can get: the boxes' checks keep
// every typed value within the limits, so the failure below needs a text the program wrote.
class TestTimeEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okConversion_data();
    void okConversion();
    void foldedInputKeepsThePlace_data();
    void foldedInputKeepsThePlace();
};

void TestTimeEntry::okConversion_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint32>("preset");
    QTest::addColumn<QString>("timeText");

    QTest::newRow("01 30") << u"01"_s << u"30"_s << true << 5400 << u"01:30:00"_s;
    QTest::newRow("empty") << QString() << QString() << true << 0 << u"00:00:00"_s;
    QTest::newRow("negative zero") << u"-0"_s << u"-0"_s << true << 0 << u"00:00:00"_s;
    QTest::newRow("7h 5m") << u"7h"_s << u"5m"_s << true << 25500 << u"07:05:00"_s;
    // The text shows what is counted, also for a fraction left in a box.
    QTest::newRow("half an hour") << u".5"_s << u"00"_s << true << 1800 << u"00:30:00"_s;
    QTest::newRow("half a minute") << u"00"_s << u".5"_s << true << 30 << u"00:00:30"_s;
    QTest::newRow("a minute and a half") << u"00"_s << u"1.5"_s << true << 90 << u"00:01:30"_s;
    QTest::newRow("largest that fits")
            << u"596523"_s << u"14"_s << true << 2147483640 << u"596523:14:00"_s;
    QTest::newRow("beyond 32 bits") << u"1e9"_s << u"00"_s << false << 0 << QString();
    QTest::newRow("infinite") << u"1e999"_s << u"00"_s << false << 0 << QString();
}

void TestTimeEntry::okConversion()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(bool, fits);
    QFETCH(qint32, preset);
    QFETCH(QString, timeText);

    const std::optional<qint32> seconds = PresetFromTexts(hours, minutes);
    QCOMPARE(seconds.has_value(), fits);
    if (!fits)
        return;
    QCOMPARE(*seconds, preset);
    QCOMPARE(TimeTextFromPreset(*seconds), timeText);
}

// The line edit puts its cursor where the folding says: a wrong place would put the next typed
// character before the folded ones.
void TestTimeEntry::foldedInputKeepsThePlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("folded");
    QTest::addColumn<int>("foldedPosition");

    QTest::newRow("ASCII untouched") << u"7h"_s << 1 << u"7h"_s << 1;
    QTest::newRow("full-width, cursor at the end") << u"\uFF11\uFF12"_s << 2 << u"12"_s << 2;
    QTest::newRow("two units before the cursor") << u"\U0001D7CF5"_s << 2 << u"15"_s << 1;
    QTest::newRow("two units after the cursor") << u"5\U0001D7CF"_s << 1 << u"51"_s << 1;
    QTest::newRow("dropped before the cursor") << u"\u00012"_s << 2 << u"2"_s << 1;
    QTest::newRow("dropped after the cursor") << u"2\u0001"_s << 1 << u"2"_s << 1;
    QTest::newRow("lone surrogate kept")
            << QString(QChar(0xD800)) << 1 << QString(QChar(0xD800)) << 1;
    QTest::newRow("superscript is not a decimal digit") << u"\u00B2"_s << 0 << u"\u00B2"_s << 0;
}

void TestTimeEntry::foldedInputKeepsThePlace()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, folded);
    QFETCH(int, foldedPosition);

    int place = position;
    QCOMPARE(FoldedBoxInput(text, &place), folded);
    QCOMPARE(place, foldedPosition);
    // Folding a folded text changes nothing: the line edit validates its result again.
    QCOMPARE(FoldedBoxInput(folded), folded);
}

QTEST_APPLESS_MAIN(TestTimeEntry)
#include "tst_timeentry.moc"
