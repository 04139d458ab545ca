// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "clockview.h"
#include "countdownclock.h"
#include "globals.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records every view call in order, with icons named instead of spelled out.
class RecordingView : public ClockView
{
public:
    // The log the tests compare as a whole, so a missing, extra or reordered view call fails a
    // row. Tests clear it after their setup to keep just the calls of the action.
    QStringList calls;

    void ShowTimeText(const QString &text) override { calls << u"text "_s + text; }
    void ShowStartPauseIcon(const QString &command) override
    {
        calls << u"icon "_s + iconName(command);
    }
    void SetTimerEnabled(bool enabled) override
    {
        calls << (enabled ? u"timer on"_s : u"timer off"_s);
    }
    void DrawTime() override { calls << u"draw"_s; }
    void SetAlarm(bool on) override { calls << (on ? u"alarm on"_s : u"alarm off"_s); }

    static QString iconName(const QString &command)
    {
        // The view compares the UTF-16 text itself, not the address of the constant.
        if (command == QStringView(PlayIcon))
            return u"play"_s;
        if (command == QStringView(PauseIcon))
            return u"pause"_s;
        // An unknown command is logged as it came, so it shows up in the failed comparison.
        return command;
    }
};

// "follow REMAINING run|stop [up OVER] [end]": a followed count.
CountdownClock::Followed followed(const QString &operation)
{
    // "follow 0 run up 3" gives remaining 0, running true, countingUp true and over 3. value()
    // returns an empty string past the end of the list, which toInt() turns into 0, so short
    // operations need no length check.
    const QStringList words = operation.split(u' ');
    CountdownClock::Followed count;
    count.remaining = words.value(1).toInt();
    count.running = words.value(2) == u"run";
    // indexOf() gives -1 without the word, and position 0 holds "follow", so a real "up" is found
    // above 0.
    const qsizetype up = words.indexOf(u"up"_s);
    count.countingUp = up > 0;
    count.over = up > 0 ? words.value(up + 1).toInt() : 0;
    count.timeUp = words.contains(u"end"_s);
    return count;
}

// Records the count's events too.
class EventView : public RecordingView
{
public:
    void CountChanged(CountEvent event, qint32 remaining) override
    {
        // Indexed by the event's number: the names must stay in the order of the CountEvent
        // enumerators, and a new enumerator needs an entry here.
        static const char *const names[]
                = {"restarted", "started", "paused", "ticked", "time-up", "adjusted", "overtime"};
        calls << QString::fromLatin1(names[int(event)]) + u' ' + QString::number(remaining);
    }
};

// A small command language that lets table rows describe a sequence of clock calls as text.
// Operations run in order on the given clock, while "preset" writes the global PresetSeconds and
// leaves the clock untouched until something makes it load the preset. An unknown operation fails
// the test and ends this function, leaving the rest of the list undone.
void run(CountdownClock &clock, const QStringList &operations)
{
    // "ticks 5" makes five separate Tick() calls, each with its own text and drawing, while "owed
    // 5" makes one call for five seconds. The owed number is read as 64 bits because rows go
    // beyond the 32-bit range.
    for (const QString &operation : operations) {
        if (operation == u"toggle")
            clock.ToggleStartPause();
        else if (operation == u"tick")
            clock.Tick();
        else if (operation.startsWith(u"owed "))
            clock.Tick(operation.mid(5).toLongLong());
        else if (operation.startsWith(u"ticks "))
            for (int i = operation.mid(6).toInt(); i > 0; --i)
                clock.Tick();
        else if (operation == u"reset")
            clock.ResetCount();
        else if (operation == u"take")
            clock.TakePreset();
        else if (operation == u"open")
            clock.OpenSetTime();
        else if (operation.startsWith(u"preset "))
            PresetSeconds = operation.mid(7).toInt();
        else if (operation.startsWith(u"settext "))
            clock.SetTimeText(operation.mid(8));
        else if (operation.startsWith(u"duration "))
            clock.TakeDuration(operation.mid(9).toInt());
        else if (operation == u"start")
            clock.Start();
        else if (operation == u"overtime on" || operation == u"overtime off")
            clock.SetOvertime(operation.endsWith(u"on"));
        else if (operation.startsWith(u"adjust "))
            clock.Adjust(operation.mid(7).toInt());
        else if (operation.startsWith(u"follow "))
            clock.Follow(followed(operation));
        else
            QFAIL(qPrintable(u"unknown operation "_s + operation));
    }
}

// Held as a QString so the expected call lists and texts can be built from it with plain
// concatenation.
const QString timeUp = QString::fromUtf16(TimeUpText);

} // namespace

// Drives a CountdownClock through lists of operations and compares the view calls it makes and the
// state it ends in. Each test builds its own view and clock, but the preset is a global they all
// share.
class TestCountdownClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row. Without it a preset left by one row would be loaded
    // by a later one, and rows that rely on a zero preset, such as the time-up after a single
    // tick, would depend on the order of the rows.
    void cleanup() { PresetSeconds = 0; }

    void formatTime_data();
    void formatTime();
    void startValues();
    void operations_data();
    void operations();
    void openSetTime_data();
    void openSetTime();
    void countsOnePerTick();
    void overtime_data();
    void overtime();
    void follow_data();
    void follow();
    void adjust_data();
    void adjust();
};

void TestCountdownClock::formatTime_data()
{
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0 << u"00:00:00"_s;
    QTest::newRow("seconds only") << 59 << u"00:00:59"_s;
    QTest::newRow("one minute") << 60 << u"00:01:00"_s;
    QTest::newRow("all parts") << 3661 << u"01:01:01"_s;
    QTest::newRow("dialog maximum") << 86340 << u"23:59:00"_s;
    // Hours are not wrapped at 24: a full day reads 24, not 00, and longer times widen the hours
    // field.
    QTest::newRow("a day") << 86400 << u"24:00:00"_s;
    QTest::newRow("three-digit hours") << 360000 << u"100:00:00"_s;
    // 596523 hours are 2147482800 seconds; the 847 left are 14 minutes and 7 seconds. This is the
    // top of the qint32 range.
    QTest::newRow("largest") << 2147483647 << u"596523:14:07"_s;
}

void TestCountdownClock::formatTime()
{
    QFETCH(qint32, seconds);
    QFETCH(QString, text);
    QCOMPARE(FormatTime(seconds), text);
}

// A new clock is stopped at zero and makes no view call from its constructor, so a view has to
// take the first text and icon from the clock itself.
void TestCountdownClock::startValues()
{
    RecordingView view;
    CountdownClock clock(view);
    QCOMPARE(clock.RemainingSeconds(), 0);
    QCOMPARE(clock.TimerEnabled(), false);
    QCOMPARE(clock.TimeText(), u"00:00:00"_s);
    QCOMPARE(clock.StartPauseIcon(), QString::fromUtf16(PlayIcon));
    QVERIFY(view.calls.isEmpty());
}

// The setup brings the clock into a state and its calls are thrown away; the calls column lists
// what the action alone causes, in order. The last three columns give the state after the action.
void TestCountdownClock::operations_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<qint32>("remaining");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("text");

    // A start makes no text call and no drawing: the time shown is still right until the first
    // tick.
    QTest::newRow("start from program start")
            << QStringList() << QStringList{u"toggle"_s}
            << QStringList{u"timer on"_s, u"icon pause"_s} << 0 << true << u"00:00:00"_s;
    // The count does not go below zero. A tick at zero still shows 00:00:00 before the time-up
    // text, the same calls as for a tick from 1.
    QTest::newRow("first tick after start at zero is time-up")
            << QStringList{u"toggle"_s} << QStringList{u"tick"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    // The timer goes off and the icon changes before the time-up text and the alarm. The single
    // drawing comes last, so it covers both text changes.
    QTest::newRow("tick from 1 shows zero then time-up, one draw")
            << QStringList{u"preset 1"_s, u"reset"_s, u"toggle"_s} << QStringList{u"tick"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    QTest::newRow("tick above zero")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s} << QStringList{u"tick"_s}
            << QStringList{u"text 00:04:59"_s, u"draw"_s} << 299 << true << u"00:04:59"_s;
    // Ticks owed after a suspend, counted at once: one text and one drawing; time-up as for a
    // single tick, and once, when they reach or pass zero.
    QTest::newRow("one owed tick is a tick")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s} << QStringList{u"owed 1"_s}
            << QStringList{u"text 00:04:59"_s, u"draw"_s} << 299 << true << u"00:04:59"_s;
    // 300 - 61 = 239 seconds, which is 3 minutes 59. The 61 seconds cause one text call, not 61.
    QTest::newRow("several owed") << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s}
                                  << QStringList{u"owed 61"_s}
                                  << QStringList{u"text 00:03:59"_s, u"draw"_s} << 239 << true
                                  << u"00:03:59"_s;
    QTest::newRow("owed exactly to zero")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s} << QStringList{u"owed 300"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    // The second too many is dropped: without overtime the result is the same as for a count that
    // ends exactly at zero.
    QTest::newRow("owed past zero")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s} << QStringList{u"owed 301"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    // 86400 owed seconds exceed the 86340 of the count by a minute, so even the longest count the
    // dialog can set ends after a day away.
    QTest::newRow("a day owed on the dialog's longest count")
            << QStringList{u"preset 86340"_s, u"reset"_s, u"toggle"_s}
            << QStringList{u"owed 86400"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    // 90000 - 86400 = 3600, so a count longer than a day goes on with an hour left.
    QTest::newRow("a day owed on a longer count")
            << QStringList{u"preset 90000"_s, u"reset"_s, u"toggle"_s}
            << QStringList{u"owed 86400"_s} << QStringList{u"text 01:00:00"_s, u"draw"_s} << 3600
            << true << u"01:00:00"_s;
    // 6442450941 is three times the largest qint32. Cut to 32 bits it would become 2147483645 and
    // leave 2 seconds running, so the comparison with the time left has to be made in 64 bits.
    QTest::newRow("more owed than a qint32 holds")
            << QStringList{u"preset 2147483647"_s, u"reset"_s, u"toggle"_s}
            << QStringList{u"owed 6442450941"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << 0 << false << timeUp;
    QTest::newRow("pause keeps the count")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s, u"tick"_s}
            << QStringList{u"toggle"_s} << QStringList{u"timer off"_s, u"icon play"_s} << 299
            << false << u"00:04:59"_s;
    // The second start goes on from 299 and the tick gives 298; loading the preset here would give
    // 299 again.
    QTest::newRow("start again goes on without reload")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s, u"tick"_s, u"toggle"_s}
            << QStringList{u"toggle"_s, u"tick"_s}
            << QStringList{u"timer on"_s, u"icon pause"_s, u"text 00:04:58"_s, u"draw"_s} << 298
            << true << u"00:04:58"_s;
    // After time-up a start loads the preset into the count but makes no text call, so the time-up
    // text remains while 300 seconds are already running. The next row shows the tick that
    // replaces it.
    QTest::newRow("start after time-up reloads the preset, text stays")
            << QStringList{u"toggle"_s, u"tick"_s, u"preset 300"_s} << QStringList{u"toggle"_s}
            << QStringList{u"timer on"_s, u"icon pause"_s} << 300 << true << timeUp;
    QTest::newRow("first tick after a start from time-up")
            << QStringList{u"toggle"_s, u"tick"_s, u"preset 300"_s, u"toggle"_s}
            << QStringList{u"tick"_s} << QStringList{u"text 00:04:59"_s, u"draw"_s} << 299 << true
            << u"00:04:59"_s;
    // The timer is stopped before the preset is shown, and the count goes from 599 back to 600.
    // When the clock is already stopped, as in the next two rows, the timer and icon calls are
    // left out.
    QTest::newRow("reset while running")
            << QStringList{u"preset 600"_s, u"reset"_s, u"toggle"_s, u"tick"_s}
            << QStringList{u"reset"_s}
            << QStringList{u"timer off"_s, u"icon play"_s, u"text 00:10:00"_s, u"draw"_s} << 600
            << false << u"00:10:00"_s;
    QTest::newRow("reset while stopped")
            << QStringList{u"preset 90"_s} << QStringList{u"reset"_s}
            << QStringList{u"text 00:01:30"_s, u"draw"_s} << 90 << false << u"00:01:30"_s;
    QTest::newRow("reset at time-up leaves timer and icon alone")
            << QStringList{u"toggle"_s, u"tick"_s, u"preset 5430"_s} << QStringList{u"reset"_s}
            << QStringList{u"text 01:30:30"_s, u"draw"_s} << 5430 << false << u"01:30:30"_s;
    // Opening the dialog stops the count but keeps the time left, and needs no drawing because the
    // text does not change.
    QTest::newRow("open pauses a running count")
            << QStringList{u"preset 600"_s, u"reset"_s, u"toggle"_s} << QStringList{u"open"_s}
            << QStringList{u"timer off"_s, u"icon play"_s} << 600 << false << u"00:10:00"_s;
    QTest::newRow("open while stopped calls nothing")
            << QStringList{u"preset 600"_s} << QStringList{u"open"_s} << QStringList() << 0 << false
            << u"00:00:00"_s;
    // 23 ticks from 300 leave 277 seconds, shown as 00:04:37. Taking the preset sets the count to
    // 600 but does not touch the text, so count and text differ here; the text is a separate step,
    // as the next row shows.
    QTest::newRow("take after a close without OK keeps the text")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s,
                           u"ticks 23"_s,   u"open"_s,  u"preset 600"_s}
            << QStringList{u"take"_s} << QStringList{u"draw"_s} << 600 << false << u"00:04:37"_s;
    // The order of an accepted dialog: store the preset, set the text, then take the preset.
    // SetTimeText() does not draw, so the one drawing comes from TakePreset().
    QTest::newRow("OK then take") << QStringList()
                                  << QStringList{u"open"_s, u"preset 5400"_s, u"settext 01:30:00"_s,
                                                 u"take"_s}
                                  << QStringList{u"text 01:30:00"_s, u"draw"_s} << 5400 << false
                                  << u"01:30:00"_s;
    QTest::newRow("set text does not draw")
            << QStringList() << QStringList{u"settext 23:59:00"_s}
            << QStringList{u"text 23:59:00"_s} << 0 << false << u"23:59:00"_s;
    // A duration from outside: the calls of opening the dialog and OK in it, in their order.
    QTest::newRow("duration while stopped is OK")
            << QStringList() << QStringList{u"duration 1500"_s}
            << QStringList{u"text 00:25:00"_s, u"draw"_s} << 1500 << false << u"00:25:00"_s;
    // The pause calls come before the new text, as the count must be stopped when its time is
    // replaced. It stays stopped until a separate start.
    QTest::newRow("duration while running pauses first")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s, u"tick"_s}
            << QStringList{u"duration 59"_s}
            << QStringList{u"timer off"_s, u"icon play"_s, u"text 00:00:59"_s, u"draw"_s} << 59
            << false << u"00:00:59"_s;
    QTest::newRow("duration at time-up")
            << QStringList{u"toggle"_s, u"tick"_s} << QStringList{u"duration 86399"_s}
            << QStringList{u"text 23:59:59"_s, u"draw"_s} << 86399 << false << u"23:59:59"_s;
    QTest::newRow("duration then start counts it")
            << QStringList() << QStringList{u"duration 60"_s, u"start"_s, u"tick"_s}
            << QStringList{u"text 00:01:00"_s, u"draw"_s,          u"timer on"_s,
                           u"icon pause"_s,    u"text 00:00:59"_s, u"draw"_s}
            << 59 << true << u"00:00:59"_s;
    // The count is at 85 when it is reset and returns to 90, which shows that a duration is stored
    // as the preset and not just as the time left.
    QTest::newRow("reset after a duration goes back to it")
            << QStringList{u"duration 90"_s, u"start"_s, u"ticks 5"_s} << QStringList{u"reset"_s}
            << QStringList{u"timer off"_s, u"icon play"_s, u"text 00:01:30"_s, u"draw"_s} << 90
            << false << u"00:01:30"_s;
    // Unlike a toggle, Start() on a running count makes no call, so repeating it neither pauses
    // nor restarts the count.
    QTest::newRow("start while running goes on")
            << QStringList{u"preset 300"_s, u"reset"_s, u"toggle"_s} << QStringList{u"start"_s}
            << QStringList() << 300 << true << u"00:05:00"_s;
}

// Replays the setup, forgets its calls, then replays the action and checks both the calls and the
// clock's own state. The two are checked apart because they can differ, for example when a count
// is loaded without a new text.
void TestCountdownClock::operations()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, action);
    QFETCH(QStringList, calls);
    QFETCH(qint32, remaining);
    QFETCH(bool, running);
    QFETCH(QString, text);

    RecordingView view;
    CountdownClock clock(view);
    run(clock, setup);
    view.calls.clear();
    run(clock, action);

    QCOMPARE(view.calls, calls);
    QCOMPARE(clock.RemainingSeconds(), remaining);
    QCOMPARE(clock.TimerEnabled(), running);
    QCOMPARE(clock.TimeText(), text);
    // The icon shows what the button will do next, so a running count has the pause icon.
    QCOMPARE(clock.StartPauseIcon(), QString::fromUtf16(running ? PauseIcon : PlayIcon));
}

void TestCountdownClock::openSetTime_data()
{
    QTest::addColumn<qint32>("preset");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");

    QTest::newRow("zero") << 0 << u"00"_s << u"00"_s;
    // 5430 seconds are 1 hour, 30 minutes and 30 seconds; the dialog has fields for hours and
    // minutes, and the odd seconds are cut off, not rounded.
    QTest::newRow("1:30:30") << 5430 << u"01"_s << u"30"_s;
    QTest::newRow("dialog maximum") << 86340 << u"23"_s << u"59"_s;
    QTest::newRow("seconds dropped") << 59 << u"00"_s << u"00"_s;
}

void TestCountdownClock::openSetTime()
{
    QFETCH(qint32, preset);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);

    RecordingView view;
    CountdownClock clock(view);
    // Leaves a running clock at 6 seconds, with a preset of 7 that is then replaced, so the texts
    // returned can be told apart from the time left.
    run(clock, {u"preset 7"_s, u"reset"_s, u"toggle"_s, u"tick"_s});
    PresetSeconds = preset;
    const CountdownClock::SetTimeTexts texts = clock.OpenSetTime();
    QCOMPARE(texts.hours, hours);
    QCOMPARE(texts.minutes, minutes);
    // The dialog opens with the preset, not with the time left.
    QCOMPARE(clock.RemainingSeconds(), 6);
}

void TestCountdownClock::countsOnePerTick()
{
    RecordingView view;
    CountdownClock clock(view);
    PresetSeconds = 3;
    run(clock, {u"reset"_s, u"toggle"_s});
    view.calls.clear();
    // Bounded: a count that never stops fails here instead of filling the memory.
    for (int ticks = 0; clock.TimerEnabled(); ++ticks) {
        // The bound leaves one tick of slack: with a preset of 3 the count should stop after three
        // ticks, and the check fails if the timer is still on after four.
        QVERIFY2(ticks <= PresetSeconds, "the timer still runs after the whole count");
        clock.Tick();
    }
    // A preset of 3 takes exactly three ticks: the tick that reaches zero is also the time-up,
    // with no extra second spent at 00:00:00.
    QCOMPARE(view.calls, (QStringList{u"text 00:00:02"_s, u"draw"_s, u"text 00:00:01"_s, u"draw"_s,
                                      u"text 00:00:00"_s, u"timer off"_s, u"icon play"_s,
                                      u"text "_s + timeUp, u"alarm on"_s, u"draw"_s}));
}

// Overtime lets a count go on upwards after time-up. The rows cover the way into it, the counting
// itself and each way out, and state whether the clock counts up and whether its timer still runs.
void TestCountdownClock::overtime_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("countingUp");
    QTest::addColumn<bool>("running");

    // Two seconds, so "ticks 2" ends exactly at time-up and "ticks 4" is two seconds over. The row
    // with 137 owed ticks uses 2 of them to reach zero and counts the other 135 up, giving
    // +00:02:15.
    const QStringList twoSeconds{u"overtime on"_s, u"preset 2"_s, u"reset"_s, u"toggle"_s};
    // Time-up as without overtime, but the timer stays on; the start button shows play.
    QTest::newRow("time-up keeps the timer on")
            << twoSeconds << QStringList{u"ticks 2"_s}
            << QStringList{u"text 00:00:01"_s,  u"draw"_s,     u"text 00:00:00"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s, u"draw"_s}
            << timeUp << true << true;
    QTest::newRow("a second later it counts up")
            << twoSeconds + QStringList{u"ticks 2"_s} << QStringList{u"tick"_s, u"tick"_s}
            << QStringList{u"text +00:00:01"_s, u"draw"_s, u"text +00:00:02"_s, u"draw"_s}
            << u"+00:00:02"_s << true << true;
    // Owed ticks: exact on both sides of zero, one drawing.
    QTest::newRow("owed ticks across zero are counted up at once")
            << twoSeconds << QStringList{u"owed 137"_s}
            << QStringList{u"text 00:00:00"_s, u"icon play"_s,      u"text "_s + timeUp,
                           u"alarm on"_s,      u"text +00:02:15"_s, u"draw"_s}
            << u"+00:02:15"_s << true << true;
    // The third tick has made it 1 second over; 3600 more give 3601, shown as +01:00:01.
    QTest::newRow("owed ticks while counting up")
            << twoSeconds + QStringList{u"ticks 3"_s} << QStringList{u"owed 3600"_s}
            << QStringList{u"text +01:00:01"_s, u"draw"_s} << u"+01:00:01"_s << true << true;
    // The sum would pass the qint32 range, so it is held at 2147483647 instead of wrapping to a
    // negative time. The timer stays on.
    QTest::newRow("the count up stops at the largest number")
            << twoSeconds + QStringList{u"ticks 3"_s} << QStringList{u"owed 6442450941"_s}
            << QStringList{u"text +596523:14:07"_s, u"draw"_s} << u"+596523:14:07"_s << true
            << true;
    // The timer is still running during overtime, so a reset has to switch it off, unlike a reset
    // after a plain time-up.
    QTest::newRow("a reset ends it")
            << twoSeconds + QStringList{u"ticks 4"_s} << QStringList{u"reset"_s}
            << QStringList{u"timer off"_s, u"icon play"_s, u"text 00:00:02"_s, u"draw"_s}
            << u"00:00:02"_s << false << false;
    // The start button shows play: it begins the preset again, on a fresh interval.
    QTest::newRow("a start begins the preset again")
            << twoSeconds + QStringList{u"ticks 4"_s} << QStringList{u"toggle"_s, u"tick"_s}
            << QStringList{u"timer off"_s, u"timer on"_s, u"icon pause"_s, u"text 00:00:01"_s,
                           u"draw"_s}
            << u"00:00:01"_s << false << true;
    QTest::newRow("a duration ends it")
            << twoSeconds + QStringList{u"ticks 4"_s} << QStringList{u"duration 60"_s}
            << QStringList{u"timer off"_s, u"icon play"_s, u"text 00:01:00"_s, u"draw"_s}
            << u"00:01:00"_s << false << false;
    // Turning overtime off while counting up stops the timer but keeps the last text. CountingUp()
    // turns false even though the text still has its plus sign.
    QTest::newRow("switched off it stops where it is")
            << twoSeconds + QStringList{u"ticks 4"_s} << QStringList{u"overtime off"_s}
            << QStringList{u"timer off"_s, u"icon play"_s} << u"+00:00:02"_s << false << false;
    // The setting is looked at when the count reaches zero, so switching it on and off beforehand
    // leaves no trace.
    QTest::newRow("off, time-up stops the timer as always")
            << QStringList{u"overtime on"_s, u"overtime off"_s, u"preset 1"_s, u"reset"_s,
                           u"toggle"_s}
            << QStringList{u"tick"_s}
            << QStringList{u"text 00:00:00"_s,  u"timer off"_s, u"icon play"_s,
                           u"text "_s + timeUp, u"alarm on"_s,  u"draw"_s}
            << timeUp << false << false;
}

void TestCountdownClock::overtime()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, action);
    QFETCH(QStringList, calls);
    QFETCH(QString, text);
    QFETCH(bool, countingUp);
    QFETCH(bool, running);

    RecordingView view;
    CountdownClock clock(view);
    run(clock, setup);
    view.calls.clear();
    run(clock, action);

    QCOMPARE(view.calls, calls);
    QCOMPARE(clock.TimeText(), text);
    // True from the moment of time-up, before the first second over has passed, as the first row
    // expects.
    QCOMPARE(clock.CountingUp(), countingUp);
    QCOMPARE(clock.TimerEnabled(), running);
}

// Follow() takes over the state of a count kept elsewhere, and the clock works out from the
// difference to its own state which calls and events to make. The rows use EventView, so events
// appear among the view calls in their real order.
void TestCountdownClock::follow_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("a second goes by") << QStringList{u"follow 10 run"_s} << u"follow 9 run"_s
                                      << QStringList{u"text 00:00:09"_s, u"ticked 9"_s, u"draw"_s};
    // Being given the same state twice must cause no event, or cues would repeat with each update.
    QTest::newRow("the same again draws only")
            << QStringList{u"follow 10 run"_s} << u"follow 10 run"_s << QStringList{u"draw"_s};
    QTest::newRow("a start") << QStringList{u"follow 10 stop"_s} << u"follow 10 run"_s
                             << QStringList{u"timer on"_s, u"icon pause"_s, u"started 10"_s,
                                            u"draw"_s};
    // The time is corrected before the pause is reported: first the adjustment to 8, then the
    // pause at 8. The jump from 10 to 8 counts as an adjustment, not as ticks.
    QTest::newRow("a pause that lands on another second")
            << QStringList{u"follow 10 run"_s} << u"follow 8 stop"_s
            << QStringList{u"timer off"_s, u"text 00:00:08"_s, u"adjusted 8"_s,
                           u"icon play"_s, u"paused 8"_s,      u"draw"_s};
    QTest::newRow("time-up rings where this count ran into it")
            << QStringList{u"follow 1 run"_s} << u"follow 0 stop end"_s
            << QStringList{u"timer off"_s, u"text "_s + timeUp, u"ticked 0"_s, u"time-up 0"_s,
                           u"alarm on"_s,  u"icon play"_s,      u"draw"_s};
    // No timer call appears, in contrast to the row above, because the followed count keeps
    // running into overtime. The icon still changes to play.
    QTest::newRow("time-up with overtime rings too")
            << QStringList{u"follow 1 run"_s} << u"follow 0 run up 0"_s
            << QStringList{u"text "_s + timeUp, u"ticked 0"_s,  u"time-up 0"_s,
                           u"alarm on"_s,       u"icon play"_s, u"draw"_s};
    // A new clock never ran this count, so it shows the time-up and reports the event but leaves
    // the alarm silent. Otherwise joining late would ring for a count that ended earlier.
    QTest::newRow("joined at time-up: no alarm")
            << QStringList{} << u"follow 0 stop end"_s
            << QStringList{u"text "_s + timeUp, u"ticked 0"_s, u"time-up 0"_s, u"draw"_s};
    // The event carries the time remaining, which stays 0 in overtime; the 2 seconds over appear
    // in the text.
    QTest::newRow("the time over counts")
            << QStringList{u"follow 1 run"_s, u"follow 0 run up 0"_s} << u"follow 0 run up 2"_s
            << QStringList{u"text +00:00:02"_s, u"overtime 0"_s, u"draw"_s};
    QTest::newRow("a stopped count-up shown again stays")
            << QStringList{u"follow 1 run"_s, u"follow 0 run up 3"_s, u"follow 0 stop up 3"_s}
            << u"follow 0 stop up 3"_s << QStringList{u"draw"_s};
    // Leaving time-up for a stopped count with time on it is reported as a restart, not as an
    // adjustment from 0 to 300.
    QTest::newRow("a reset after time-up")
            << QStringList{u"follow 1 run"_s, u"follow 0 stop end"_s} << u"follow 300 stop"_s
            << QStringList{u"text 00:05:00"_s, u"restarted 300"_s, u"draw"_s};
    // Zero alone does not mean time-up: without "end" or "up" the text is the plain 00:00:00 and
    // there is no alarm.
    QTest::newRow("a zero preset is not a time-up")
            << QStringList{u"follow 5 stop"_s} << u"follow 0 stop"_s
            << QStringList{u"text 00:00:00"_s, u"adjusted 0"_s, u"draw"_s};
}

// A followed count says what the count's own would on the way: the cues and the alarm follow.
void TestCountdownClock::follow()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, action);
    QFETCH(QStringList, calls);

    EventView view;
    CountdownClock clock(view);
    run(clock, setup);
    view.calls.clear();
    run(clock, {action});
    QCOMPARE(view.calls, calls);
}

// Adjust() adds or takes seconds from the time left and returns whether it changed anything. The
// rows cover its limits, zero below and 86399 above, and the states in which it does nothing.
void TestCountdownClock::adjust_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<qint32>("seconds");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<qint32>("remaining");
    QTest::addColumn<bool>("running");

    // Leaves 299 seconds on a running count, the starting point for the sums in the rows that use
    // it.
    const QStringList running{u"preset 300"_s, u"reset"_s, u"toggle"_s, u"tick"_s};
    QTest::newRow("a minute more while running") << running << 60 << true << 359 << true;
    // 299 - 300 would be -1, so the count is held at 0. It stays running: a step does not cause
    // the time-up itself.
    QTest::newRow("five less while running") << running << -300 << true << 0 << true;
    QTest::newRow("never below zero") << running << -600 << true << 0 << true;
    // Started with a zero preset, the clock is running at 0. Taking more away leaves it there, so
    // the result is false and no view call is made.
    QTest::newRow("at zero a step down changes nothing")
            << QStringList{u"toggle"_s} << -60 << false << 0 << true;
    QTest::newRow("a paused count stays paused")
            << running + QStringList{u"toggle"_s} << 60 << true << 359 << false;
    QTest::newRow("from the program's start") << QStringList() << 60 << true << 60 << false;
    // 86000 + 600 = 86600 is cut to 86399, one second short of a day; a partly applied step still
    // counts as a change.
    QTest::newRow("up to the longest duration")
            << QStringList{u"preset 86000"_s, u"reset"_s} << 600 << true << 86399 << false;
    // A count already above the limit must not be lowered to it by a step up, so 90000 stays as it
    // is and nothing changes.
    QTest::newRow("a longer time left is not cut")
            << QStringList{u"preset 90000"_s, u"reset"_s} << 60 << false << 90000 << false;
    // A step down applies in full, even though 89940 is still above the limit.
    QTest::newRow("but may be taken from")
            << QStringList{u"preset 90000"_s, u"reset"_s} << -60 << true << 89940 << false;
    QTest::newRow("nothing at time-up")
            << QStringList{u"toggle"_s, u"tick"_s} << 60 << false << 0 << false;
    // The first tick at zero is the time-up and the next two count up. The time left is 0 while
    // the timer runs, which differs from a running count stepped down to zero, so the step is
    // refused.
    QTest::newRow("nothing while counting up")
            << QStringList{u"overtime on"_s, u"toggle"_s, u"ticks 3"_s} << 60 << false << 0 << true;
}

void TestCountdownClock::adjust()
{
    QFETCH(QStringList, setup);
    QFETCH(qint32, seconds);
    QFETCH(bool, changed);
    QFETCH(qint32, remaining);
    QFETCH(bool, running);

    RecordingView view;
    CountdownClock clock(view);
    run(clock, setup);
    view.calls.clear();
    // Kept for the rows without a change, where the text must stay as it was, be it a time, the
    // time-up text or a time over.
    const QString textBefore = clock.TimeText();
    QCOMPARE(clock.Adjust(seconds), changed);
    QCOMPARE(clock.RemainingSeconds(), remaining);
    QCOMPARE(clock.TimerEnabled(), running);
    // A change is shown at once, with one drawing; none calls nothing.
    if (changed) {
        QCOMPARE(view.calls, (QStringList{u"text "_s + FormatTime(remaining), u"draw"_s}));
    } else {
        QVERIFY(view.calls.isEmpty());
        QCOMPARE(clock.TimeText(), textBefore);
    }
    // A running count that reached zero by a step ends at its next tick.
    if (running && remaining == 0 && !clock.CountingUp()) {
        // Also reached by the row that was at zero from the beginning. The overtime row is kept
        // out by CountingUp(), since its next tick would show a longer time over instead of the
        // time-up text.
        clock.Tick();
        QCOMPARE(clock.TimeText(), timeUp);
    }
}

// Runs without an application object or event loop. None is needed: the view merely records timer
// requests, and time passes when a test calls Tick().
QTEST_APPLESS_MAIN(TestCountdownClock)
#include "tst_countdownclock.moc"
