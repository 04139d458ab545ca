// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakerule.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row feeds the rule the state changes the window reports, in the order the countdown makes
// them, and lists every change of awake() that the callback saw.
class TestDisplayAwakeRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changes_data();
    void changes();
    void withoutCallback();
};

// The expected lists fit one condition: awake while counting, or while the alarm is on and time-up
// is shown, until close() ends it for good. Only changes are listed, so a report that leaves the
// condition as it was adds no entry.
void TestDisplayAwakeRule::changes_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("changes");

    // At time-up the countdown stops the timer, shows time-up, then switches the alarm on.
    const QStringList timeUp{u"counting off"_s, u"time-up shown"_s, u"alarm on"_s};

    QTest::newRow("nothing happens") << QStringList() << QStringList();
    QTest::newRow("start, pause") << QStringList{u"counting on"_s, u"counting off"_s}
                                  << QStringList{u"awake"_s, u"asleep"_s};
    QTest::newRow("a repeated report changes nothing")
            << QStringList{u"counting on"_s, u"counting on"_s, u"counting off"_s, u"counting off"_s}
            << QStringList{u"awake"_s, u"asleep"_s};
    // The timer stops before the alarm comes on, so a short asleep between the two awakes is
    // expected. Alarm off already ends the second one, and hiding time-up then changes nothing.
    QTest::newRow("start, time-up, silenced")
            << (QStringList{u"counting on"_s} + timeUp
                + QStringList{u"alarm off"_s, u"time-up hidden"_s})
            << QStringList{u"awake"_s, u"asleep"_s, u"awake"_s, u"asleep"_s};
    // With the alarm still on, hiding time-up alone must let the display sleep.
    QTest::newRow("time-up, then the reset button: the alarm stays on, unseen")
            << (QStringList{u"counting on"_s} + timeUp + QStringList{u"time-up hidden"_s})
            << QStringList{u"awake"_s, u"asleep"_s, u"awake"_s, u"asleep"_s};
    // The new start comes before time-up is hidden, so the rule stays awake across the handover.
    // The pause then ends it, as an alarm without time-up on show does not count.
    QTest::newRow("time-up, a new start, then a pause with the alarm still on")
            << (QStringList{u"counting on"_s} + timeUp
                + QStringList{u"counting on"_s, u"time-up hidden"_s, u"counting off"_s})
            << QStringList{u"awake"_s, u"asleep"_s, u"awake"_s, u"asleep"_s};
    // Time-up on show is not enough by itself; without the alarm the display stays free to sleep.
    QTest::newRow("time-up without a sound file: the alarm never comes on")
            << QStringList{u"counting on"_s, u"counting off"_s, u"time-up shown"_s}
            << QStringList{u"awake"_s, u"asleep"_s};
    // Closing gives one last asleep, and reports that arrive later must not wake the display
    // again.
    QTest::newRow("close while counting, and nothing after it")
            << QStringList{u"counting on"_s, u"close"_s, u"counting on"_s, u"alarm on"_s,
                           u"time-up shown"_s}
            << QStringList{u"awake"_s, u"asleep"_s};
    QTest::newRow("close while the alarm sounds")
            << (QStringList{u"counting on"_s} + timeUp + QStringList{u"close"_s})
            << QStringList{u"awake"_s, u"asleep"_s, u"awake"_s, u"asleep"_s};
    QTest::newRow("close when not awake") << QStringList{u"close"_s} << QStringList();
}

void TestDisplayAwakeRule::changes()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, changes);

    QStringList seen;
    // The list is declared before the rule, so it outlives the callback that writes to it.
    DisplayAwakeRule rule([&seen](bool awake) { seen << (awake ? u"awake"_s : u"asleep"_s); });
    for (const QString &event : events) {
        // The last word of the event gives the flag: on or shown is true, off or hidden false. A
        // misspelt event ends in QFAIL below and cannot pass unnoticed.
        if (event == u"counting on" || event == u"counting off")
            rule.setCounting(event.endsWith(u"on"));
        else if (event == u"alarm on" || event == u"alarm off")
            rule.setAlarm(event.endsWith(u"on"));
        else if (event == u"time-up shown" || event == u"time-up hidden")
            rule.setTimeUpShown(event.endsWith(u"shown"));
        else if (event == u"close")
            rule.close();
        else
            QFAIL(qPrintable(u"unknown event "_s + event));
        // The value read back is the last one the callback was given.
        QCOMPARE(rule.awake(), !seen.isEmpty() && seen.last() == u"awake");
    }
    QCOMPARE(seen, changes);
}

// A rule built without a callback must still keep its state, and close() must clear awake()
// although counting was never reported as stopped.
void TestDisplayAwakeRule::withoutCallback()
{
    DisplayAwakeRule rule;
    rule.setCounting(true);
    QVERIFY(rule.awake());
    rule.close();
    QVERIFY(!rule.awake());
}

QTEST_GUILESS_MAIN(TestDisplayAwakeRule)
#include "tst_displayawakerule.moc"
