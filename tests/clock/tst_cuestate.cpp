// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "countdownclock.h"
#include "cuestate.h"
#include "globals.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A view that hands the clock's events to a CueState, as the window does, and notes whether a
// warning sound came due.
class CueView : public ClockView
{
public:
    CueState cues;
    bool sounded = false;

    void ShowTimeText(const QString &) override {}
    void ShowStartPauseIcon(const QString &) override {}
    void SetTimerEnabled(bool) override {}
    void DrawTime() override {}
    void SetAlarm(bool on) override
    {
        if (!on)
            cues.onAlarmOff();
    }
    void CountChanged(CountEvent event, qint32 remaining) override
    {
        sounded = cues.onCount(event, remaining) || sounded;
    }
};

// After each operation: the ground (S sky, A amber, R red), "!" where a warning sound came due
// in it, "p" where the paused caption shows.
QString state(CueView &view)
{
    static constexpr char grounds[] = {'S', 'A', 'R'};
    QString token(QChar::fromLatin1(grounds[static_cast<int>(view.cues.ground())]));
    if (view.sounded)
        token += u'!';
    if (view.cues.pausedShown())
        token += u'p';
    view.sounded = false;
    return token;
}

} // namespace

class TestCueState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cues_data();
    void cues();
};

void TestCueState::cues_data()
{
    QTest::addColumn<QList<qint32>>("warnings");
    QTest::addColumn<bool>("flash");
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("expected");

    const QList<qint32> fiveTwo{5, 2};
    // A 7 s count ticked down to time-up: the ground changes at 5 and at 2, not around them.
    QTest::newRow("each second around both thresholds")
            << fiveTwo << false << u"preset 7|toggle|tick|tick|tick|tick|tick|tick|tick"_s
            << u"S S S A! A A R! R R"_s;
    // Given in any order, the larger one comes first.
    QTest::newRow("thresholds in any order")
            << QList<qint32>{2, 5} << false << u"preset 6|toggle|tick|tick|tick|tick"_s
            << u"S S A! A A R!"_s;
    QTest::newRow("one threshold is amber")
            << QList<qint32>{3} << false << u"preset 4|toggle|tick|tick|tick|tick"_s
            << u"S S A! A A A"_s;
    // Paused at 5 s and at 2 s, the ground stays and the caption shows; starting again keeps it.
    QTest::newRow("across a pause")
            << fiveTwo << false
            << u"preset 6|toggle|tick|toggle|toggle|tick|tick|tick|toggle|toggle|tick"_s
            << u"S S A! Ap A A A R! Rp R R"_s;
    QTest::newRow("a reset returns the sky")
            << fiveTwo << false << u"preset 6|toggle|tick|tick|tick|tick|reset|toggle|tick"_s
            << u"S S A! A A R! S S A!"_s;
    QTest::newRow("a new preset returns the sky")
            << fiveTwo << false << u"preset 6|toggle|tick|open|preset 4|toggle|tick"_s
            << u"S S A! A S S S"_s;
    // A count that starts at or below a threshold has not passed it; the next one still counts.
    QTest::newRow("a count that starts below a threshold")
            << fiveTwo << false << u"preset 4|toggle|tick|tick|tick"_s << u"S S S R! R"_s;
    QTest::newRow("a count that starts on a threshold")
            << fiveTwo << false << u"preset 5|toggle|tick|tick|tick"_s << u"S S S S R!"_s;
    // Ticks owed after a suspend pass both at once: red, one sound.
    QTest::newRow("owed ticks pass both thresholds at once")
            << fiveTwo << false << u"preset 9|toggle|owed 8"_s << u"S S R!"_s;
    QTest::newRow("a start after time-up returns the sky and the thresholds")
            << fiveTwo << false << u"preset 3|toggle|tick|tick|tick|toggle|tick"_s
            << u"S S R! R R S R!"_s;
    // Time-up flashes red first and turns each second until silenced.
    QTest::newRow("flash until silenced")
            << QList<qint32>{} << true << u"preset 2|toggle|tick|tick|step|step|step|off|step"_s
            << u"S S S R S R S S S"_s;
    QTest::newRow("flash after warnings returns to the warning ground")
            << fiveTwo << true << u"preset 3|toggle|tick|tick|tick|step|off|step"_s
            << u"S S R! R R S R R"_s;
    QTest::newRow("flash until reset")
            << QList<qint32>{} << true << u"preset 1|toggle|tick|step|reset|step"_s
            << u"S S R S S S"_s;
    QTest::newRow("flash until a start")
            << QList<qint32>{} << true << u"preset 1|toggle|tick|toggle|step"_s << u"S S R S S"_s;
    QTest::newRow("no flash chosen")
            << QList<qint32>{} << false << u"preset 1|toggle|tick|step|step"_s << u"S S S S S"_s;
    // Paused with time left shows the caption; at the preset after a reset it does not.
    QTest::newRow("paused caption")
            << QList<qint32>{} << false << u"preset 3|toggle|toggle|toggle|tick|toggle|reset"_s
            << u"S S Sp S S Sp S"_s;
    // A step added takes back the thresholds it goes above, one by one; they are passed again.
    QTest::newRow("steps added restore the earlier grounds")
            << fiveTwo << false
            << u"preset 6|toggle|tick|tick|tick|tick|tick|adjust 3|adjust 3|tick|tick"_s
            << u"S S A! A A R! R A S S A!"_s;
    QTest::newRow("a step taken passes thresholds as a tick does")
            << fiveTwo << false << u"preset 9|toggle|adjust -5|adjust -3|adjust -60"_s
            << u"S S A! R! R"_s;
    QTest::newRow("a step added at amber stays amber")
            << fiveTwo << false << u"preset 6|toggle|tick|tick|adjust 1|tick"_s
            << u"S S A! A A A"_s;
    // Over the end the ground is red from the first second over, until a restart.
    QTest::newRow("time over is red")
            << QList<qint32>{} << false << u"overtime|preset 1|toggle|tick|tick|tick|reset"_s
            << u"S S S S R R S"_s;
    QTest::newRow("time over flashes until silenced, then red")
            << QList<qint32>{} << true << u"overtime|preset 1|toggle|tick|tick|step|off|tick"_s
            << u"S S S R R S R R"_s;
    QTest::newRow("a start from time over returns the sky")
            << fiveTwo << false << u"overtime|preset 1|toggle|tick|tick|toggle|tick"_s
            << u"S S S S R S S"_s;
}

void TestCueState::cues()
{
    QFETCH(QList<qint32>, warnings);
    QFETCH(bool, flash);
    QFETCH(QString, operations);
    QFETCH(QString, expected);

    CueView view;
    view.cues.setWarnings(warnings);
    view.cues.setFlash(flash);
    view.cues.setShowPaused(true);
    CountdownClock clock(view);
    QStringList trace;
    for (const QString &operation : operations.split(u'|')) {
        if (operation.startsWith(u"preset ")) {
            PresetSeconds = operation.mid(7).toInt();
            clock.TakePreset();
        } else if (operation == u"toggle") {
            clock.ToggleStartPause();
        } else if (operation == u"tick") {
            clock.Tick();
        } else if (operation.startsWith(u"owed ")) {
            clock.Tick(operation.mid(5).toLongLong());
        } else if (operation == u"reset") {
            clock.ResetCount();
        } else if (operation == u"open") {
            clock.OpenSetTime();
        } else if (operation.startsWith(u"adjust ")) {
            clock.Adjust(operation.mid(7).toInt());
        } else if (operation == u"overtime") {
            clock.SetOvertime(true);
        } else if (operation == u"step") {
            view.cues.flashStep();
        } else if (operation == u"off") {
            view.SetAlarm(false);
        } else {
            QFAIL(qPrintable(u"unknown operation "_s + operation));
        }
        trace << state(view);
    }
    QCOMPARE(trace.join(u' '), expected);
}

QTEST_APPLESS_MAIN(TestCueState)

#include "tst_cuestate.moc"
