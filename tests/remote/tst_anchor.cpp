// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "anchor.h"

#include <QJsonDocument>
#include <QTest>

// Checks what an Anchor shows at a given moment, when that next changes, and which JSON it
// accepts. Moments are in milliseconds and counts in whole seconds; an anchor is written as at,
// remaining, running, countingUp, over. The tables set moments on and beside the second
// boundaries, with overtime allowed or not. The JSON tests send one anchor through text and back,
// then break a good object in one way per row.
class TestAnchor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAt_data();
    void readAt();
    void nextChange_data();
    void nextChange();
    void jsonRoundTrip();
    void fromJsonRefuses_data();
    void fromJsonRefuses();
};

using Reading = Anchor::Reading;

void TestAnchor::readAt_data()
{
    QTest::addColumn<Anchor>("anchor");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<bool>("overtime");
    QTest::addColumn<Reading>("expected");

    const Anchor running{10'000, 5, true, false, 0};
    // A moment before the anchor shows the full count, not more: one second early still reads 5.
    QTest::newRow("before at") << running << qint64(9'000) << false << Reading{5, false, 0};
    QTest::newRow("at") << running << qint64(10'000) << false << Reading{5, false, 0};
    // Only whole seconds elapsed count: 999 ms leave 5, 1000 ms leave 4.
    QTest::newRow("just before a second")
            << running << qint64(10'999) << false << Reading{5, false, 0};
    QTest::newRow("on the second") << running << qint64(11'000) << false << Reading{4, false, 0};
    QTest::newRow("last second") << running << qint64(14'999) << false << Reading{1, false, 0};
    QTest::newRow("end") << running << qint64(15'000) << false << Reading{0, false, 0};
    QTest::newRow("long after, no overtime")
            << running << qint64(90'000) << false << Reading{0, false, 0};
    QTest::newRow("end, overtime") << running << qint64(15'000) << true << Reading{0, true, 0};
    // 7,500 ms are seven whole seconds; five use up the count and two are over.
    QTest::newRow("over by two") << running << qint64(17'500) << true << Reading{0, true, 2};
    QTest::newRow("stopped") << Anchor{10'000, 5, false, false, 0} << qint64(99'000) << false
                             << Reading{5, false, 0};
    // The seconds since the anchor add to those already over: 3 + 7 = 10. Stopped, as in the next
    // row, it stays at 7.
    QTest::newRow("counting up on")
            << Anchor{10'000, 0, true, true, 7} << qint64(13'000) << true << Reading{0, true, 10};
    QTest::newRow("counting up, stopped")
            << Anchor{10'000, 0, false, true, 7} << qint64(13'000) << true << Reading{0, true, 7};
}

void TestAnchor::readAt()
{
    QFETCH(Anchor, anchor);
    QFETCH(qint64, t);
    QFETCH(bool, overtime);
    QFETCH(Reading, expected);
    const Reading got = anchor.readAt(t, overtime);
    QCOMPARE(got.remaining, expected.remaining);
    QCOMPARE(got.countingUp, expected.countingUp);
    QCOMPARE(got.over, expected.over);
}

void TestAnchor::nextChange_data()
{
    QTest::addColumn<Anchor>("anchor");
    QTest::addColumn<qint64>("t");
    QTest::addColumn<bool>("overtime");
    QTest::addColumn<qint64>("expected"); // -1: none

    const Anchor running{10'000, 2, true, false, 0};
    // The answer is not 10,000, because reaching the anchor's own moment changes nothing: the
    // count reads 2 until 11,000.
    QTest::newRow("before at") << running << qint64(9'500) << false << qint64(11'000);
    QTest::newRow("at") << running << qint64(10'000) << false << qint64(11'000);
    // The change must lie strictly after t; returning t itself would leave a caller that waits for
    // the next change stuck at the same moment.
    QTest::newRow("on a change") << running << qint64(11'000) << false << qint64(12'000);
    QTest::newRow("at the end") << running << qint64(12'000) << false << qint64(-1);
    // The count reaches 0 at 12,000, and with overtime the seconds over go from 0 to 1 at 13,000.
    QTest::newRow("at the end, overtime") << running << qint64(12'000) << true << qint64(13'000);
    QTest::newRow("stopped") << Anchor{10'000, 2, false, false, 0} << qint64(10'000) << false
                             << qint64(-1);
}

void TestAnchor::nextChange()
{
    QFETCH(Anchor, anchor);
    QFETCH(qint64, t);
    QFETCH(bool, overtime);
    QFETCH(qint64, expected);
    QCOMPARE(anchor.nextChangeAfter(t, overtime).value_or(-1), expected);
}

void TestAnchor::jsonRoundTrip()
{
    // A moment past 2^32 ms (49 days of uptime) must survive the double of JSON.
    const Anchor anchor{(qint64(1) << 40) + 7, 86'399, true, true, 12};
    // Goes through text, not just the object, so writing and parsing the number 1,099,511,627,783
    // are tested as well.
    const QByteArray text = QJsonDocument(anchor.toJson()).toJson(QJsonDocument::Compact);
    // A refused anchor comes back as an empty optional, which also fails this comparison.
    QCOMPARE(Anchor::fromJson(QJsonDocument::fromJson(text).object()), anchor);
}

void TestAnchor::fromJsonRefuses_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray good = R"("at":1000,"remaining":5,"running":true,"countingUp":false,"over":0)";
    QTest::newRow("good") << QByteArray("{" + good + "}");
    QTest::newRow("missing over") << QByteArray(
            R"({"at":1000,"remaining":5,"running":true,"countingUp":false})");
    QTest::newRow("negative at") << QByteArray(
            R"({"at":-1,"remaining":5,"running":true,"countingUp":false,"over":0})");
    QTest::newRow("fraction") << QByteArray(
            R"({"at":1000,"remaining":5.5,"running":true,"countingUp":false,"over":0})");
    // 86,400 is the first value too large; the round trip above uses 86,399, which must be
    // accepted.
    QTest::newRow("a day") << QByteArray(
            R"({"at":1000,"remaining":86400,"running":true,"countingUp":false,"over":0})");
    QTest::newRow("string") << QByteArray(
            R"({"at":"1000","remaining":5,"running":true,"countingUp":false,"over":0})");
    QTest::newRow("number for bool")
            << QByteArray(R"({"at":1000,"remaining":5,"running":1,"countingUp":false,"over":0})");
    // As a double 1e300 is a whole number, so a check for fractions alone would let it through,
    // and it does not fit a qint64.
    QTest::newRow("beyond 2^53") << QByteArray(
            R"({"at":1e300,"remaining":5,"running":true,"countingUp":false,"over":0})");
}

void TestAnchor::fromJsonRefuses()
{
    QFETCH(QByteArray, json);
    const auto anchor = Anchor::fromJson(QJsonDocument::fromJson(json).object());
    // The row's name decides what is expected: a row called anything but "good" must be refused,
    // so renaming that row breaks the test.
    QCOMPARE(anchor.has_value(), QByteArray(QTest::currentDataTag()) == "good");
}

QTEST_APPLESS_MAIN(TestAnchor)
#include "tst_anchor.moc"
