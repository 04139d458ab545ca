#include "ticktimer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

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

} // namespace

class TestTickTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticksComeInStepAndNeverEarly();
    void lateTickDoesNotDelayTheNext();
    void stalledLoopGetsEveryOwedTick();
    void owedTicksComeAtOnceAndKeepTheSchedule_data();
    void owedTicksComeAtOnceAndKeepTheSchedule();
    void switchingOffInATickDropsTheRest();
    void deletingInATickEndsTheDelivery();
};

void TestTickTimer::ticksComeInStepAndNeverEarly()
{
    TickTimer timer;
    timer.setInterval(50);
    QList<qint64> arrivals;
    connect(&timer, &TickTimer::timeout, this,
            [&arrivals] { arrivals.append(TickTimer::bootTime()); });
    timer.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 3, 5000);
    timer.setEnabled(false);

    for (qsizetype k = 0; k < arrivals.size(); ++k) {
        const qint64 due = timer.startTime() + (k + 1) * 50 * Millisecond;
        QVERIFY2(arrivals[k] >= due, qPrintable(QString::number(arrivals[k] - due)));
    }
}

void TestTickTimer::lateTickDoesNotDelayTheNext()
{
    const qint64 interval = 200 * Millisecond;
    TickTimer timer;
    timer.setInterval(200);
    QList<qint64> arrivals;
    connect(&timer, &TickTimer::timeout, this, [&arrivals] {
        arrivals.append(TickTimer::bootTime());
        // The first tick's work runs three quarters into the next interval.
        if (arrivals.size() == 1)
            QThread::msleep(150);
    });
    timer.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(arrivals.size(), 2, 5000);
    timer.setEnabled(false);

    // Due at two intervals; an interval after the late end of the first would be 2.75.
    const qint64 second = arrivals[1] - timer.startTime();
    QVERIFY2(second >= 2 * interval && second < 2 * interval + interval * 3 / 8,
             qPrintable(QString::number(second / Millisecond)));
}

void TestTickTimer::stalledLoopGetsEveryOwedTick()
{
    TickTimer timer;
    timer.setInterval(50);
    QSignalSpy ticks(&timer, &TickTimer::timeout);
    timer.setEnabled(true);
    const qint64 interval = 50 * Millisecond;

    QThread::msleep(230);
    const qint64 owedBefore = (TickTimer::bootTime() - timer.startTime()) / interval;
    QTRY_VERIFY(ticks.count() >= owedBefore);
    const qint64 owedAfter = (TickTimer::bootTime() - timer.startTime()) / interval;
    // Exactly one per interval gone by, counted right at the end of the stall.
    QVERIFY(owedBefore >= 4);
    QVERIFY2(ticks.count() <= owedAfter,
             qPrintable(QStringLiteral("%1 > %2").arg(ticks.count()).arg(owedAfter)));
}

void TestTickTimer::owedTicksComeAtOnceAndKeepTheSchedule_data()
{
    QTest::addColumn<double>("late");
    QTest::addColumn<int>("owed");

    QTest::newRow("a tick late") << 1.3 << 1;
    QTest::newRow("event loop stalled") << 3.5 << 3;
    QTest::newRow("exactly on a due time") << 2.0 << 2;
    QTest::newRow("suspended") << 600.2 << 600;
}

void TestTickTimer::owedTicksComeAtOnceAndKeepTheSchedule()
{
    QFETCH(double, late);
    QFETCH(int, owed);
    const qint64 interval = 20 * Millisecond;
    SteppedTimer timer;
    timer.setInterval(20);
    QSignalSpy ticks(&timer, &TickTimer::timeout);
    timer.clock = 1000 * Millisecond;
    timer.setEnabled(true);
    QCOMPARE(timer.startTime(), timer.clock);

    timer.clock += static_cast<qint64>(late * interval);
    QTRY_COMPARE(ticks.count(), owed);
    // The next tick is due on the old schedule, not an interval after the late one.
    timer.clock = timer.startTime() + (owed + 1) * interval;
    QTRY_COMPARE(ticks.count(), owed + 1);
    QTest::qWait(60);
    QCOMPARE(ticks.count(), owed + 1);
}

void TestTickTimer::switchingOffInATickDropsTheRest()
{
    const qint64 interval = 20 * Millisecond;
    SteppedTimer timer;
    timer.setInterval(20);
    int count = 0;
    connect(&timer, &TickTimer::timeout, this, [&] {
        if (++count == 2)
            timer.setEnabled(false);
    });
    timer.setEnabled(true);
    timer.clock += 5 * interval + interval / 2;
    QTRY_COMPARE(count, 2);
    QTest::qWait(80);
    QCOMPARE(count, 2);

    // Switched on again: a fresh interval, whatever was owed before.
    timer.setEnabled(true);
    timer.clock += interval / 2;
    QTest::qWait(80);
    QCOMPARE(count, 2);
    timer.clock += interval / 2;
    QTRY_COMPARE(count, 3);
}

void TestTickTimer::deletingInATickEndsTheDelivery()
{
    auto *timer = new SteppedTimer;
    QPointer<TickTimer> watch(timer);
    timer->setInterval(20);
    int count = 0;
    connect(timer, &TickTimer::timeout, this, [&] {
        ++count;
        delete timer;
    });
    timer->setEnabled(true);
    timer->clock += 100 * Millisecond;
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(count, 1);
}

QTEST_GUILESS_MAIN(TestTickTimer)
#include "tst_ticktimer.moc"
