// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "schedulinghint.h"
#include "ticktimer.h"

#include <QTest>
#include <QThread>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Runs work on a thread of its own and waits for it.
void onNewThread(const std::function<void()> &work)
{
    std::thread thread(work);
    thread.join();
}

} // namespace

class TestSchedulingHint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tickTimerHintsItsOwnThread();
    void threadsStartedLaterGetTheDefault();
    void keepsPolicyAndNice_data();
    void keepsPolicyAndNice();

private:
    qint64 m_defaultSlice = 0;
};

void TestSchedulingHint::initTestCase()
{
    m_defaultSlice = SchedulingHint::currentSlice();
    if (m_defaultSlice == 0)
        QSKIP("the scheduler reports no time slice here");
    if (m_defaultSlice == SchedulingHint::TickSliceNs)
        QSKIP("the default slice is the one the hint asks for: nothing to tell apart");
}

// The tick timer's thread takes the hint, and no other thread does: the one that made the
// worker, nor the process as a whole.
void TestSchedulingHint::tickTimerHintsItsOwnThread()
{
    qint64 workerSlice = 0;
    std::unique_ptr<QThread> worker(QThread::create([&workerSlice] {
        const TickTimer timer;
        workerSlice = SchedulingHint::currentSlice();
    }));
    worker->start();
    QVERIFY(worker->wait(QDeadlineTimer(30000)));
    QCOMPARE(workerSlice, SchedulingHint::TickSliceNs);
    QCOMPARE(SchedulingHint::currentSlice(), m_defaultSlice);
    qint64 sibling = 0;
    onNewThread([&sibling] { sibling = SchedulingHint::currentSlice(); });
    QCOMPARE(sibling, m_defaultSlice);
}

// A thread the hinted one starts (the sound's, the toolkit's) does not inherit the slice.
void TestSchedulingHint::threadsStartedLaterGetTheDefault()
{
    bool applied = false;
    qint64 child = 0;
    onNewThread([&] {
        applied = SchedulingHint::applyToCurrentThread();
        onNewThread([&child] { child = SchedulingHint::currentSlice(); });
    });
    QVERIFY(applied);
    QCOMPARE(child, m_defaultSlice);
}

void TestSchedulingHint::keepsPolicyAndNice_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("nice");
    QTest::addColumn<bool>("applies");
    QTest::newRow("normal, nice 5") << SCHED_OTHER << 5 << true;
    QTest::newRow("batch") << SCHED_BATCH << 0 << false;
    QTest::newRow("idle") << SCHED_IDLE << 0 << false;
}

// Whoever started the program with another policy or a nice value keeps it.
void TestSchedulingHint::keepsPolicyAndNice()
{
    QFETCH(int, policy);
    QFETCH(int, nice);
    QFETCH(bool, applies);
    bool set = false;
    bool applied = !applies;
    int policyAfter = -1;
    int niceAfter = -1;
    onNewThread([&] {
        const sched_param param{};
        set = sched_setscheduler(0, policy, &param) == 0
              && setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
        applied = SchedulingHint::applyToCurrentThread();
        // The hint's reset-on-fork flag comes with the policy.
        policyAfter = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
        niceAfter = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    });
    QVERIFY(set);
    QCOMPARE(applied, applies);
    QCOMPARE(policyAfter, policy);
    QCOMPARE(niceAfter, nice);
}

QTEST_GUILESS_MAIN(TestSchedulingHint)
#include "tst_schedulinghint.moc"
