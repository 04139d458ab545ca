// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "ticktimer.h"

#include <QPointer>
#include <QTest>
#include <QThread>

#include <numeric>
#include <utility>

namespace {

constexpr qint64 Millisecond = 1'000'000;

// Its clock stands still until the test moves it: a stall or a suspend of any length takes no
// time. The wake-ups still come from the real timer, a real interval apart.
class SteppedTimer : public TickTimer
{
public:
    qint64 clock = 0;

protected:
    qint64 now() const override { return clock; }
};

// Counts the timer's wake-ups, owed ticks or not: a test that expects no tick waits for
// wake-ups to pass instead of for a fixed time.
class WakeUps : public QObject
{
public:
    explicit WakeUps(TickTimer &timer) { timer.findChild<QObject *>()->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::Timer)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Each timeout's tick count, in order.
class Deliveries : public QList<qint64>
{
public:
    explicit Deliveries(TickTimer &timer)
    {
        QObject::connect(&timer, &TickTimer::timeout, &timer,
                         [this](qint64 ticks) { append(ticks); });
    }
    qint64 total() const { return std::accumulate(cbegin(), cend(), qint64(0)); }
};

} // namespace

class TestTickTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksComeInStepAndNeverEarly();
    void lateTickDoesNotDelayTheNext();
    void stalledLoopGetsEveryOwedTickAtOnce();
    void owedTicksComeAtOnceAndKeepTheSchedule_data();
    void owedTicksComeAtOnceAndKeepTheSchedule();
    void switchingOffInATickDropsTheRest();
    void deletingInATickEndsTheDelivery();
};

void TestTickTimer::ticksComeInStepAndNeverEarly()
{
    const qint64 interval = 50 * Millisecond;
    TickTimer timer;
    timer.setInterval(50);
    // When each timeout arrived, and how many ticks had come by then.
    QList<std::pair<qint64, qint64>> arrivals;
    qint64 delivered = 0;
    connect(&timer, &TickTimer::timeout, this, [&](qint64 ticks) {
        delivered += ticks;
        arrivals.append({TickTimer::bootTime(), delivered});
    });
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(arrivals.size() >= 3, 5000);
    timer.setEnabled(false);

    // Tick k is due at start + k intervals; none may come before, late ones come together.
    for (const auto &[arrival, ticks] : std::as_const(arrivals)) {
        const qint64 since = arrival - timer.startTime();
        QVERIFY2(
                since >= ticks * interval,
                qPrintable(QStringLiteral("tick %1 at %2 ms").arg(ticks).arg(since / Millisecond)));
    }
}

void TestTickTimer::lateTickDoesNotDelayTheNext()
{
    const qint64 interval = 400 * Millisecond;
    TickTimer timer;
    timer.setInterval(400);
    QList<qint64> arrivals;
    Deliveries deliveries(timer);
    connect(&timer, &TickTimer::timeout, this, [&] {
        arrivals.append(TickTimer::bootTime());
        // The first tick's work runs three quarters into the next interval.
        if (arrivals.size() == 1)
            QThread::msleep(300);
        else
            timer.setEnabled(false);
    });
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(arrivals.size() >= 2, 5000);

    // Due at two intervals; an interval after the late end of the first would be 2.75. The
    // bound lies half-way, far above what a loaded machine adds to a wake-up.
    QCOMPARE(deliveries, (QList<qint64>{1, 1}));
    const qint64 second = arrivals[1] - timer.startTime();
    QVERIFY2(second >= 2 * interval && second < 2 * interval + interval * 3 / 8,
             qPrintable(QString::number(second / Millisecond)));
}

void TestTickTimer::stalledLoopGetsEveryOwedTickAtOnce()
{
    const qint64 interval = 50 * Millisecond;
    TickTimer timer;
    timer.setInterval(50);
    Deliveries deliveries(timer);
    timer.setEnabled(true);

    QThread::msleep(230);
    const qint64 owedBefore = (TickTimer::bootTime() - timer.startTime()) / interval;
    QVERIFY(owedBefore >= 4);
    QTRY_VERIFY(!deliveries.isEmpty());
    // The stall's ticks, counted after it ended, in the first timeout.
    QVERIFY2(deliveries.front() >= owedBefore,
             qPrintable(QStringLiteral("%1 < %2").arg(deliveries.front()).arg(owedBefore)));
    // And never one that was not due yet.
    const qint64 owedAfter = (TickTimer::bootTime() - timer.startTime()) / interval;
    QVERIFY2(deliveries.total() <= owedAfter,
             qPrintable(QStringLiteral("%1 > %2").arg(deliveries.total()).arg(owedAfter)));
}

void TestTickTimer::owedTicksComeAtOnceAndKeepTheSchedule_data()
{
    QTest::addColumn<double>("late");
    QTest::addColumn<int>("owed");

    QTest::newRow("a tick late") << 1.3 << 1;
    QTest::newRow("event loop stalled") << 3.5 << 3;
    QTest::newRow("exactly on a due time") << 2.0 << 2;
    QTest::newRow("suspended") << 600.2 << 600;
    QTest::newRow("a day suspended") << 86400.5 << 86400;
}

void TestTickTimer::owedTicksComeAtOnceAndKeepTheSchedule()
{
    QFETCH(double, late);
    QFETCH(int, owed);
    const qint64 interval = 20 * Millisecond;
    SteppedTimer timer;
    timer.setInterval(20);
    Deliveries deliveries(timer);
    WakeUps wakeUps(timer);
    timer.clock = 1000 * Millisecond;
    timer.setEnabled(true);
    QCOMPARE(timer.startTime(), timer.clock);

    timer.clock += static_cast<qint64>(late * interval);
    QTRY_VERIFY(!deliveries.isEmpty());
    QCOMPARE(deliveries, QList<qint64>{owed});
    // The next tick is due on the old schedule, not an interval after the late one.
    timer.clock = timer.startTime() + (owed + 1) * interval;
    QTRY_COMPARE(deliveries.size(), 2);
    // With the clock standing still, later wake-ups find nothing owed.
    const int seen = wakeUps.count;
    QTRY_VERIFY(wakeUps.count >= seen + 2);
    QCOMPARE(deliveries, (QList<qint64>{owed, 1}));
}

void TestTickTimer::switchingOffInATickDropsTheRest()
{
    const qint64 interval = 20 * Millisecond;
    SteppedTimer timer;
    timer.setInterval(20);
    Deliveries deliveries(timer);
    WakeUps wakeUps(timer);
    connect(&timer, &TickTimer::timeout, this, [&] {
        if (deliveries.size() == 1)
            timer.setEnabled(false);
    });
    timer.setEnabled(true);
    timer.clock += 5 * interval + interval / 2;
    QTRY_VERIFY(!deliveries.isEmpty());
    QVERIFY(!timer.isEnabled());

    // Switched on again: a fresh interval, whatever was owed before.
    timer.setEnabled(true);
    timer.clock += interval / 2;
    const int seen = wakeUps.count;
    QTRY_VERIFY(wakeUps.count >= seen + 2);
    QCOMPARE(deliveries, QList<qint64>{5});
    timer.clock += interval / 2;
    QTRY_COMPARE(deliveries.size(), 2);
    QCOMPARE(deliveries, (QList<qint64>{5, 1}));
}

void TestTickTimer::deletingInATickEndsTheDelivery()
{
    auto *timer = new SteppedTimer;
    QPointer<TickTimer> watch(timer);
    timer->setInterval(20);
    QList<qint64> deliveries;
    connect(timer, &TickTimer::timeout, this, [&](qint64 ticks) {
        deliveries.append(ticks);
        delete timer;
    });
    timer->setEnabled(true);
    timer->clock += 100 * Millisecond;
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(deliveries, QList<qint64>{5});
}

QTEST_GUILESS_MAIN(TestTickTimer)
#include "tst_ticktimer.moc"
