// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alarm.h"
#include "form1.h"
#include "form1keys.h"
#include "form1layout.h"

#include "settimewait.h"
#include "silentwave.h"

#include <gdiplus2.h>
#include <globals.h>
#include <messagebox.h>
#include <outlinedstring.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The states a key may meet, each reached through the buttons and the tick.
enum class State { Stopped, Running, Paused, TimeUp, AlarmSounding };
// What the twin window does instead of the key: a button's click, nothing, the documented
// effect of Escape (the alarm ends, nothing else changes), or a step of the time left (the
// seconds in the button column) through the clock.
enum class Twin { Button, Nothing, Silence, Step };

// PresetSeconds is set to this before a window is made, and makeForm ends a count with one tick of
// the same size, so both must use the one constant. A step of 60 fits inside it, a step of 300
// does not, so the rows that take time off try both a plain step and one past the end.
constexpr int Preset = 90;

// Everything a key could change, in one comparable text; and the picture beside it.
struct Seen
{
    // Kept apart from the picture so that a failed comparison prints which part differs; for the
    // picture only a mismatch is reported.
    QString text;
    QImage picture;
};

} // namespace

// The test data columns need both enums known to the meta-type system, and the macro has to stand
// outside any namespace, hence after the unnamed one closes.
Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Twin)

class TestForm1Keys : public QObject
{
    Q_OBJECT

private:
    // The caller owns the window returned, while m_form keeps a plain pointer to it. Each call
    // also resets the globals and the counters below, so what the last window did must be read
    // before the next is made.
    std::unique_ptr<Form1> makeForm(State state);
    void resetGlobals();
    void pressKey(Form1 &form, int key, Qt::KeyboardModifiers modifiers, int repeats);
    // The alarm's state is passed in, not read here, so that the expected side can state what it
    // should be without touching the alarm.
    Seen seen(Form1 &form, bool alarmOn) const;
    QString soundPath() const { return m_soundDir.path() + u"/Sound.wav"_s; }

    // Sound.wav is in this directory only during the rows whose alarm is to sound; the directory
    // goes with the test object.
    QTemporaryDir m_soundDir;
    // The window made last, for the about box's look at it.
    const Form1 *m_form = nullptr;
    // Counts calls of the function given to setEndProgram, so closing the window becomes a number
    // to compare and the test program runs on.
    int m_endProgramCalls = 0;
    int m_messages = 0;
    // Holds the flag as it was at the latest message; it stays false if no message came.
    bool m_topmostDuringMessage = false;
    // The set-time dialogs seen open, with the boxes' texts and whether the count ran then.
    QStringList m_dialogs;

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void commandTable_data();
    void commandTable();
    void keysDoWhatTheButtonsDo_data();
    void keysDoWhatTheButtonsDo();
};

// Qt Test runs this once before the tests, and none of them runs if it fails, so they can rely on
// the directory and the handler.
void TestForm1Keys::initTestCase()
{
    QVERIFY(m_soundDir.isValid());
    SetAlarmDirectory(m_soundDir.path());
    // A message is counted and answered at once, with no box to wait for a user. The handler holds
    // this object, so cleanupTestCase has to take it away again.
    SetMessageBoxHandler([this](const MessageBoxRequest &) {
        ++m_messages;
        // Between two windows the pointer is null, and then only the count changes.
        if (m_form != nullptr)
            m_topmostDuringMessage = m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    });
}

// Runs after every data row, a failed one too, when the row's windows are already destroyed.
void TestForm1Keys::cleanup()
{
    // The window is gone by now, so the pointer is dropped before anything below could bring a
    // message and have the handler follow it.
    m_form = nullptr;
    // Ends a sounding alarm before its file is removed. The next row starts with no sound file,
    // which is what keeps the time-up state apart from the sounding one.
    resetGlobals();
    QFile::remove(soundPath());
    TerminateGDIPlus();
}

void TestForm1Keys::cleanupTestCase()
{
    // The handler captured this object and must not be called after it is destroyed.
    SetMessageBoxHandler(nullptr);
    SetAlarmDirectory(QString());
}

void TestForm1Keys::resetGlobals()
{
    // AlarmOn is global and outlives the window that set it off. Left on, it would carry over from
    // the key's window into the twin's and spoil the comparison.
    if (AlarmOn)
        SetAlarm(false);
    PresetSeconds = Preset;
    m_endProgramCalls = 0;
    m_messages = 0;
    m_topmostDuringMessage = false;
    m_dialogs.clear();
}

// Brings a new window to the state by the same presses and ticks a user and the clock would give,
// then leaves the pointer's hover on the start button. Both runs of a row go through here, so they
// differ only in what is done afterwards.
std::unique_ptr<Form1> TestForm1Keys::makeForm(State state)
{
    // Comes before the window is built, so that it starts from the known preset and not from one
    // an earlier row left.
    resetGlobals();
    auto form = std::make_unique<Form1>();
    m_form = form.get();
    form->setEndProgram([this] { ++m_endProgramCalls; });
    form->show();
    form->activateWindow();
    // Only a warning here and below: QVERIFY returns without a value, which a function that
    // returns a pointer cannot do.
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the main window did not become active");

    // Any set-time dialog that opens is looked at and closed by its close button.
    auto *poll = new QTimer(form.get());
    // The timer is a child of the form, so it stops with the form and the captured pointer does
    // not outlive it. It also fires inside a modal dialog's own event loop, where the code that
    // opened the dialog is still waiting.
    connect(poll, &QTimer::timeout, this, [this, form = form.get()] {
        // The cast gives null both when nothing modal is open and when the modal widget is not a
        // dialog; a dialog already hidden is passed over so that it is not recorded twice.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        // One entry per dialog, the two texts joined by a colon and then the timer's state. A key
        // that opened a second dialog would add a second entry and differ from the single click.
        m_dialogs << dialog->findChild<QLineEdit *>(u"Text1"_s)->text() + u':'
                             + dialog->findChild<QLineEdit *>(u"Text2"_s)->text()
                             + (form->Timer1()->isEnabled() ? u" running"_s : u" stopped"_s);
        // A press alone is enough for these buttons, so no release is sent, here or in click
        // below.
        QTest::mousePress(dialog->findChild<sGraphicsButton *>(u"sGraphicsButton1"_s)->picButton(),
                          Qt::LeftButton);
    });
    poll->start(10);

    const auto click = [&form](int k) {
        QTest::mousePress(form->button(k)->picButton(), Qt::LeftButton);
    };
    // Button 2 is the twin of the reset keys; every state sets out from the count it leaves.
    click(2);
    switch (state) {
    case State::Stopped:
        break;
    case State::Running:
        click(3);
        // The tick is emitted by hand, so the count moves one second off its preset, 90 to 89,
        // without a second being waited for.
        Q_EMIT form->Timer1()->timeout(1);
        break;
    case State::Paused:
        click(3);
        Q_EMIT form->Timer1()->timeout(1);
        // The same button a second time pauses the count, now at a value that differs from the
        // preset, so that a reset shows.
        click(3);
        break;
    case State::TimeUp:
    case State::AlarmSounding:
        // The two states take the same path and differ only in whether the sound file exists. It
        // has to be there before the tick that ends the count.
        if (state == State::AlarmSounding) {
            // The file is local to this block, so it is closed and its bytes are written out
            // before the alarm needs them.
            QFile file(soundPath());
            if (!file.open(QIODevice::WriteOnly) || file.write(SilentWave()) < 0)
                qWarning("cannot write the alarm sound");
        }
        click(3);
        // One tick of all 90 seconds ends the count at once.
        Q_EMIT form->Timer1()->timeout(Preset);
        break;
    }
    // The pointer rests on the start button: a key must drop its hover look as a press does.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Sent straight to the button and handled before the call returns; the real pointer is neither
    // moved nor needed.
    QApplication::sendEvent(form->button(3)->picButton(), &move);
    // Without the hover look at the start, both windows would agree on it whatever the key did,
    // and that part of the comparison would prove nothing.
    if (!form->button(3)->Hovered())
        qWarning("the start button did not take the hover look");
    // Handing over the pointer does not move the window itself, so m_form and the poll's copy stay
    // valid.
    return form;
}

// Through the window, as the window system delivers keys: one press, then as many
// auto-repeated ones as a held key sends, then the release.
void TestForm1Keys::pressKey(Form1 &form, int key, Qt::KeyboardModifiers modifiers, int repeats)
{
    // The window handle exists because makeForm has shown the form.
    QWindow *window = form.windowHandle();
    // The text stays empty, so the key code and the modifiers alone have to decide the command.
    // With repeats at 3 the window gets four presses, the last three marked as repeats, and one
    // release.
    QTest::simulateEvent(window, true, key, modifiers, QString(), false);
    for (int i = 0; i < repeats; ++i)
        QTest::simulateEvent(window, true, key, modifiers, QString(), true);
    QTest::simulateEvent(window, false, key, modifiers, QString(), false);
}

Seen TestForm1Keys::seen(Form1 &form, bool alarmOn) const
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of the
    // numbers; %10 is read as ten, not as %1 and a nought.
    QString text = u"%1, %2 s, %3, icon %4, alarm %5, ended %6, about %7 (topmost %8), "
                   "dialogs [%9], topmost %10, hovered"_s.arg(form.Label1().caption())
                           .arg(form.clock().RemainingSeconds())
                           .arg(form.Timer1()->isEnabled() ? u"running"_s : u"stopped"_s)
                           .arg(form.button(3)->DrawingCommand())
                           .arg(alarmOn)
                           .arg(m_endProgramCalls)
                           .arg(m_messages)
                           .arg(m_topmostDuringMessage)
                           .arg(m_dialogs.join(u", "))
                           .arg(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Buttons are numbered from 1. Each adds a 1 or a 0, so a hover look left on any of them shows
    // up, not only on the start button.
    for (int k = 1; k <= ButtonCount; ++k)
        text += u' ' + QString::number(form.button(k)->Hovered());
    // The result holds its own text and image, so it can be compared after the form is destroyed.
    return {text, form.picture().toImage()};
}

void TestForm1Keys::commandTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<Form1Command>("command");
    // The values streamed into a row must have exactly the column's type. A bare Qt::NoModifier is
    // a single enum value and not the flags type, so typed constants are used; the keys are cast
    // to int for the same reason.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << false << Form1Command::StartPause;
    QTest::newRow("R") << int(Qt::Key_R) << none << false << Form1Command::Reset;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << false << Form1Command::Reset;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << false << Form1Command::SetTime;
    // The keypad flag comes with the key by itself and must not count as a modifier the user held.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << false << Form1Command::SetTime;
    QTest::newRow("T") << int(Qt::Key_T) << none << false << Form1Command::SetTime;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << false << Form1Command::Silence;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << false << Form1Command::About;
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << ctrl << false << Form1Command::Close;
    QTest::newRow("F11") << int(Qt::Key_F11) << none << false << Form1Command::ToggleWindow;
    QTest::newRow("Shift+F11") << int(Qt::Key_F11) << shift << false << Form1Command::None;
    // Layouts differ in whether ? is typed with Shift, so both forms must give the same command.
    QTest::newRow("?") << int(Qt::Key_Question) << none << false << Form1Command::ShowKeys;
    QTest::newRow("Shift+?") << int(Qt::Key_Question) << shift << false << Form1Command::ShowKeys;
    QTest::newRow("Shift+F1") << int(Qt::Key_F1) << shift << false << Form1Command::ShowKeys;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << false << Form1Command::None;
    QTest::newRow("Q") << int(Qt::Key_Q) << none << false << Form1Command::None;
    // Ctrl+Q closes, but one modifier more makes it another combination, which does nothing.
    QTest::newRow("Ctrl+Shift+Q") << int(Qt::Key_Q) << (ctrl | shift) << false
                                  << Form1Command::None;
    QTest::newRow("Shift+T") << int(Qt::Key_T) << shift << false << Form1Command::None;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << ctrl << false << Form1Command::None;
    QTest::newRow("Alt+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::AltModifier)
                               << false << Form1Command::None;
    // A held key must not start and pause in turn, so a repeat gives no command even for a key
    // that has one.
    QTest::newRow("auto-repeated Space")
            << int(Qt::Key_Space) << none << true << Form1Command::None;
    QTest::newRow("auto-repeated Escape")
            << int(Qt::Key_Escape) << none << true << Form1Command::None;
    QTest::newRow("+") << int(Qt::Key_Plus) << none << false << Form1Command::AddMinute;
    // Typed with Shift on the main keyboard of many layouts: still one minute.
    QTest::newRow("+ typed with Shift")
            << int(Qt::Key_Plus) << shift << false << Form1Command::AddMinute;
    QTest::newRow("=") << int(Qt::Key_Equal) << none << false << Form1Command::AddMinute;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << false << Form1Command::AddMinute;
    // On the keypad Shift is not needed to type the sign, so there it can mean five minutes. On
    // the main keyboard the same Shift may only be part of typing +, as in the row above.
    QTest::newRow("Shift+keypad +")
            << int(Qt::Key_Plus) << (shift | keypad) << false << Form1Command::AddFiveMinutes;
    QTest::newRow("-") << int(Qt::Key_Minus) << none << false << Form1Command::TakeMinute;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << false << Form1Command::TakeMinute;
    QTest::newRow("Shift+keypad -")
            << int(Qt::Key_Minus) << (shift | keypad) << false << Form1Command::TakeFiveMinutes;
    // Shift turns - into another key code, so the five-minute step is recognised by the
    // underscore.
    QTest::newRow("Shift+- (_)") << int(Qt::Key_Underscore) << shift << false
                                 << Form1Command::TakeFiveMinutes;
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << ctrl << false << Form1Command::None;
    QTest::newRow("auto-repeated +") << int(Qt::Key_Plus) << none << true << Form1Command::None;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << false << Form1Command::StartPause;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << none << false << Form1Command::StartPause;
    QTest::newRow("B") << int(Qt::Key_B) << none << false << Form1Command::Silence;
    QTest::newRow(".") << int(Qt::Key_Period) << none << false << Form1Command::Silence;
    // Here Shift changes the command instead of cancelling it: the page keys alone start and
    // pause, with Shift they move the time by a minute.
    QTest::newRow("Shift+PageUp") << int(Qt::Key_PageUp) << shift << false
                                  << Form1Command::AddMinute;
    QTest::newRow("Shift+PageDown")
            << int(Qt::Key_PageDown) << shift << false << Form1Command::TakeMinute;
    QTest::newRow("Ctrl+PageDown") << int(Qt::Key_PageDown) << ctrl << false << Form1Command::None;
    QTest::newRow("Shift+B") << int(Qt::Key_B) << shift << false << Form1Command::None;
}

// Asks the mapping function directly, with no window; keysDoWhatTheButtonsDo checks that the
// window acts on what it answers.
void TestForm1Keys::commandTable()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(Form1Command, command);
    QCOMPARE(Form1KeyCommand(key, modifiers, autoRepeat), command);
}

// Crosses every key with every state, 26 rows by 5 states, so 130 tests. A new key needs one line
// in the table and is then tried in all the states.
void TestForm1Keys::keysDoWhatTheButtonsDo_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<Twin>("twin");
    QTest::addColumn<int>("button");

    struct Row
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int repeats;
        Twin twin;
        int button;
    };
    // The struct's fields have the exact column types, so the single modifiers in the table
    // convert by themselves, without the casts that commandTable_data needs.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Row rows[] = {
            {"Space", Qt::Key_Space, none, 0, Twin::Button, 3},
            {"Space held", Qt::Key_Space, none, 3, Twin::Button, 3},
            {"R", Qt::Key_R, none, 0, Twin::Button, 2},
            {"Backspace", Qt::Key_Backspace, none, 0, Twin::Button, 2},
            {"Return", Qt::Key_Return, none, 0, Twin::Button, 4},
            {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, Twin::Button, 4},
            {"T", Qt::Key_T, none, 0, Twin::Button, 4},
            {"Return held", Qt::Key_Return, none, 3, Twin::Button, 4},
            {"Escape", Qt::Key_Escape, none, 0, Twin::Silence, 0},
            {"F1", Qt::Key_F1, none, 0, Twin::Button, 5},
            {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, 0, Twin::Button, 1},
            {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, 0, Twin::Nothing, 0},
            {"Alt+Space", Qt::Key_Space, Qt::AltModifier, 0, Twin::Nothing, 0},
            {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, 0, Twin::Nothing, 0},
            {"Q", Qt::Key_Q, none, 0, Twin::Nothing, 0},
            {"PageDown", Qt::Key_PageDown, none, 0, Twin::Button, 3},
            {"PageUp", Qt::Key_PageUp, none, 0, Twin::Button, 3},
            {"B", Qt::Key_B, none, 0, Twin::Silence, 0},
            {".", Qt::Key_Period, none, 0, Twin::Silence, 0},
            {"+", Qt::Key_Plus, none, 0, Twin::Step, 60},
            {"+ held", Qt::Key_Plus, none, 3, Twin::Step, 60},
            {"Shift+keypad +", Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier, 0, Twin::Step,
             300},
            {"-", Qt::Key_Minus, none, 0, Twin::Step, -60},
            {"Shift+-", Qt::Key_Underscore, Qt::ShiftModifier, 0, Twin::Step, -300},
            {"Shift+PageUp", Qt::Key_PageUp, Qt::ShiftModifier, 0, Twin::Step, 60},
            {"Shift+PageDown", Qt::Key_PageDown, Qt::ShiftModifier, 0, Twin::Step, -60},
    };
    const std::pair<State, const char *> states[] = {{State::Stopped, "stopped"},
                                                     {State::Running, "running"},
                                                     {State::Paused, "paused"},
                                                     {State::TimeUp, "time-up"},
                                                     {State::AlarmSounding, "alarm sounding"}};
    for (const auto &[state, stateName] : states) {
        for (const Row &row : rows) {
            // The names come out as "Space, stopped"; the pair is unique, so a single case can be
            // run by name.
            QTest::addRow("%s, %s", row.name, stateName)
                    << state << row.key << row.modifiers << row.repeats << row.twin << row.button;
        }
    }
}

// Makes two windows in the same state, one after the other, gives the first the key and the second
// its twin, and compares what can be seen of each.
void TestForm1Keys::keysDoWhatTheButtonsDo()
{
    QFETCH(State, state);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(Twin, twin);
    QFETCH(int, button);

    // Declared outside the blocks so that the first window is destroyed before the second is made.
    // The two share the alarm, the preset and this object's counters, so they must not live at the
    // same time.
    Seen byKey;
    {
        const auto form = makeForm(state);
        // Checks that the state was really reached; otherwise both windows could agree in the
        // wrong one.
        QCOMPARE(AlarmOn, state == State::AlarmSounding);
        pressKey(*form, key, modifiers, repeats);
        // A set-time dialog opened by the key has to be noted and closed by the poll before the
        // window is looked at, or its entry could be missing.
        QVERIFY(setTimeClosed(*form));
        byKey = seen(*form, AlarmOn);
    }
    Seen expected;
    {
        const auto form = makeForm(state);
        QCOMPARE(AlarmOn, state == State::AlarmSounding);
        // Twin::Nothing and Twin::Silence match neither branch, so their window stays as makeForm
        // left it.
        if (twin == Twin::Button)
            QTest::mousePress(form->button(button)->picButton(), Qt::LeftButton);
        // Adjusts once whatever the row's repeats: for "+ held" the key's window sees four presses
        // and must still end up just 60 seconds on.
        if (twin == Twin::Step)
            form->clock().Adjust(button);
        QVERIFY(setTimeClosed(*form));
        // For Silence only the alarm's entry is set to off. The rest is read from the untouched
        // window, which proves that the key changed nothing else.
        expected = seen(*form, twin == Twin::Silence ? false : AlarmOn);
    }
    // The text is compared first because its failure names the difference; the picture then
    // catches what the text does not mention.
    QCOMPARE(byKey.text, expected.text);
    QVERIFY(byKey.picture == expected.picture);
}

// Makes the application object and runs the slots. The class is declared in a source file, so its
// moc output has to be included after it.
QTEST_MAIN(TestForm1Keys)
#include "tst_form1keys.moc"
