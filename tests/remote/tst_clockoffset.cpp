// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "clockoffset.h"
#include "followedcount.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

class TestClockOffset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void estimate_data();
    void estimate();
    void refuses_data();
    void refuses();
    void follows_data();
    void follows();
    void countNeverBack();
};

namespace {

// One exchange at local moment t0 with the controller `offset` ahead, the ping `forward` ms on
// the way, the pong `back`, a millisecond between them at the controller.
ClockOffset::Sample exchange(double t0, double offset, double forward, double back)
{
    const double t1 = t0 + forward + offset;
    const double t2 = t1 + 1;
    return {t0, t1, t2, t2 - offset + back};
}

} // namespace

void TestClockOffset::estimate_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("meanForward");
    QTest::addColumn<double>("meanBack");
    QTest::addColumn<double>("jitter");
    // Of every `kept` pongs one arrives; the others are lost.
    QTest::addColumn<int>("kept");
    QTest::addColumn<double>("bound");

    QTest::newRow("no jitter") << 81'000'000.0 << 5.0 << 5.0 << 0.0 << 1 << 0.001;
    // 5 +- 2 ms each way: the least delay of eight is near 3 + 3, the error near 0.
    QTest::newRow("jitter") << -4'000'000.0 << 5.0 << 5.0 << 2.0 << 1 << 1.5;
    // All of an asymmetry is an error no exchange can see: half of it, within half the delay.
    QTest::newRow("asymmetric") << 123.0 << 9.0 << 1.0 << 0.0 << 1 << 4.001;
    QTest::newRow("asymmetric, jitter") << 123.0 << 9.0 << 3.0 << 2.0 << 1 << 5.0;
    QTest::newRow("lost pongs") << 5'000.0 << 5.0 << 5.0 << 2.0 << 3 << 2.0;
}

void TestClockOffset::estimate()
{
    QFETCH(double, offset);
    QFETCH(double, meanForward);
    QFETCH(double, meanBack);
    QFETCH(double, jitter);
    QFETCH(int, kept);
    QFETCH(double, bound);

    QRandomGenerator random(7);
    const auto jittered = [&](double mean) {
        return mean + (random.generateDouble() * 2 - 1) * jitter;
    };
    ClockOffset clock;
    QVERIFY(!clock.estimate());
    for (int k = 0; k < 60; ++k) {
        const ClockOffset::Sample sample
                = exchange(1000.0 * k, offset, jittered(meanForward), jittered(meanBack));
        if (k % kept != 0)
            continue;
        QVERIFY(clock.addSample(sample));
        const double error = std::abs(*clock.estimate() - offset);
        // The bound of any exchange: half its delay.
        QVERIFY2(error <= *clock.delay() / 2 + 1e-9, qPrintable(QString::number(error)));
        if (k >= 8 * kept)
            QVERIFY2(error <= bound, qPrintable(QString::number(error)));
    }
}

void TestClockOffset::refuses_data()
{
    QTest::addColumn<ClockOffset::Sample>("sample");
    QTest::newRow("pong before ping") << ClockOffset::Sample{100, 500, 501, 90};
    QTest::newRow("sent before received") << ClockOffset::Sample{100, 500, 499, 110};
    QTest::newRow("longer at the controller than the trip")
            << ClockOffset::Sample{100, 500, 520, 110};
}

void TestClockOffset::refuses()
{
    QFETCH(ClockOffset::Sample, sample);
    ClockOffset clock;
    QVERIFY(!clock.addSample(sample));
    QVERIFY(!clock.estimate());
    QCOMPARE(clock.offsetAt(200), 0.0);
}

void TestClockOffset::follows_data()
{
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("small step, slewed") << 20.0 << false;
    QTest::newRow("small step back, slewed") << -20.0 << false;
    QTest::newRow("another clock, at once") << 3'600'000.0 << true;
    QTest::newRow("another clock behind, at once") << -3'600'000.0 << true;
}

// The controller's clock as shown never goes back nor stands still, and follows a new
// estimate no faster than the slew, unless it is another clock.
void TestClockOffset::follows()
{
    QFETCH(double, step);
    QFETCH(bool, atOnce);

    const double before = 10'000;
    ClockOffset clock;
    double now = 0;
    for (; now < 8'000; now += 1000)
        QVERIFY(clock.addSample(exchange(now, before, 5, 5)));
    QCOMPARE(clock.offsetAt(now), before);

    // The next connection is to a clock `step` away.
    clock.forgetSamples();
    QVERIFY(clock.addSample(exchange(now, before + step, 5, 5)));
    double shown = now + clock.offsetAt(now);
    double offset = clock.offsetAt(now);
    if (atOnce) {
        QCOMPARE(offset, before + step);
        return;
    }
    QCOMPARE(offset, before);
    const double slewTime = std::abs(step) / ClockOffset::SlewRate;
    for (double later = now + 10; later < now + slewTime + 1000; later += 10) {
        const double next = later + clock.offsetAt(later);
        QVERIFY2(next > shown, qPrintable(QString::number(later)));
        QVERIFY(std::abs(clock.offsetAt(later) - offset) <= 10 * ClockOffset::SlewRate + 1e-9);
        offset = clock.offsetAt(later);
        shown = next;
    }
    QCOMPARE(offset, before + step);
}

// A count shown from one anchor never goes back where the clock estimate steps back; a new
// anchor is shown as it is.
void TestClockOffset::countNeverBack()
{
    FollowedCount count;
    QVERIFY(!count.readAt(0));
    count.setAnchor(Anchor{10'000, 60, true, false, 0}, false);
    QCOMPARE(count.readAt(15'000)->remaining, 55);
    // The estimate stepped back by two seconds.
    QCOMPARE(count.readAt(13'000)->remaining, 55);
    QCOMPARE(count.readAt(16'000)->remaining, 54);
    QCOMPARE(*count.nextChangeAfter(16'000), 17'000);
    // The same anchor again keeps what was shown.
    count.setAnchor(Anchor{10'000, 60, true, false, 0}, false);
    QCOMPARE(count.readAt(15'000)->remaining, 54);
    // A reset: more time left than shown, at once.
    count.setAnchor(Anchor{16'500, 60, false, false, 0}, false);
    QCOMPARE(count.readAt(16'600)->remaining, 60);
    QVERIFY(!count.nextChangeAfter(16'600));
    // Counting on past the end, then the estimate back before the end.
    count.setAnchor(Anchor{20'000, 1, true, false, 0}, true);
    QCOMPARE(*count.readAt(23'000), (Anchor::Reading{0, true, 2}));
    QCOMPARE(*count.readAt(20'500), (Anchor::Reading{0, true, 2}));
}

QTEST_GUILESS_MAIN(TestClockOffset)
#include "tst_clockoffset.moc"
