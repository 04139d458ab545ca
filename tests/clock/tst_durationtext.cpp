// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "durationtext.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Checks which texts ReadDuration takes as a duration and how many seconds it makes of them. The
// table covers unit forms such as 1h30m and colon forms such as 1:30:00, first the accepted ones
// and then the refused. The single test runs each row and treats a negative number as a demand for
// refusal, since 0 is a proper result.
class TestDurationText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
};

void TestDurationText::read_data()
{
    QTest::addColumn<QString>("text");
    // -1: not read.
    QTest::addColumn<qint32>("seconds");

    QTest::newRow("minutes") << u"25m"_s << 1500;
    QTest::newRow("hours and minutes") << u"1h30m"_s << 5400;
    // The first unit written may go past 59; only the units after it are held below 60. That is
    // why 90s, 90m and 86399s are read but 1m90s is not.
    QTest::newRow("seconds past a minute") << u"90s"_s << 90;
    QTest::newRow("hours") << u"1h"_s << 3600;
    QTest::newRow("all three units") << u"1h2m3s"_s << 3723;
    QTest::newRow("minutes and seconds") << u"2m30s"_s << 150;
    // A unit in the middle may be left out: 3600 + 5 = 3605.
    QTest::newRow("hours and seconds") << u"1h5s"_s << 3605;
    QTest::newRow("minutes past an hour") << u"90m"_s << 5400;
    QTest::newRow("leading zeros") << u"05m"_s << 300;
    // Leading zeros do not count towards a limit on digits or size.
    QTest::newRow("many leading zeros") << u"0000000000001h"_s << 3600;
    QTest::newRow("h:mm:ss") << u"1:30:00"_s << 5400;
    QTest::newRow("hh:mm:ss") << u"01:30:05"_s << 5405;
    // Two parts are minutes and seconds, never hours and minutes: 45 * 60 = 2700.
    QTest::newRow("mm:ss") << u"45:00"_s << 2700;
    QTest::newRow("m:ss") << u"5:07"_s << 307;
    QTest::newRow("space around") << u" \t25m\n"_s << 1500;
    QTest::newRow("zero seconds") << u"0s"_s << 0;
    QTest::newRow("zero mm:ss") << u"00:00"_s << 0;
    QTest::newRow("longest, colons") << u"23:59:59"_s << MaxDurationSeconds;
    QTest::newRow("longest, units") << u"23h59m59s"_s << MaxDurationSeconds;
    QTest::newRow("longest, in seconds") << u"86399s"_s << MaxDurationSeconds;
    // 1439 * 60 + 59 = 86399, the same longest duration as 23:59:59.
    QTest::newRow("longest, in minutes and seconds") << u"1439m59s"_s << MaxDurationSeconds;

    // 86400 s is the first length past the limit, and it is refused in each form that can write
    // it.
    QTest::newRow("a day, colons") << u"24:00:00"_s << -1;
    QTest::newRow("a day, hours") << u"24h"_s << -1;
    QTest::newRow("a day, minutes") << u"1440m"_s << -1;
    QTest::newRow("a day, seconds") << u"86400s"_s << -1;
    // The number fits no built-in integer type, so it must be refused before it can overflow and
    // pass as a small one.
    QTest::newRow("many digits") << u"9999999999999999999999h"_s << -1;
    QTest::newRow("minutes past 59 after hours") << u"1h70m"_s << -1;
    QTest::newRow("minutes of 60 after hours") << u"1h60m"_s << -1;
    QTest::newRow("seconds past 59 after minutes") << u"1m90s"_s << -1;
    // Writing the hours is what limits the minutes, even when the hours are zero.
    QTest::newRow("minutes past 59 after zero hours") << u"0h90m"_s << -1;
    QTest::newRow("negative") << u"-5m"_s << -1;
    QTest::newRow("plus sign") << u"+5m"_s << -1;
    QTest::newRow("word") << u"abc"_s << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("only space") << u"   "_s << -1;
    // Very long input must simply be refused, both as plain digits and, in the next row, as a unit
    // form repeated 5000 times.
    QTest::newRow("10,000 characters") << QString(10000, u'1') << -1;
    QTest::newRow("10,000 characters of a form") << u"1m"_s.repeated(5000) << -1;
    QTest::newRow("bare number") << u"25"_s << -1;
    QTest::newRow("units out of order") << u"30m1h"_s << -1;
    QTest::newRow("unit twice") << u"5m5m"_s << -1;
    QTest::newRow("unit without number") << u"h"_s << -1;
    QTest::newRow("number after units") << u"1h30"_s << -1;
    QTest::newRow("upper-case unit") << u"25M"_s << -1;
    QTest::newRow("unknown unit") << u"25d"_s << -1;
    QTest::newRow("space inside") << u"1h 30m"_s << -1;
    QTest::newRow("fraction") << u"1.5h"_s << -1;
    // Unicode counts these as digits too, but only ASCII ones are read.
    QTest::newRow("full-width digits") << u"２５m"_s << -1;
    // In colon form the first of two parts is also held below 60; an hour has to be written
    // 1:00:00.
    QTest::newRow("mm:ss with 60 minutes") << u"60:00"_s << -1;
    QTest::newRow("mm:ss with 90 minutes") << u"90:00"_s << -1;
    QTest::newRow("mm:ss with 60 seconds") << u"1:60"_s << -1;
    QTest::newRow("h:mm:ss with 60 minutes") << u"1:60:00"_s << -1;
    QTest::newRow("one-digit seconds") << u"1:5"_s << -1;
    QTest::newRow("three-digit first part") << u"100:00"_s << -1;
    QTest::newRow("three colons") << u"1:00:00:00"_s << -1;
    QTest::newRow("empty part") << u"1::00"_s << -1;
    QTest::newRow("leading colon") << u":30"_s << -1;
    QTest::newRow("trailing colon") << u"1:30:"_s << -1;
    QTest::newRow("colons and units") << u"1:30m"_s << -1;
    QTest::newRow("negative colons") << u"-1:00"_s << -1;
}

void TestDurationText::read()
{
    QFETCH(QString, text);
    QFETCH(qint32, seconds);
    const std::optional<qint32> read = ReadDuration(text);
    // On a wrong acceptance the message shows the number of seconds that was read.
    if (seconds < 0)
        QVERIFY2(!read, qPrintable(u"read as "_s + QString::number(read.value_or(0))));
    else
        QCOMPARE(read, std::optional<qint32>(seconds));
}

QTEST_APPLESS_MAIN(TestDurationText)
#include "tst_durationtext.moc"
