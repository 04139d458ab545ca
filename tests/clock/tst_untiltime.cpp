// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "untiltime.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Checks the two steps of counting to a time of day: ReadClockTime turns text into a time, and
// TimeUntil finds the next moment the clock shows it, with the seconds left and whether that falls
// tomorrow. The rows for the second step use real time zones, because on nights when the clocks
// change the seconds left differ from the plain difference between the two clock times.
class TestUntilTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readClockTime_data();
    void readClockTime();
    void timeUntil_data();
    void timeUntil();
};

void TestUntilTime::readClockTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");

    QTest::newRow("hh:mm") << u"15:30"_s << QTime(15, 30);
    QTest::newRow("hh:mm:ss") << u"15:30:00"_s << QTime(15, 30);
    QTest::newRow("one-digit hour") << u"9:05"_s << QTime(9, 5);
    QTest::newRow("space around") << u" 09:05:07 "_s << QTime(9, 5, 7);
    QTest::newRow("midnight") << u"0:00"_s << QTime(0, 0);
    QTest::newRow("last second") << u"23:59:59"_s << QTime(23, 59, 59);
    // An invalid QTime marks text that must be refused.
    QTest::newRow("hour 24") << u"24:00"_s << QTime();
    QTest::newRow("minute 60") << u"12:60"_s << QTime();
    QTest::newRow("one-digit minute") << u"12:5"_s << QTime();
    QTest::newRow("three-digit hour") << u"012:00"_s << QTime();
    QTest::newRow("hour only") << u"15"_s << QTime();
    QTest::newRow("four parts") << u"1:00:00:00"_s << QTime();
    QTest::newRow("sign") << u"+1:00"_s << QTime();
    QTest::newRow("am/pm") << u"3:30pm"_s << QTime();
    // Digits of other scripts are refused, although the text has the shape of 15:30.
    QTest::newRow("non-ASCII digits") << u"١٥:٣٠"_s << QTime();
    QTest::newRow("empty") << QString() << QTime();
}

void TestUntilTime::readClockTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const std::optional<QTime> read = ReadClockTime(text);
    // Falling back to an invalid time is clear even for midnight, since QTime(0, 0) is valid and
    // not equal to QTime().
    QCOMPARE(read.value_or(QTime()), time);
}

void TestUntilTime::timeUntil_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("tomorrow");
    QTest::addColumn<QString>("end");

    const QByteArray berlin = "Europe/Berlin";
    const QTimeZone zone(berlin);
    // Builds a moment in the Berlin zone; the milliseconds matter only to the row about rounding.
    const auto at = [&zone](int y, int mo, int d, int h, int mi, int s, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), zone);
    };
    QTest::newRow("later today") << berlin << at(2026, 12, 19, 14, 5, 0) << QTime(15, 30) << 5100LL
                                 << false << u"2026-12-19T15:30:00"_s;
    // A part of a second left is a whole second: the count never ends early.
    QTest::newRow("a part of a second rounds up")
            << berlin << at(2026, 12, 19, 15, 29, 59, 400) << QTime(15, 30) << 1LL << false
            << u"2026-12-19T15:30:00"_s;
    // One minute too late, so the count is a day less that minute: 86400 - 60 = 86340.
    QTest::newRow("passed: tomorrow") << berlin << at(2026, 12, 19, 15, 31, 0) << QTime(15, 30)
                                      << 86340LL << true << u"2026-12-20T15:30:00"_s;
    // The very moment counts as passed and gives a full day, never a count of zero.
    QTest::newRow("now: tomorrow") << berlin << at(2026, 12, 19, 15, 30, 0) << QTime(15, 30)
                                   << 86400LL << true << u"2026-12-20T15:30:00"_s;
    QTest::newRow("across midnight") << berlin << at(2026, 12, 31, 23, 50, 0) << QTime(0, 10)
                                     << 1200LL << true << u"2027-01-01T00:10:00"_s;
    // The clocks go forward at 02:00 on 29 March 2026 and back at 03:00 on 25 October 2026.
    QTest::newRow("across a spring-forward night")
            << berlin << at(2026, 3, 28, 23, 0, 0) << QTime(7, 0) << 7 * 3600LL << true
            << u"2026-03-29T07:00:00"_s;
    // From 23:00 to 07:00 the clock shows eight hours, but the hour from 02:00 to 03:00 runs
    // twice, which makes nine.
    QTest::newRow("across a fall-back night") << berlin << at(2026, 10, 24, 23, 0, 0) << QTime(7, 0)
                                              << 9 * 3600LL << true << u"2026-10-25T07:00:00"_s;
    // 02:30 does not exist that night. The count runs the 90 minutes from 01:00 that it would have
    // taken, and by then the clock shows 03:30.
    QTest::newRow("a time the clocks skip") << berlin << at(2026, 3, 29, 1, 0, 0) << QTime(2, 30)
                                            << 5400LL << false << u"2026-03-29T03:30:00"_s;
    // The first 02:30 comes 90 minutes after 01:00; the second would make it 9000 s.
    QTest::newRow("a time that comes twice, the first one")
            << berlin << at(2026, 10, 25, 1, 0, 0) << QTime(2, 30) << 5400LL << false
            << u"2026-10-25T02:30:00"_s;
    const QByteArray newYork = "America/New_York";
    // New York goes forward on 8 March 2026, three weeks before Berlin, so ten hours on the clock
    // are nine in fact. The change has to come from the zone of the given moment.
    QTest::newRow("another zone's clock")
            << newYork << QDateTime(QDate(2026, 3, 7), QTime(23, 0), QTimeZone(newYork))
            << QTime(9, 0) << 9 * 3600LL << true << u"2026-03-08T09:00:00"_s;
}

void TestUntilTime::timeUntil()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QTime, time);
    QFETCH(qint64, seconds);
    QFETCH(bool, tomorrow);
    QFETCH(QString, end);

    // Without data for the zone the results below would mean nothing, so the row stops here with
    // the zone's name.
    QVERIFY2(QTimeZone(zone).isValid(), zone.constData());
    const UntilTime until = TimeUntil(now, time);
    QCOMPARE(until.seconds, seconds);
    QCOMPARE(until.tomorrow, tomorrow);
    // The first 19 characters are the date and time to the second; what follows, such as the
    // offset, is cut, and the zone is compared on its own.
    QCOMPARE(until.end.toString(Qt::ISODate).left(19), end);
    QCOMPARE(until.end.timeZone(), QTimeZone(zone));
}

QTEST_APPLESS_MAIN(TestUntilTime)

#include "tst_untiltime.moc"
