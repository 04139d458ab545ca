// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "../remote/fakecontroller.h"
#include "alarm.h"
#include "follower.h"
#include "form1.h"

#include <gdiplus2.h>
#include <globals.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A timer may come this much early for its moment (the follower's own allowance).
constexpr double EarlyMs = 1;

} // namespace

class TestFollower : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_soundDir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_soundDir.isValid());
        SetAlarmDirectory(m_soundDir.path());
    }
    void cleanup() { TerminateGDIPlus(); }
    void secondsAtTheControllers();
    void anchorAhead();
    void commands_data();
    void commands();
};

// Each second changes at the controller's second, not before it.
void TestFollower::secondsAtTheControllers()
{
    FakeController controller;
    controller.anchor = Anchor{qint64(FakeController::now()) - 300, 100, true, false, 0};
    Form1 window;
    Follower follower(window, controller.url(false));
    follower.start();
    QTRY_COMPARE(window.Label1().caption(), u"00:01:40"_s);
    QVERIFY(window.clock().TimerEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(window.Label1().caption(), u"00:01:39"_s, 3000);
    QVERIFY(follower.link().controllerNow() >= double(controller.anchor.at) + 1000 - EarlyMs);
    // The window's own tick timer stays off: the seconds are the controller's.
    QVERIFY(!window.Timer1()->isEnabled());
}

// A reset stamped ahead is shown at its moment, not when it comes.
void TestFollower::anchorAhead()
{
    FakeController controller;
    controller.anchor = Anchor{qint64(FakeController::now()), 100, false, false, 0};
    Form1 window;
    Follower follower(window, controller.url(false));
    follower.start();
    QTRY_COMPARE(window.Label1().caption(), u"00:01:40"_s);
    controller.anchor = Anchor{qint64(FakeController::now()) + 400, 300, false, false, 0};
    controller.broadcast();
    QDeadlineTimer deadline(3000);
    while (window.Label1().caption() == u"00:01:40"_s && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCOMPARE(window.Label1().caption(), u"00:05:00"_s);
    QVERIFY2(follower.link().controllerNow() >= double(controller.anchor.at) - EarlyMs,
             qPrintable(QString::number(follower.link().controllerNow() - controller.anchor.at)));
}

void TestFollower::commands_data()
{
    QTest::addColumn<bool>("token");
    QTest::newRow("with the token") << true;
    QTest::newRow("without") << false;
}

// The buttons and keys act on the controller with the token, and on nothing without it.
void TestFollower::commands()
{
    QFETCH(bool, token);
    FakeController controller;
    controller.anchor = Anchor{qint64(FakeController::now()), 100, false, false, 0};
    Form1 window;
    Follower follower(window, controller.url(token));
    follower.start();
    QTRY_VERIFY(follower.link().isConnected() && follower.link().synced());
    QTRY_COMPARE(follower.link().control(), token);
    window.button(3)->PerformClick();
    window.button(2)->PerformClick();
    QTest::keyClick(&window, Qt::Key_Plus);
    // Whatever was sent comes before the next ping.
    const int pings = controller.pings;
    QTRY_VERIFY_WITH_TIMEOUT(controller.pings > pings, 3000);
    QStringList done;
    for (const QJsonObject &command : std::as_const(controller.commands))
        done << command.value("do"_L1).toString();
    QCOMPARE(done, token ? QStringList({u"toggle"_s, u"reset"_s, u"adjust"_s}) : QStringList());
    // The window's own count did not move.
    QCOMPARE(window.Label1().caption(), u"00:01:40"_s);
    QVERIFY(!window.clock().TimerEnabled());
}

QTEST_MAIN(TestFollower)
#include "tst_follower.moc"
