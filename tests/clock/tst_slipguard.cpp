// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "slipguard.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Action = SlipGuard::Action;

// Checks the guard that, while a count runs and the lock is on, holds a first press and lets the
// same action through on a second one soon after. Each row is a small script of presses with their
// times, played in order on one guard, because the result of a press depends on what the earlier
// ones left waiting.
class TestSlipGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presses_data();
    void presses();
};

void TestSlipGuard::presses_data()
{
    // Presses as "action@ms" ("r" reset, "c" close, "q" request), "-" before one while no count
    // runs, "off"/"on" switching the lock; the result of each press: "y" done, "n" held.
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("results");

    QTest::newRow("off: everything at once") << false << u"r@0 c@10 q@20"_s << u"y y y"_s;
    QTest::newRow("no count running: at once") << true << u"-r@0 -c@10 -q@20"_s << u"y y y"_s;
    QTest::newRow("a second press within the window") << true << u"r@0 r@1500"_s << u"n y"_s;
    // The window includes its end: 2000 ms later still counts, 2001 ms does not.
    QTest::newRow("on the window's edge") << true << u"r@0 r@2000"_s << u"n y"_s;
    // The late press is held but starts a new wait, so the one at 3000, 999 ms after it, is done.
    QTest::newRow("too late: a first press again") << true << u"r@0 r@2001 r@3000"_s << u"n n y"_s;
    QTest::newRow("a done press ends the wait") << true << u"r@0 r@100 r@200"_s << u"n y n"_s;
    // Only one action waits at a time. Each press here replaces the wait of the one before, so
    // r@200 finds c waiting and none gets through.
    QTest::newRow("another action starts its own wait")
            << true << u"r@0 c@100 r@200 c@300"_s << u"n n n n"_s;
    QTest::newRow("close and request the same way")
            << true << u"c@0 c@500 q@1000 q@1100"_s << u"n y n y"_s;
    QTest::newRow("a press with no count drops the wait")
            << true << u"r@0 -r@100 r@200"_s << u"n y n"_s;
    // Setting the lock on again drops the wait even though it was on already.
    QTest::newRow("switching drops the wait") << true << u"r@0 on r@100"_s << u"n n"_s;
    QTest::newRow("a clock that goes back is not a second press")
            << true << u"r@5000 r@4000"_s << u"n n"_s;
}

void TestSlipGuard::presses()
{
    QFETCH(bool, on);
    QFETCH(QString, presses);
    QFETCH(QString, results);

    SlipGuard guard;
    guard.setOn(on);
    QStringList seen;
    // Taken by value, as the leading minus is cut off below.
    for (QString press : presses.split(u' ')) {
        if (press == u"on" || press == u"off") {
            guard.setOn(press == u"on");
            // A switch of the lock is not a press and adds no result.
            continue;
        }
        const bool counting = !press.startsWith(u'-');
        if (!counting)
            press.remove(0, 1);
        const Action action = press[0] == u'r'   ? Action::Reset
                              : press[0] == u'c' ? Action::Close
                                                 : Action::Request;
        // With the minus gone, the action letter and the @ fill the first two places and the time
        // follows.
        const qint64 at = press.mid(2).toLongLong();
        const bool done = guard.allow(action, counting, at);
        seen << (done ? u"y"_s : u"n"_s);
        // Held, it waits for its second press; done, nothing waits.
        QCOMPARE(guard.waiting(at).has_value(), !done);
    }
    QCOMPARE(seen.join(u' '), results);
}

QTEST_APPLESS_MAIN(TestSlipGuard)

#include "tst_slipguard.moc"
