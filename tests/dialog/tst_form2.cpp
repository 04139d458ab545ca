// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include <clockview.h>
#include <countdownclock.h>
#include <dialogfont.h>
#include <fontlookup.h>
#include <form2.h>
#include <globals.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <wheelhook.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the clock's display, so that a CountdownClock can run with no main window. Only
// the time texts are kept, in the order they arrive: ok() compares the list to show that exactly
// one text was sent, and close() to show that none was. The other overrides drop what they are
// given.
class RecordingView : public ClockView
{
public:
    void ShowTimeText(const QString &text) override { shownTexts.append(text); }
    void ShowStartPauseIcon(const QString &) override {}
    void SetTimerEnabled(bool) override {}
    void DrawTime() override {}
    void SetAlarm(bool) override {}

    QStringList shownTexts;
};

// Records the events a widget itself would see, after the application's filters.
class EventRecorder : public QObject
{
public:
    // The recorder puts itself in as an event filter on the watched object, which it does not own.
    // Filters on the application run before filters on an object, so an event taken there never
    // reaches the count here.
    explicit EventRecorder(QObject *watched) { watched->installEventFilter(this); }
    int wheels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel)
            ++wheels;
        // Returning false passes the event on to the watched object, so that recording does not
        // change what is being measured.
        return false;
    }
};

// How text reaches a box.
enum class Entry { Keys, Paste, InputMethod };

// Where the main window puts the dialog on a 1920 x 1080 screen.
constexpr QPoint DialogPosition(1608, 61);

} // namespace

// Lets a data column carry an Entry. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Entry)

class TestForm2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, not just around each test function.
    // A slot named like another with _data added fills that test's table, so the two names must be
    // changed together.
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void fontFallsBackToInstalledFamily();
    void topmostWhileLoaded();

    void change_data();
    void change();
    void typedInputIsLimitedToTwoCharacters();
    void typingAtOnceReplacesTheHours();
    void leavingWritesTwoDigits_data();
    void leavingWritesTwoDigits();
    void enteredTextCountsAsShown_data();
    void enteredTextCountsAsShown();

    void ok_data();
    void ok();
    void okRunsInTheModalLoop();
    void close_data();
    void close();
    void keys_data();
    void keys();
    void tabOrder();

    void wheel_data();
    void wheel();
    void wheelReachesNothingElse_data();
    void wheelReachesNothingElse();
    void altTurnsTheWheelSideways_data();
    void altTurnsTheWheelSideways();
    void armingSurvivesReopening();

    void strip_data();
    void strip();

private:
    // The reference stays good until the next call or cleanup(). A second call builds the new
    // dialog before the old one is destroyed, because the pointer is assigned only when the
    // construction is done.
    Form2 &openDialog();
    // Gives null when no descendant has that name. A dialog must have been made first, as m_dialog
    // is used unchecked.
    QWidget *child(const QString &name) const;
    QPoint centreOf(const QWidget *widget) const;
    void moveOver(const QWidget *widget);
    // The angle is in eighths of a degree, so 120 is one notch of a common wheel, and a positive y
    // turns it away from the user. The null default for pixels is what a device without pixel
    // deltas reports.
    void sendWheel(const QWidget *over, QPoint angle, QPoint pixels = {},
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clearAndType(QLineEdit *box, const QString &text);
    void press(const QWidget *widget, Qt::MouseButton button = Qt::LeftButton);
    void hoverSetTimeButton();
    bool hookInstalled() const;

    // Each object is handed references to ones declared before it: the clock to the view, the
    // dialog to the clock and the button. Keep this order, since members are destroyed from the
    // last to the first.
    std::unique_ptr<RecordingView> m_view;
    std::unique_ptr<CountdownClock> m_clock;
    std::unique_ptr<sGraphicsButton> m_setTimeButton;
    std::unique_ptr<Form2> m_dialog;
};

// Starts every row with fresh objects, built in the order in which they refer to each other. The
// dialog is left out, because tests set PresetSeconds first and then open it.
void TestForm2::init()
{
    // These three are globals that outlive any dialog. Without the reset, a box armed in one row
    // would still take the wheel in the next, and the preset left by an OK would show up as the
    // starting time.
    PresetSeconds = 0;
    HourWheelArmed = false;
    MinuteWheelArmed = false;
    m_view = std::make_unique<RecordingView>();
    m_clock = std::make_unique<CountdownClock>(*m_view);
    m_setTimeButton = std::make_unique<sGraphicsButton>();
    // Away from the dialog, so no stale pointer position arms a box.
    QCursor::setPos(10, 1000);
}

// Runs after a failed row too. The one test object serves all rows, so its members are not
// destroyed between them; the objects are released here by hand, the dialog first because it
// refers to the button and the clock.
void TestForm2::cleanup()
{
    m_dialog.reset();
    m_setTimeButton.reset();
    m_clock.reset();
    m_view.reset();
    PresetSeconds = 0;
    HourWheelArmed = false;
    MinuteWheelArmed = false;
}

// As the main window opens it, but shown without a modal loop.
Form2 &TestForm2::openDialog()
{
    m_dialog = std::make_unique<Form2>(*m_clock, *m_setTimeButton);
    // The texts come from PresetSeconds, so a test must set the preset before it opens the dialog.
    // With 3 * 3600 the hours box starts at "03", with 2 * 3600 + 15 * 60 the minutes box at "15".
    const CountdownClock::SetTimeTexts texts = m_clock->OpenSetTime();
    m_dialog->Text1()->setText(texts.hours);
    m_dialog->Text2()->setText(texts.minutes);
    m_dialog->move(DialogPosition);
    m_dialog->show();
    m_dialog->activateWindow();
    // The focus checks depend on an active window, since QApplication::focusWidget() gives null
    // without one. A timeout only prints a warning and the test goes on, so look for that message
    // first when a focus check fails.
    if (!QTest::qWaitForWindowActive(m_dialog.get()))
        qWarning("the dialog did not become active");
    return *m_dialog;
}

QWidget *TestForm2::child(const QString &name) const
{
    // findChild() looks only at descendants and would not find the dialog itself. This case lets
    // the tables list the window as a row, or as a stop on the pointer's path, like any control.
    if (name == u"Form2")
        return m_dialog.get();
    return m_dialog->findChild<QWidget *>(name);
}

QPoint TestForm2::centreOf(const QWidget *widget) const
{
    // mapTo() needs the dialog to be an ancestor of the widget. QRect::center() halves the last
    // pixel index, not the size: a box of 69 by 57 has its centre at (34, 28) in its own
    // coordinates.
    return widget->mapTo(m_dialog.get(), widget->rect().center());
}

// Two moves inside the widget: a move to where the pointer already is would be dropped.
void TestForm2::moveOver(const QWidget *widget)
{
    QTest::mouseMove(m_dialog->windowHandle(), centreOf(widget) + QPoint(1, 1));
    QTest::mouseMove(m_dialog->windowHandle(), centreOf(widget));
}

// Spontaneous and sent to the window, as the window system delivers it: the window finds the
// child under the pointer and hands it on from there.
void TestForm2::sendWheel(const QWidget *over, QPoint angle, QPoint pixels,
                          Qt::KeyboardModifiers modifiers)
{
    // The event carries the same point twice, in window and in screen coordinates. The two must
    // agree, as a receiver may use either one.
    const QPoint local = centreOf(over);
    QWheelEvent event(local, m_dialog->mapToGlobal(local), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(m_dialog->windowHandle(), &event);
}

// Emptying comes first because openDialog() has already put two characters into the box, which is
// as many as it takes from the keyboard. The click moves the focus, so the box that had it before
// goes through its leaving step. With an empty text this only clears the box, and several tests
// use it for that.
void TestForm2::clearAndType(QLineEdit *box, const QString &text)
{
    QTest::mouseClick(m_dialog->windowHandle(), Qt::LeftButton, {}, centreOf(box));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

void TestForm2::press(const QWidget *widget, Qt::MouseButton button)
{
    QTest::mouseClick(m_dialog->windowHandle(), button, {}, centreOf(widget));
}

void TestForm2::hoverSetTimeButton()
{
    // The set-time button is never shown here, so the move is sent straight to its inner picture
    // widget instead of through a window. The tests that end the dialog need the hovered state set
    // beforehand; otherwise their check that it is gone would prove nothing.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_setTimeButton->picButton(), &move);
    QVERIFY(m_setTimeButton->Hovered());
}

bool TestForm2::hookInstalled() const
{
    // False covers both a dialog with no hook among its children and a hook that is not installed.
    // It can be asked after closing as well, because m_dialog keeps the hidden dialog alive.
    const auto *hook = m_dialog->findChild<WheelHook *>();
    return hook && hook->isInstalled();
}

// --- the window and its controls --------------------------------------------------------------

void TestForm2::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");

    // For the window itself geometry() is in screen coordinates, for a control it is relative to
    // its parent. The dialog ends flush with the right edge of the screen, 1608 + 312 = 1920. The
    // strip is 320 wide and so runs 8 pixels past the dialog's 312.
    QTest::newRow("Form2") << u"Form2"_s << QRect(DialogPosition, QSize(312, 209));
    QTest::newRow("Picture1") << u"Picture1"_s << QRect(0, 0, 320, 29);
    QTest::newRow("Text1") << u"Text1"_s << QRect(60, 64, 69, 57);
    QTest::newRow("Text2") << u"Text2"_s << QRect(176, 64, 69, 57);
    QTest::newRow("sGraphicsButton2") << u"sGraphicsButton2"_s << QRect(200, 156, 45, 45);
    QTest::newRow("sGraphicsButton1") << u"sGraphicsButton1"_s << QRect(256, 156, 45, 45);
}

void TestForm2::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    openDialog();
    QWidget *widget = child(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);

    QVERIFY(m_dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(m_dialog->windowFlags().testFlag(Qt::Tool));
    // The stored properties of both buttons were read: grey icons on white.
    for (const QString &buttonName : {u"sGraphicsButton1"_s, u"sGraphicsButton2"_s}) {
        const auto *button = m_dialog->findChild<sGraphicsButton *>(buttonName);
        QVERIFY(button);
        // 16777215 is 0xFFFFFF and 8421504 is 0x808080. With all three channels equal, the order
        // of red and blue in the number makes no difference to these checks.
        QCOMPARE(button->BackColor(), 16777215);
        QCOMPARE(button->ButtonColorHover(), 16777215);
        QCOMPARE(button->DrawingColorNormal(), 8421504);
        QCOMPARE(button->DrawingColorHover(), 8421504);
    }
    // The names do not follow the order on screen: sGraphicsButton2 is OK, with two strokes that
    // meet at 14,26 to form a tick, and sGraphicsButton1 is the close button, with two crossing
    // diagonals. The other tests rely on this assignment.
    QCOMPARE(m_dialog->findChild<sGraphicsButton *>(u"sGraphicsButton2"_s)->DrawingCommand(),
             u"line,14,26,26,14,2|line,14,26,8,20,2"_s);
    QCOMPARE(m_dialog->findChild<sGraphicsButton *>(u"sGraphicsButton1"_s)->DrawingCommand(),
             u"line,10,10,26,26,2|line,26,10,10,26,2"_s);

    const auto *title = m_dialog->findChild<QLabel *>(u"Label1"_s);
    // The title is a child of the strip, so its position (8, 6) counts from the strip's corner and
    // not from the dialog's.
    QCOMPARE(title->parentWidget(), child(u"Picture1"_s));
    QCOMPARE(title->pos(), QPoint(8, 6));
    QCOMPARE(title->text(), u"设置时间"_s);
    QCOMPARE(m_dialog->findChild<QLabel *>(u"Label2"_s)->pos(), QPoint(144, 64));
    QCOMPARE(m_dialog->Text1()->toolTip(), u"小时"_s);
    QCOMPARE(m_dialog->Text2()->toolTip(), u"分钟"_s);

    // The strip's ground and the dialog's white, as they reach the screen.
    const QImage shot = m_dialog->grab().toImage();
    // The first point lies in the strip, which ends at y = 29, towards its right end. The second
    // lies below the boxes, which end at 64 + 57 = 121, and left of the buttons, which start at x
    // = 200.
    QCOMPARE(shot.pixelColor(300, 20), QColor(153, 222, 255));
    QCOMPARE(shot.pixelColor(20, 150), QColor(Qt::white));
}

void TestForm2::fontFallsBackToInstalledFamily()
{
    openDialog();
    InstalledFamily named;
    // The named family may or may not be installed where the test runs, and both cases must pass.
    // If it is there, the controls must use it in the spelling of the installed font; if not, any
    // installed family will do.
    const bool namedInstalled = FindInstalledFamily(QString::fromUtf16(DialogFamily), &named);
    for (const QString &name : {u"Label1"_s, u"Text1"_s, u"Label2"_s, u"Text2"_s}) {
        const QFont font = child(name)->font();
        // Null is passed for the result where only the answer whether the family exists is wanted.
        QVERIFY2(FindInstalledFamily(font.family(), nullptr), qPrintable(font.family()));
        if (namedInstalled)
            QCOMPARE(font.family(), named.name);
        // The text engine draws with that family, not a substitute of its own.
        QCOMPARE(QFontInfo(font).family(), font.family());
        QVERIFY(font.bold());
    }
    QCOMPARE(child(u"Label1"_s)->font().pointSizeF(), 12.0);
    QCOMPARE(child(u"Text1"_s)->font().pointSizeF(), 36.0);

    // The lookup is by any spelling of an installed family; a missing one gives a stand-in.
    InstalledFamily noto;
    // QSKIP leaves the function here. The checks on the dialog's own fonts above have run by then,
    // so only the lookups that need this one font are left out.
    if (!FindInstalledFamily(u"Noto Sans CJK SC"_s, &noto))
        QSKIP("fonts-noto-cjk is not installed");
    // The request is in lower case and the answer must come back in the family's own spelling,
    // which shows that the lookup ignores case and returns the installed name, not the text it was
    // given.
    QCOMPARE(InstalledFamilyOrFallback(u"noto sans cjk sc"_s), u"Noto Sans CJK SC"_s);
    const QString standIn = InstalledFamilyOrFallback(u"No Such Family 4711"_s);
    QVERIFY(FindInstalledFamily(standIn, nullptr));
}

void TestForm2::topmostWhileLoaded()
{
    Form2 &dialog = openDialog();
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The widget and its window handle each keep their own flags. Asking the widget alone would
    // not show that the setting reached the real window.
    QVERIFY(dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(hookInstalled());
    press(child(u"sGraphicsButton1"_s));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!hookInstalled());
}

// --- the change check -------------------------------------------------------------------------

void TestForm2::change_data()
{
    // hours picks the box, Text1 or Text2, and with it the upper limit, 23 or 59. typed picks the
    // way in: key by key, or in one go with setText().
    QTest::addColumn<bool>("hours");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Every text the box held, each raising the change handling once. A nested run is reported
    // before the end of the run that caused it, so the order says nothing.
    QTest::addColumn<QStringList>("changes");

    QTest::newRow("typed 99 hours")
            << true << true << u"99"_s << u"23"_s << QStringList{u"9"_s, u"99"_s, u"23"_s};
    QTest::newRow("typed 99 minutes")
            << false << true << u"99"_s << u"59"_s << QStringList{u"9"_s, u"99"_s, u"59"_s};
    QTest::newRow("typed 24 hours")
            << true << true << u"24"_s << u"23"_s << QStringList{u"2"_s, u"24"_s, u"23"_s};
    QTest::newRow("typed 60 minutes")
            << false << true << u"60"_s << u"59"_s << QStringList{u"6"_s, u"60"_s, u"59"_s};
    // A lone minus must be left standing, or nobody could type a negative number at all. Only "-5"
    // has a value below the range and is put to "0".
    QTest::newRow("typed -5 hours")
            << true << true << u"-5"_s << u"0"_s << QStringList{u"-"_s, u"-5"_s, u"0"_s};
    QTest::newRow("typed -5 minutes")
            << false << true << u"-5"_s << u"0"_s << QStringList{u"-"_s, u"-5"_s, u"0"_s};
    QTest::newRow("typed 23 stays")
            << true << true << u"23"_s << u"23"_s << QStringList{u"2"_s, u"23"_s};
    // Half a minute lies within 0 to 59, so the text stays as typed. Rounding belongs to leaving
    // the box, not to the change check.
    QTest::newRow("typed .5 stays")
            << false << true << u".5"_s << u".5"_s << QStringList{u"."_s, u".5"_s};
    QTest::newRow("typed 7h stays")
            << true << true << u"7h"_s << u"7h"_s << QStringList{u"7"_s, u"7h"_s};
    QTest::newRow("written 99") << true << false << u"99"_s << u"23"_s
                                << QStringList{u"99"_s, u"23"_s};
    QTest::newRow("written -3") << false << false << u"-3"_s << u"0"_s
                                << QStringList{u"-3"_s, u"0"_s};
    // Three characters get in because setText() is not held to the two that typing allows. The
    // text is read as a number with an exponent, far above 23; if only the leading 1 counted, it
    // would stay.
    QTest::newRow("written 1e9") << true << false << u"1e9"_s << u"23"_s
                                 << QStringList{u"1e9"_s, u"23"_s};
    // The value is 12, which is in range, so neither the zeros nor the length of seven characters
    // may be touched.
    QTest::newRow("written long text stays whole")
            << false << false << u"0000012"_s << u"0000012"_s << QStringList{u"0000012"_s};
}

void TestForm2::change()
{
    QFETCH(bool, hours);
    QFETCH(bool, typed);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QStringList, changes);

    Form2 &dialog = openDialog();
    QLineEdit *box = hours ? dialog.Text1() : dialog.Text2();
    // Cleared before the recorder is connected, so the texts passed through while emptying the box
    // do not get into the list. A written text replaces the old one in a single change and needs
    // no clearing.
    if (typed)
        clearAndType(box, QString());
    QStringList seen;
    connect(box, &QLineEdit::textChanged, box, [&seen](const QString &text) { seen << text; });
    if (typed)
        QTest::keyClicks(box, input);
    else
        box->setText(input);

    QCOMPARE(box->text(), expected);
    // Typing 99 hours can be reported as 9, 23, 99, because setting 23 happens inside the handling
    // of 99. Sorted as text, both lists read 23, 9, 99. Repeats are kept, so a change raised twice
    // still fails.
    seen.sort();
    changes.sort();
    QCOMPARE(seen, changes);
}

void TestForm2::typedInputIsLimitedToTwoCharacters()
{
    Form2 &dialog = openDialog();
    clearAndType(dialog.Text1(), u"123"_s);
    QCOMPARE(dialog.Text1()->text(), u"12"_s);

    // A full box takes no more; replacing the selection is an edit like any other.
    QCOMPARE(dialog.Text2()->text(), u"00"_s);
    // end(false) puts the cursor behind the text and drops any selection. With the text still
    // selected, the 5 would replace it and the full box would not be tested.
    dialog.Text2()->setFocus();
    dialog.Text2()->end(false);
    QTest::keyClick(dialog.Text2(), Qt::Key_5);
    QCOMPARE(dialog.Text2()->text(), u"00"_s);

    // A paste that does not fit is refused whole; one that fits goes in.
    QApplication::clipboard()->setText(u"345"_s);
    // The box is emptied first, so that "345" is turned down for its own three characters and not
    // for what the box already holds.
    clearAndType(dialog.Text2(), QString());
    QTest::keyClick(dialog.Text2(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.Text2()->text(), QString());
    QApplication::clipboard()->setText(u"45"_s);
    QTest::keyClick(dialog.Text2(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(dialog.Text2()->text(), u"45"_s);
}

void TestForm2::typingAtOnceReplacesTheHours()
{
    // 8100 seconds open as 2 hours and 15 minutes. The key is sent with no click before it, so the
    // test depends on the hours box having the focus and on its text being replaced whole. The "7"
    // gets no leading zero, because the box has not been left.
    PresetSeconds = 2 * 3600 + 15 * 60;
    Form2 &dialog = openDialog();
    QCOMPARE(QApplication::focusWidget(), dialog.Text1());
    QTest::keyClicks(QApplication::focusWidget(), u"7"_s);
    QCOMPARE(dialog.Text1()->text(), u"7"_s);
    QCOMPARE(dialog.Text2()->text(), u"15"_s);
}

void TestForm2::leavingWritesTwoDigits_data()
{
    QTest::addColumn<bool>("hours");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("hours 7") << true << u"7"_s << u"07"_s;
    QTest::newRow("minutes 7") << false << u"7"_s << u"07"_s;
    // Two steps lead to this result: the change check turns "-5" into "0" while typing, and
    // leaving the box then pads it to "00".
    QTest::newRow("hours -5") << true << u"-5"_s << u"00"_s;
    QTest::newRow("minutes -5") << false << u"-5"_s << u"00"_s;
    QTest::newRow("hours empty") << true << QString() << u"00"_s;
    // Text that holds no number counts as zero, the same as an empty box.
    QTest::newRow("minutes letters") << false << u"ab"_s << u"00"_s;
    // Half rounds up, so .5 becomes 1 and is written as "01". Rounding halves to the nearest even
    // number would give "00".
    QTest::newRow("hours .5") << true << u".5"_s << u"01"_s;
    // A negative zero must not leave its sign in the text.
    QTest::newRow("minutes -0") << false << u"-0"_s << u"00"_s;
}

void TestForm2::leavingWritesTwoDigits()
{
    QFETCH(bool, hours);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Form2 &dialog = openDialog();
    QLineEdit *box = hours ? dialog.Text1() : dialog.Text2();
    QLineEdit *other = hours ? dialog.Text2() : dialog.Text1();
    clearAndType(box, typed);
    QVERIFY(box->hasFocus());
    // A text that leaving would change: the other box must not be touched. Tab goes on from
    // the hours to the minutes, Shift+Tab back from the minutes to the hours.
    other->setText(u"3"_s);
    // The direction differs because the boxes are neighbours in the tab order: going forward from
    // the minutes would reach the OK button instead of the hours. If the other box ran its leaving
    // step, its "3" would turn into "03".
    QTest::keyClick(box, Qt::Key_Tab, hours ? Qt::NoModifier : Qt::ShiftModifier);
    QVERIFY(other->hasFocus());

    QCOMPARE(box->text(), expected);
    QCOMPARE(other->text(), u"3"_s);
}

// Full-width digits from an input method, digits of other scripts and invisible characters: the
// box shows ASCII, and OK counts what it shows.
void TestForm2::enteredTextCountsAsShown_data()
{
    // preset is what the one filled box is worth in seconds. The other box stays at "00", because
    // init() sets the preset to zero before the dialog opens.
    QTest::addColumn<bool>("hours");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint32>("preset");

    QTest::newRow("full-width hours typed")
            << true << Entry::Keys << u"\uFF11\uFF12"_s << u"12"_s << 12 * 3600;
    QTest::newRow("full-width minutes typed")
            << false << Entry::Keys << u"\uFF10\uFF15"_s << u"05"_s << 5 * 60;
    QTest::newRow("full-width hours from an input method")
            << true << Entry::InputMethod << u"\uFF11\uFF12"_s << u"12"_s << 12 * 3600;
    QTest::newRow("full-width minutes pasted")
            << false << Entry::Paste << u"\uFF13\uFF10"_s << u"30"_s << 30 * 60;
    // The full-width point has to become a decimal point before the text is counted: .5 minutes
    // are 30 seconds.
    QTest::newRow("full-width point")
            << false << Entry::InputMethod << u"\uFF0E\uFF15"_s << u".5"_s << 30;
    // The wide space turns into a plain one and stays in the box. A leading space does not keep
    // the 7 from being read, so the result is 7 hours.
    QTest::newRow("ideographic space")
            << true << Entry::InputMethod << u"\u3000\uFF17"_s << u" 7"_s << 7 * 3600;
    QTest::newRow("no-break space inside")
            << true << Entry::Paste << u"1\u00A0"_s << u"1 "_s << 3600;
    // The limit must see the converted digits: 24 is above 23 and is cut to it, just as when typed
    // in ASCII.
    QTest::newRow("full-width above the limit")
            << true << Entry::Keys << u"\uFF12\uFF14"_s << u"23"_s << 23 * 3600;
    QTest::newRow("full-width minus")
            << false << Entry::InputMethod << u"\uFF0D\uFF15"_s << u"0"_s << 0;
    QTest::newRow("minus sign") << false << Entry::Paste << u"\u22125"_s << u"0"_s << 0;
    // A plus sign is kept in the text and the number still counts, so "+9" gives 540 seconds.
    QTest::newRow("full-width plus")
            << false << Entry::InputMethod << u"\uFF0B\uFF19"_s << u"+9"_s << 9 * 60;
    QTest::newRow("Arabic-Indic digits typed")
            << true << Entry::Keys << u"\u0661\u0662"_s << u"12"_s << 12 * 3600;
    QTest::newRow("Devanagari digits from an input method")
            << false << Entry::InputMethod << u"\u0966\u096F"_s << u"09"_s << 9 * 60;
    // Four UTF-16 units, two digits: the limit counts what the box shows.
    QTest::newRow("mathematical digits pasted")
            << true << Entry::Paste << u"\U0001D7CF\U0001D7D0"_s << u"12"_s << 12 * 3600;
    // The control character is dropped and does not use up room, so the box shows just "4".
    QTest::newRow("control character pasted")
            << true << Entry::Paste << u"4\u0001"_s << u"4"_s << 4 * 3600;
    QTest::newRow("line feed after a pasted number")
            << false << Entry::Paste << u"12\n"_s << u"12"_s << 12 * 60;
    QTest::newRow("zero-width space pasted")
            << false << Entry::Paste << u"\u200B7"_s << u"7"_s << 7 * 60;
    // Three digits remain three after conversion, so the paste is refused as a whole. The box
    // stays empty and OK counts it as zero.
    QTest::newRow("full-width paste too long")
            << true << Entry::Paste << u"\uFF11\uFF12\uFF13"_s << QString() << 0;
    // The leading number counts and the letter after it is ignored: "7h" in the hours box gives
    // 25200 seconds.
    QTest::newRow("letters stay letters")
            << true << Entry::InputMethod << u"\uFF17\uFF48"_s << u"7h"_s << 7 * 3600;
}

void TestForm2::enteredTextCountsAsShown()
{
    QFETCH(bool, hours);
    QFETCH(Entry, entry);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(qint32, preset);

    Form2 &dialog = openDialog();
    QLineEdit *box = hours ? dialog.Text1() : dialog.Text2();
    clearAndType(box, QString());
    switch (entry) {
    // Qt::Key_unknown leaves the event's text as the only thing that tells what was typed. The
    // loop goes by UTF-16 units, so a character made of two of them would arrive in halves; the
    // table brings the mathematical digits in by paste.
    case Entry::Keys:
        // One key per character, as a keyboard layout of that script sends them.
        for (const QChar c : input)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        break;
    case Entry::Paste:
        QApplication::clipboard()->setText(input);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::InputMethod: {
        // Composed first, then committed, as an input method does.
        QInputMethodEvent composing(input, {});
        QApplication::sendEvent(box, &composing);
        // The commit event has an empty composing text, which ends the composition in the same
        // step as it puts the final text in. The input therefore ends up in the box once, not
        // twice.
        QInputMethodEvent commit;
        commit.setCommitString(input);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
    QCOMPARE(box->text(), shown);

    // OK is pressed without leaving the box by Tab, so the preset is worked out from the text just
    // compared.
    press(child(u"sGraphicsButton2"_s));
    QCOMPARE(PresetSeconds, preset);
}

// --- OK and close -----------------------------------------------------------------------------

void TestForm2::ok_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("leaveMinutes");
    QTest::addColumn<qint32>("preset");
    QTest::addColumn<QString>("timeText");

    QTest::newRow("01 30") << u"01"_s << u"30"_s << true << 5400 << u"01:30:00"_s;
    QTest::newRow("both empty") << QString() << QString() << true << 0 << u"00:00:00"_s;
    QTest::newRow("23 59") << u"23"_s << u"59"_s << true << 86340 << u"23:59:00"_s;
    // The minutes box still shows "5" and not "05" when OK is pressed; OK must read it as it
    // stands, 5 * 60 = 300.
    QTest::newRow("5 typed, not left") << u"00"_s << u"5"_s << false << 300 << u"00:05:00"_s;
    // Each box is cut to its own limit while typing, which gives 23 * 3600 + 59 * 60 = 86340
    // seconds, the largest preset the whole numbers allow.
    QTest::newRow("99 99") << u"99"_s << u"99"_s << true << 86340 << u"23:59:00"_s;
    // OK counts the unrounded text: half a minute is 30 seconds. Had the box been left and rounded
    // to "01" first, the preset would be 60.
    QTest::newRow(".5 typed, not left") << u"00"_s << u".5"_s << false << 30 << u"00:00:30"_s;
}

void TestForm2::ok()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(bool, leaveMinutes);
    QFETCH(qint32, preset);
    QFETCH(QString, timeText);

    Form2 &dialog = openDialog();
    hoverSetTimeButton();
    clearAndType(dialog.Text1(), hours);
    clearAndType(dialog.Text2(), minutes);
    // Tab makes the minutes box rewrite its text. In the other branch the comparison makes sure
    // that the raw text is still there when OK is pressed.
    if (leaveMinutes)
        QTest::keyClick(dialog.Text2(), Qt::Key_Tab);
    else
        QCOMPARE(dialog.Text2()->text(), minutes);
    // Cleared just before OK, so that the list afterwards holds only what OK itself caused to be
    // shown.
    m_view->shownTexts.clear();

    press(child(u"sGraphicsButton2"_s));

    QCOMPARE(PresetSeconds, preset);
    QCOMPARE(m_clock->TimeText(), timeText);
    QCOMPARE(m_view->shownTexts, QStringList{timeText});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!hookInstalled());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_setTimeButton->Hovered());

    // What the main window does next: the count runs from the new preset.
    m_clock->TakePreset();
    QCOMPARE(m_clock->RemainingSeconds(), preset);
}

void TestForm2::okRunsInTheModalLoop()
{
    // 5430 seconds are 1 hour, 30 minutes and 30 seconds. The boxes show only "01" and "30", so
    // the odd 30 seconds are lost once OK is pressed. One notch down makes it 01:29, which is 3600
    // + 29 * 60 = 5340.
    PresetSeconds = 5430;
    m_dialog = std::make_unique<Form2>(*m_clock, *m_setTimeButton);
    const CountdownClock::SetTimeTexts texts = m_clock->OpenSetTime();
    m_dialog->Text1()->setText(texts.hours);
    m_dialog->Text2()->setText(texts.minutes);
    m_dialog->move(DialogPosition);
    QCOMPARE(m_dialog->Text1()->text(), u"01"_s);
    QCOMPARE(m_dialog->Text2()->text(), u"30"_s);

    bool wheeled = false;
    // exec() blocks, so the steps are queued beforehand and run from inside its loop. The press on
    // OK has to come last, because it is what ends exec(). Capturing the local flag by reference
    // works, as it is still in scope while exec() runs.
    QTimer::singleShot(0, this, [this, &wheeled] {
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            return;
        moveOver(m_dialog->Text2());
        sendWheel(m_dialog->Text2(), QPoint(0, -120));
        wheeled = true;
        press(child(u"sGraphicsButton2"_s));
    });
    QCOMPARE(m_dialog->exec(), int(QDialog::Accepted));
    // Shows that the steps in the timer ran through to the wheel turn, so the result of exec() was
    // not reached some other way.
    QVERIFY(wheeled);
    QCOMPARE(PresetSeconds, 5340);
    QCOMPARE(m_clock->TimeText(), u"01:29:00"_s);
    QVERIFY(!hookInstalled());
}

void TestForm2::close_data()
{
    QTest::addColumn<bool>("byWindowSystem");
    QTest::newRow("close button") << false;
    QTest::newRow("window closed") << true;
}

void TestForm2::close()
{
    QFETCH(bool, byWindowSystem);

    // The preset, the running time and the typed time are all different, so a mix-up shows: 600
    // seconds would read 00:10:00, and the typed 12:34 would be 45240 seconds. Closing must leave
    // the first two as they are.
    PresetSeconds = 600;
    m_clock->SetTimeText(u"00:04:37"_s);
    Form2 &dialog = openDialog();
    hoverSetTimeButton();
    clearAndType(dialog.Text1(), u"12"_s);
    clearAndType(dialog.Text2(), u"34"_s);
    m_view->shownTexts.clear();

    if (byWindowSystem)
        dialog.close();
    else
        press(child(u"sGraphicsButton1"_s));

    QCOMPARE(PresetSeconds, 600);
    QCOMPARE(m_clock->TimeText(), u"00:04:37"_s);
    // The list must be empty. Sending the old time again would leave the clock's text unchanged
    // but would fail here.
    QVERIFY(m_view->shownTexts.isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!hookInstalled());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_setTimeButton->Hovered());
}

// --- keys ------------------------------------------------------------------------------------

enum class KeyOutcome { Ok, Close, Stays };

void TestForm2::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    // The outcome travels as a plain int, so KeyOutcome needs no registration for use in a table;
    // keys() casts it back.
    QTest::addColumn<int>("outcome");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const auto ok = int(KeyOutcome::Ok);
    const auto close = int(KeyOutcome::Close);
    const auto stays = int(KeyOutcome::Stays);
    QTest::newRow("Enter in the hours") << u"Text1"_s << int(Qt::Key_Return) << none << false << ok;
    // The keypad's Enter arrives with KeypadModifier set. That one modifier must be let through,
    // while Control, Shift and Alt in the rows below keep a key from acting.
    QTest::newRow("keypad Enter in the minutes")
            << u"Text2"_s << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
            << false << ok;
    QTest::newRow("Enter on OK") << u"sGraphicsButton2"_s << int(Qt::Key_Return) << none << false
                                 << ok;
    // Here the focus decides what Enter means: in the boxes and on OK it accepts, on the close
    // button it closes. Escape closes even when OK has the focus.
    QTest::newRow("Enter on the close button")
            << u"sGraphicsButton1"_s << int(Qt::Key_Return) << none << false << close;
    QTest::newRow("Space on OK") << u"sGraphicsButton2"_s << int(Qt::Key_Space) << none << false
                                 << ok;
    QTest::newRow("Space on the close button")
            << u"sGraphicsButton1"_s << int(Qt::Key_Space) << none << false << close;
    QTest::newRow("Escape in the hours")
            << u"Text1"_s << int(Qt::Key_Escape) << none << false << close;
    QTest::newRow("Escape on OK") << u"sGraphicsButton2"_s << int(Qt::Key_Escape) << none << false
                                  << close;
    QTest::newRow("Ctrl+Enter") << u"Text1"_s << int(Qt::Key_Return)
                                << Qt::KeyboardModifiers(Qt::ControlModifier) << false << stays;
    QTest::newRow("Shift+Escape") << u"Text2"_s << int(Qt::Key_Escape)
                                  << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << stays;
    QTest::newRow("Alt+Space on OK") << u"sGraphicsButton2"_s << int(Qt::Key_Space)
                                     << Qt::KeyboardModifiers(Qt::AltModifier) << false << stays;
    // A key held down since the main window opened the dialog with it.
    QTest::newRow("auto-repeated Enter")
            << u"Text1"_s << int(Qt::Key_Return) << none << true << stays;
    QTest::newRow("auto-repeated Escape")
            << u"Text1"_s << int(Qt::Key_Escape) << none << true << stays;
}

// Through the window, as the window system delivers keys; compared with what OK and the close
// button do (ok(), close()).
void TestForm2::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, outcome);

    PresetSeconds = 600;
    m_clock->SetTimeText(u"00:04:37"_s);
    Form2 &dialog = openDialog();
    hoverSetTimeButton();
    // Moving on to the minutes leaves the hours box, so its "1" is already "01" when the key
    // comes. An accepting key then gives 3600 + 30 * 60 = 5400 seconds.
    clearAndType(dialog.Text1(), u"1"_s);
    clearAndType(dialog.Text2(), u"30"_s);
    // The focus is set directly because a mouse click on a button does not move it, as tabOrder()
    // checks.
    child(focus)->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), child(focus));
    m_view->shownTexts.clear();

    // Press and release are both sent, so it does not matter which of the two triggers the action.
    // The dialog may already be hidden when the release comes, but the object lives on in
    // m_dialog.
    QTest::simulateEvent(dialog.windowHandle(), true, key, modifiers, QString(), autoRepeat);
    QTest::simulateEvent(dialog.windowHandle(), false, key, modifiers, QString(), autoRepeat);

    switch (KeyOutcome(outcome)) {
    case KeyOutcome::Ok:
        QCOMPARE(PresetSeconds, 5400);
        QCOMPARE(m_clock->TimeText(), u"01:30:00"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        break;
    case KeyOutcome::Close:
        QCOMPARE(PresetSeconds, 600);
        QCOMPARE(m_clock->TimeText(), u"00:04:37"_s);
        QVERIFY(m_view->shownTexts.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        break;
    case KeyOutcome::Stays:
        QVERIFY(dialog.isVisible());
        QVERIFY(hookInstalled());
        QCOMPARE(PresetSeconds, 600);
        QCOMPARE(QApplication::focusWidget(), child(focus));
        QVERIFY(m_setTimeButton->Hovered());
        // Returns at once, because the checks after the switch hold only for a dialog that has
        // been closed.
        return;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(!hookInstalled());
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_setTimeButton->Hovered());
}

void TestForm2::tabOrder()
{
    Form2 &dialog = openDialog();
    // Taken while the hours box has the focus, so it can serve below as the picture of an OK
    // button without a frame.
    const QImage unfocusedOk = child(u"sGraphicsButton2"_s)->grab().toImage();
    const QList<QWidget *> order{dialog.Text1(), dialog.Text2(), child(u"sGraphicsButton2"_s),
                                 child(u"sGraphicsButton1"_s)};
    QCOMPARE(QApplication::focusWidget(), order[0]);
    // The modulo lets the fourth Tab wrap from the close button to the hours box: 4 % 4 = 0.
    for (int step = 1; step <= order.size(); ++step) {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[step % order.size()]);
    }
    // Starts from the hours box, where the loop above ended, so the first Shift+Tab wraps back to
    // the last entry. The loop ends on the hours box again.
    for (int step = order.size() - 1; step >= 0; --step) {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order[step]);
    }

    // The focused button shows a frame in its grey drawing colour on its margin; leaving it
    // gives back the picture of before, pixel for pixel.
    QWidget *okButton = order[2];
    okButton->setFocus(Qt::TabFocusReason);
    const QImage focusedOk = okButton->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 0xFF808080 is the opaque form of the icons' grey. The button is 45 pixels wide and high,
    // with a last index of 44, so (2, 22) and (22, 42) both lie two pixels in from an edge, one on
    // the left and one at the bottom. The outermost pixel at (0, 22) stays white.
    QCOMPARE(focusedOk.pixel(2, 22), 0xFF808080u);
    QCOMPARE(focusedOk.pixel(22, 42), 0xFF808080u);
    QCOMPARE(focusedOk.pixel(0, 22), 0xFFFFFFFFu);
    // The copy spans pixels 4 to 40 in both directions, the area inside the frame. Both pictures
    // are brought to the same format first, so that the comparison is about colours only.
    QVERIFY(focusedOk.copy(4, 4, 37, 37)
            == unfocusedOk.convertToFormat(QImage::Format_RGB32).copy(4, 4, 37, 37));
    QTest::keyClick(dialog.windowHandle(), Qt::Key_Tab);
    QCOMPARE(okButton->grab().toImage(), unfocusedOk);
    // A click does not take the focus from the boxes.
    dialog.Text2()->setFocus(Qt::TabFocusReason);
    // The click lands 20 pixels right of the close button's centre, at 22 + 20 = 42 of 45. That is
    // still on the button but on its margin, where a click does not close the dialog, so the focus
    // can be looked at afterwards.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                      centreOf(order[3]) + QPoint(20, 0));
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), dialog.Text2());
}

// --- the wheel --------------------------------------------------------------------------------

void TestForm2::wheel_data()
{
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    // Where the pointer moves, in order; the wheel turns over the last of them.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QString>("expectedHours");
    QTest::addColumn<QString>("expectedMinutes");

    const QPoint up(0, 120);
    const QPoint down(0, -120);
    const QStringList hoursOnly{u"Text1"_s};
    const QStringList minutesOnly{u"Text2"_s};
    const QStringList both{u"Text1"_s, u"Text2"_s};

    // A box is armed when the pointer passes over it, and a later turn of the wheel goes to an
    // armed box. Which box changes therefore depends on the whole path, not just on where the
    // wheel is turned.
    QTest::newRow("hours armed, up")
            << u"05"_s << u"00"_s << hoursOnly << up << QPoint() << u"06"_s << u"00"_s;
    QTest::newRow("hours armed, down")
            << u"05"_s << u"00"_s << hoursOnly << down << QPoint() << u"04"_s << u"00"_s;
    QTest::newRow("hours armed, at 23")
            << u"23"_s << u"10"_s << hoursOnly << up << QPoint() << u"23"_s << u"10"_s;
    QTest::newRow("minutes armed, at 59")
            << u"05"_s << u"59"_s << minutesOnly << up << QPoint() << u"05"_s << u"59"_s;
    QTest::newRow("minutes armed, at 00")
            << u"05"_s << u"00"_s << minutesOnly << down << QPoint() << u"05"_s << u"00"_s;
    // Reaching the bare dialog disarms both boxes, so the turn changes nothing.
    QTest::newRow("minutes then background")
            << u"05"_s << u"10"_s << QStringList{u"Text2"_s, u"Form2"_s} << up << QPoint()
            << u"05"_s << u"10"_s;
    // With both armed the minutes get the turn first. At 00 they cannot go lower, so the hours
    // take it: 02:00 becomes 01:00. The minutes do not wrap to 59.
    QTest::newRow("both, minutes at 00: hours down")
            << u"02"_s << u"00"_s << both << down << QPoint() << u"01"_s << u"00"_s;
    QTest::newRow("both, minutes 10: minutes down")
            << u"02"_s << u"10"_s << both << down << QPoint() << u"02"_s << u"09"_s;
    QTest::newRow("both, minutes at 59: hours up")
            << u"05"_s << u"59"_s << both << up << QPoint() << u"06"_s << u"59"_s;
    QTest::newRow("both at their limits")
            << u"23"_s << u"59"_s << both << up << QPoint() << u"23"_s << u"59"_s;
    // The colon lies between the two boxes. Crossing it must not disarm the hours, unlike the
    // background; otherwise the turn at 59 minutes would have nowhere to go.
    QTest::newRow("over the colon keeps both armed")
            << u"05"_s << u"59"_s << QStringList{u"Text1"_s, u"Label2"_s, u"Text2"_s} << up
            << QPoint() << u"06"_s << u"59"_s;
    // One is added before rounding: .5 + 1 = 1.5, which rounds up to 2. Rounding first would give
    // 1 + 1 as well, but the row below tells the two apart: .5 - 1 is under zero and stops at 00.
    QTest::newRow("fraction up") << u"00"_s << u".5"_s << minutesOnly << up << QPoint() << u"00"_s
                                 << u"02"_s;
    QTest::newRow("fraction down stops at 00")
            << u"00"_s << u".5"_s << minutesOnly << down << QPoint() << u"00"_s << u"00"_s;
    // 58.5 + 1 = 59.5 would round up to 60, so the limit has to hold for the written result too.
    QTest::newRow("fraction up past the limit")
            << u"00"_s << u"58.5"_s << minutesOnly << up << QPoint() << u"00"_s << u"59"_s;
    QTest::newRow("no number, up")
            << u"00"_s << u"ab"_s << minutesOnly << up << QPoint() << u"00"_s << u"01"_s;
    // One event is one step, whatever its size. Three notches in one event add 1, and the 15 units
    // of the next row, an eighth of a notch, also move the value by a full 1.
    QTest::newRow("three notches at once") << u"05"_s << u"10"_s << minutesOnly << QPoint(0, 360)
                                           << QPoint() << u"05"_s << u"11"_s;
    QTest::newRow("a fine-grained wheel") << u"05"_s << u"10"_s << minutesOnly << QPoint(0, -15)
                                          << QPoint() << u"05"_s << u"09"_s;
    // When the angle is null, the sign of the pixel delta gives the direction; its size does not
    // matter here either.
    QTest::newRow("pixels only") << u"05"_s << u"10"_s << minutesOnly << QPoint() << QPoint(0, -7)
                                 << u"05"_s << u"09"_s;
    QTest::newRow("horizontal") << u"05"_s << u"10"_s << both << QPoint(120, 0) << QPoint()
                                << u"05"_s << u"10"_s;
    // The pointer jumps from the box to the button without touching the background, so the box
    // stays armed and takes the turn made over the button.
    QTest::newRow("box, then straight onto a button")
            << u"05"_s << u"10"_s << QStringList{u"Text2"_s, u"sGraphicsButton2"_s} << up
            << QPoint() << u"05"_s << u"11"_s;
    QTest::newRow("box, then straight onto the strip")
            << u"05"_s << u"10"_s << QStringList{u"Text1"_s, u"Picture1"_s} << down << QPoint()
            << u"04"_s << u"10"_s;
    QTest::newRow("nothing armed") << u"05"_s << u"10"_s << QStringList{u"Form2"_s} << up
                                   << QPoint() << u"05"_s << u"10"_s;
}

void TestForm2::wheel()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QStringList, path);
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(QString, expectedHours);
    QFETCH(QString, expectedMinutes);

    Form2 &dialog = openDialog();
    // Written after opening, so these replace the texts from the preset. setText() runs the change
    // check but not the leaving step, which is why ".5" and "ab" are still there when the wheel
    // turns.
    dialog.Text1()->setText(hours);
    dialog.Text2()->setText(minutes);
    QWidget *last = nullptr;
    for (const QString &name : path) {
        last = child(name);
        QVERIFY2(last, qPrintable(name));
        // The background is what the dialog shows between its controls.
        if (last == &dialog)
            QTest::mouseMove(dialog.windowHandle(), QPoint(20, 150));
        else
            moveOver(last);
    }
    sendWheel(last, angle, pixels);

    QCOMPARE(dialog.Text1()->text(), expectedHours);
    QCOMPARE(dialog.Text2()->text(), expectedMinutes);
}

void TestForm2::wheelReachesNothingElse_data()
{
    QTest::addColumn<QString>("over");
    QTest::newRow("hours box") << u"Text1"_s;
    QTest::newRow("OK button") << u"sGraphicsButton2"_s;
    QTest::newRow("title") << u"Label1"_s;
}

void TestForm2::wheelReachesNothingElse()
{
    QFETCH(QString, over);

    Form2 &dialog = openDialog();
    dialog.Text1()->setText(u"05"_s);
    moveOver(dialog.Text1());
    QWidget *target = child(over);
    // In a graphics button the inner picture widget lies under the pointer, so the recorder has to
    // sit there. On the outer button it could miss an event that the inner one takes.
    QWidget *face = target;
    if (auto *button = qobject_cast<sGraphicsButton *>(target))
        face = button->picButton();
    // The box's text shows only that the turn was used. These counters also show that the event
    // was held back and reached neither the widget under the pointer nor the dialog.
    EventRecorder atTarget(face);
    EventRecorder atDialog(&dialog);

    sendWheel(target, QPoint(0, 120));
    QCOMPARE(dialog.Text1()->text(), u"06"_s);
    QCOMPARE(atTarget.wheels, 0);
    QCOMPARE(atDialog.wheels, 0);

    // A horizontal scroll goes its usual way, unchanged; with Alt it is a turn of the wheel.
    sendWheel(target, QPoint(120, 0));
    QCOMPARE(dialog.Text1()->text(), u"06"_s);
    QCOMPARE(atTarget.wheels, 1);
    sendWheel(target, QPoint(120, 0), QPoint(), Qt::AltModifier);
    QCOMPARE(dialog.Text1()->text(), u"07"_s);
    QCOMPARE(atTarget.wheels, 1);
    QCOMPARE(atDialog.wheels, 0);
}

// Qt on X11 moves an Alt turn of the wheel into x, its sign kept.
void TestForm2::altTurnsTheWheelSideways_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("expectedMinutes");

    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    QTest::newRow("Alt, up") << QPoint(120, 0) << QPoint() << alt << u"11"_s;
    QTest::newRow("Alt, down") << QPoint(-120, 0) << QPoint() << alt << u"09"_s;
    QTest::newRow("Alt, pixels only") << QPoint() << QPoint(-7, 0) << alt << u"09"_s;
    QTest::newRow("Alt and Control, up")
            << QPoint(120, 0) << QPoint() << (alt | Qt::ControlModifier) << u"11"_s;
    // Alt does not turn the direction by itself: a y that is not zero is used as it is, and x
    // counts only when there is no y. The next row has both, with opposite signs, and must follow
    // y.
    QTest::newRow("Alt, already vertical") << QPoint(0, -120) << QPoint() << alt << u"09"_s;
    QTest::newRow("Alt, both axes: vertical wins")
            << QPoint(120, -120) << QPoint() << alt << u"09"_s;
    // Only Alt makes a sideways turn count. With Shift, or with no key at all, x is a real
    // horizontal scroll and the minutes stay at 10.
    QTest::newRow("Shift, horizontal")
            << QPoint(120, 0) << QPoint() << Qt::KeyboardModifiers(Qt::ShiftModifier) << u"10"_s;
    QTest::newRow("no key, horizontal")
            << QPoint(-120, 0) << QPoint() << Qt::KeyboardModifiers() << u"10"_s;
}

void TestForm2::altTurnsTheWheelSideways()
{
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, expectedMinutes);

    Form2 &dialog = openDialog();
    dialog.Text1()->setText(u"05"_s);
    dialog.Text2()->setText(u"10"_s);
    moveOver(dialog.Text2());
    sendWheel(dialog.Text2(), angle, pixels, modifiers);
    QCOMPARE(dialog.Text2()->text(), expectedMinutes);
    QCOMPARE(dialog.Text1()->text(), u"05"_s);
}

void TestForm2::armingSurvivesReopening()
{
    Form2 &first = openDialog();
    moveOver(first.Text1());
    // The flags are globals and are read here directly. Only the hours box was passed over, so the
    // other flag must still be clear.
    QVERIFY(HourWheelArmed);
    QVERIFY(!MinuteWheelArmed);
    press(child(u"sGraphicsButton1"_s));
    QVERIFY(!first.isVisible());
    QVERIFY(HourWheelArmed);

    // A new load, the pointer not moved since: the wheel goes to the box armed before.
    PresetSeconds = 3 * 3600;
    // Destroys the first dialog, so the reference first must not be used from here on. The boxes
    // take their texts from the new preset, while the arming comes from the earlier pointer move.
    Form2 &second = openDialog();
    QVERIFY(hookInstalled());
    QCOMPARE(second.Text1()->text(), u"03"_s);
    sendWheel(second.Text1(), QPoint(0, 120));
    QCOMPARE(second.Text1()->text(), u"04"_s);
    QCOMPARE(second.Text2()->text(), u"00"_s);
}

// --- the title strip --------------------------------------------------------------------------

void TestForm2::strip_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("moves");

    QTest::newRow("strip, left button") << u"strip"_s << Qt::LeftButton << true;
    // Unlike most title bars, the strip is dragged by the right button just as by the left. The
    // title label on it does not drag, although it is a child of the strip.
    QTest::newRow("strip, right button") << u"strip"_s << Qt::RightButton << true;
    QTest::newRow("title, left button") << u"title"_s << Qt::LeftButton << false;
    QTest::newRow("hours box") << u"box"_s << Qt::LeftButton << false;
}

void TestForm2::strip()
{
    QFETCH(QString, where);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, moves);

    Form2 &dialog = openDialog();
    const QWidget *title = child(u"Label1"_s);
    QPoint start;
    if (where == u"strip")
        start = QPoint(250, 14);
    else if (where == u"title")
        start = centreOf(title);
    else
        start = centreOf(dialog.Text1());
    QWindow *window = dialog.windowHandle();
    const QPoint before = dialog.pos();
    // The way left keeps the dialog on the screen, as it starts flush with the right edge. The way
    // down takes the pointer from y = 14 to 39, past the strip's height of 29, so the drag must go
    // on once the pointer has left the strip.
    const QPoint distance(-40, 25);

    // Worked out before the press, because mapToGlobal() depends on where the window is and the
    // drag changes that. At the release the same screen point is mapped back into the window at
    // its place by then.
    const QPoint target = dialog.mapToGlobal(start + distance);
    QCursor::setPos(dialog.mapToGlobal(start));
    QTest::mousePress(window, button, {}, start);
    QTest::mouseMove(window, start + distance);
    // Where the pointer now is over the window, moved or not: a release elsewhere would first
    // move the pointer there.
    QTest::mouseRelease(window, button, {}, dialog.mapFromGlobal(target));

    // The dialog must follow the pointer one to one: from (1608, 61) to (1568, 86). In the other
    // rows it must not move at all.
    QCOMPARE(dialog.pos(), moves ? before + distance : before);
}

// Makes the QApplication and runs the test object. The include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file, so its generated code has to be compiled here, where
// the class is known.
QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
