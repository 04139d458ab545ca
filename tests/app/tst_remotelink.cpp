// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "cuemenu.h"
#include "form1.h"
#include "remotelink.h"

#include <cuesettings.h>
#include <globals.h>
#include <remoteserver.h>
#include <ticktimer.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Brings the tick timer's startTime(), in nanoseconds, to the milliseconds that anchors and
// RemoteServer::nowMs() use.
constexpr qint64 NanosecondsPerMs = 1'000'000;
// The longest a wait may take, not a fixed delay: the QTRY macros go on as soon as their condition
// holds.
constexpr int WaitMs = 10000;
using Kind = RemoteCommand::Kind;

// "(none)" means the state does not carry the key at all, which an empty text could not tell apart
// from a setting that is empty.
QString settingOf(const RemoteState &state, QStringView key)
{
    for (const auto &[k, text] : state.settings)
        if (k == key)
            return text;
    return u"(none)"_s;
}

// The action of that text in the menu the window opens now.
QAction *menuAction(Form1 &form, const QString &text)
{
    // Removes the menu of an earlier call, so that the search below finds the new one. An action
    // returned before must not be used after the next call.
    delete form.findChild<CueMenu *>();
    const QPoint inside(300, 700);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, form.mapToGlobal(inside));
    QApplication::sendEvent(&form, &event);
    const CueMenu *menu = form.findChild<CueMenu *>();
    if (menu == nullptr)
        return nullptr;
    // Looks at the menu's top level only, not into submenus.
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

class TestRemoteLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startIsSaidAheadAndTakesTheTickPhase();
    void pauseIsSaidAhead();
    void madeWhileCountingTakesTheLastTick();
    void untimedCommands_data();
    void untimedCommands();
    void stateOfTheWindow();
    void menuSwitchesServing();
};

void TestRemoteLink::startIsSaidAheadAndTakesTheTickPhase()
{
    Form1 form;
    form.clock().TakeDuration(10);
    RemoteLink link(form);
    const qint64 sent = RemoteServer::nowMs();
    QCOMPARE(link.carryOut(RemoteCommand{Kind::Start, 0, false, {}}), QString());
    // Said at once, for the moment it will happen; the window waits for it.
    const Anchor ahead = link.state().anchor;
    QVERIFY(ahead.running);
    QCOMPARE(ahead.remaining, 10);
    // The clock was read somewhere between sent and now, so the announced moment must lie between
    // those two times, each with the lead added.
    QVERIFY2(ahead.at >= sent + CommandLeadMs && ahead.at <= RemoteServer::nowMs() + CommandLeadMs,
             qPrintable(QString::number(ahead.at - sent)));
    // Announcing the start does not yet start the count.
    QVERIFY(!form.clock().TimerEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(form.clock().TimerEnabled(), WaitMs);
    QVERIFY(RemoteServer::nowMs() >= ahead.at);
    // The anchor is the tick timer's phase as it started, within a millisecond of the one said.
    const qint64 phase = form.Timer1()->startTime() / NanosecondsPerMs;
    QCOMPARE(link.state().anchor, (Anchor{phase, 10, true, false, 0}));
    // The real start may come up to 50 ms after the announced moment, but not before it.
    QVERIFY2(phase - ahead.at >= 0 && phase - ahead.at <= 50,
             qPrintable(QString::number(phase - ahead.at)));
    // After a tick, the tick's scheduled moment, not when it was delivered.
    QTRY_COMPARE_WITH_TIMEOUT(form.clock().RemainingSeconds(), 9, WaitMs);
    QCOMPARE(link.state().anchor, (Anchor{phase + TickPeriodMs, 9, true, false, 0}));
}

void TestRemoteLink::pauseIsSaidAhead()
{
    Form1 form;
    form.clock().TakeDuration(10);
    form.clock().Start();
    RemoteLink link(form);
    const Anchor running = link.state().anchor;
    QVERIFY(running.running);
    QCOMPARE(link.carryOut(RemoteCommand{Kind::Pause, 0, false, {}}), QString());
    const Anchor ahead = link.state().anchor;
    QVERIFY(!ahead.running);
    // The remaining time is what the running anchor will read at the moment of the pause, so a
    // second that ends during the lead is already counted.
    QCOMPARE(ahead.remaining, running.readAt(ahead.at, false).remaining);
    // The window keeps counting until the announced moment arrives.
    QVERIFY(form.clock().TimerEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!form.clock().TimerEnabled(), WaitMs);
    QCOMPARE(link.state().anchor.running, false);
    QCOMPARE(link.state().anchor.remaining, form.clock().RemainingSeconds());
}

// A link made while the count runs (the menu's serve loads it only then) anchors at the last
// tick, not at the timer's start.
void TestRemoteLink::madeWhileCountingTakesTheLastTick()
{
    Form1 form;
    form.clock().TakeDuration(10);
    form.clock().Start();
    // Waits for a tick, since before the first one the last tick and the timer's start would be
    // the same moment.
    QTRY_COMPARE_WITH_TIMEOUT(form.clock().RemainingSeconds(), 9, WaitMs);
    RemoteLink link(form);
    const qint64 phase = form.Timer1()->startTime() / NanosecondsPerMs;
    const Anchor anchor = link.state().anchor;
    QVERIFY(anchor.running);
    QCOMPARE(anchor.remaining, form.clock().RemainingSeconds());
    // One period for each second gone: with 9 left of 10 the anchor is at phase + 1 *
    // TickPeriodMs. Using the anchor's own remaining time keeps this true at later ticks as well.
    QCOMPARE(anchor.at, phase + qint64(10 - anchor.remaining) * TickPeriodMs);
}

void TestRemoteLink::untimedCommands_data()
{
    QTest::addColumn<RemoteCommand>("command");
    QTest::addColumn<QString>("text");
    // Empty where the command changes no setting; the setting column is then not compared.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("message");

    QTest::newRow("set") << RemoteCommand{Kind::Set, 90, false, {}} << u"00:01:30"_s << QString()
                         << QString() << QString();
    // Added to the 300 seconds the test begins with: 300 + 60 = 360, shown as 00:06:00.
    QTest::newRow("adjust") << RemoteCommand{Kind::Adjust, 60, false, {}} << u"00:06:00"_s
                            << QString() << QString() << QString();
    QTest::newRow("overtime") << RemoteCommand{Kind::Overtime, 0, true, {}} << u"00:05:00"_s
                              << QString::fromUtf16(OvertimeKey) << u"true"_s << QString();
    QTest::newRow("warn") << RemoteCommand{Kind::Warn, 0, false, u"1m"_s} << u"00:05:00"_s
                          << QString::fromUtf16(WarnKey) << u"1m"_s << QString();
    // The command says whether sound is on, the setting whether it is muted, so false is stored as
    // "true".
    QTest::newRow("sound off") << RemoteCommand{Kind::Sound, 0, false, {}} << u"00:05:00"_s
                               << QString::fromUtf16(MuteKey) << u"true"_s << QString();
    QTest::newRow("message") << RemoteCommand{Kind::Message, 0, false, u"第二场"_s} << u"00:05:00"_s
                             << QString() << QString() << u"第二场"_s;
}

void TestRemoteLink::untimedCommands()
{
    QFETCH(RemoteCommand, command);
    QFETCH(QString, key);
    Form1 form;
    form.clock().TakeDuration(300);
    RemoteLink link(form);
    QCOMPARE(link.carryOut(command), QString());
    // At once, through the window's own paths: what it shows and what it says agree.
    QTEST(form.Label1().caption(), "text");
    // QTEST compares with the current row's column of the given name, which is why text, setting
    // and message are not fetched above.
    const RemoteState state = link.state();
    QTEST(state.text, "text");
    QTEST(state.message, "message");
    QTEST(form.message(), "message");
    if (!key.isEmpty()) {
        QTEST(form.cueSettings().text(key), "setting");
        QTEST(settingOf(state, key), "setting");
    }
    // None of these commands sets a stopped count running.
    QCOMPARE(state.anchor.running, false);
}

void TestRemoteLink::stateOfTheWindow()
{
    Form1 form;
    form.clock().TakeDuration(1500);
    RemoteLink link(form);
    const RemoteState state = link.state();
    QCOMPARE(state.preset, PresetSeconds);
    QCOMPARE(state.text, u"00:25:00"_s);
    QCOMPARE(state.ground, u"#33CCFF"_s);
    QCOMPARE(state.timeUp, false);
    // A stopped count keeps its moment until it changes.
    QCOMPARE(link.state().anchor, state.anchor);
    // A sound file's path is the machine's own; the rest of the cues go.
    QCOMPARE(settingOf(state, SoundKey), u"(none)"_s);
    QCOMPARE(settingOf(state, LastPresetKey), u"(none)"_s);
    // A cue still at its default is sent too, with its value written out.
    QCOMPARE(settingOf(state, OvertimeKey), u"false"_s);
}

void TestRemoteLink::menuSwitchesServing()
{
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form only signals what was chosen. It does not learn here that serving began, so the
    // test calls setServing() itself further down.
    QSignalSpy serve(&form, &Form1::serveChosen);
    QSignalSpy code(&form, &Form1::controlCodeChosen);
    const QString serveText = u"作为控制器在网络上提供服务"_s;
    const QString codeText = u"显示控制页的二维码…"_s;

    QAction *serving = menuAction(form, serveText);
    QVERIFY(serving != nullptr);
    QVERIFY(serving->isCheckable() && !serving->isChecked());
    // The code can be shown only while the form is serving.
    QVERIFY(!menuAction(form, codeText)->isEnabled());
    menuAction(form, serveText)->trigger();
    QCOMPARE(serve.count(), 1);
    QCOMPARE(serve.first().first().toBool(), true);

    form.setServing(true);
    QVERIFY(menuAction(form, serveText)->isChecked());
    QAction *showCode = menuAction(form, codeText);
    QVERIFY(showCode->isEnabled());
    showCode->trigger();
    QCOMPARE(code.count(), 1);
    // The form still counts as serving, so the same entry now asks for false, which is to stop.
    menuAction(form, serveText)->trigger();
    QCOMPARE(serve.last().first().toBool(), false);
}

QTEST_MAIN(TestRemoteLink)
#include "tst_remotelink.moc"
