// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alarm.h"
#include "form1.h"
#include "form1layout.h"

#include "settimewait.h"
#include "silentwave.h"
#include "timeaccessible.h"

#include <gdiplus2.h>
#include <globals.h>
#include <messagebox.h>
#include <outlinedstring.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>
#include <windowbehaviour.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fontlookup.h>

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The same colour as the buttons' BackColor of 16763955: that is 0xFFCC33, whose bytes read from
// the low end are 33, CC, FF.
constexpr QRgb Ground = 0xFF33CCFF;
constexpr QRgb White = 0xFFFFFFFF;

// QVERIFY and QCOMPARE return from this function alone, so on a failure the test is marked failed
// but the caller goes on. Truncate drops old content, so a shorter file leaves no tail of a longer
// one.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The picture DrawTime must give: the ground colour, then the caption drawn in full.
QImage fullRedraw(const Form1 &form)
{
    // The format counts when two QImages are compared, so the reference is made in the same 32-bit
    // format as the picture it is held against.
    QImage reference(form.picture().size(), QImage::Format_RGB32);
    reference.fill(Ground);
    // With no box the reference stays plain ground. That happens for a rectangle too large for
    // whole pixel coordinates; see layoutArithmetic.
    const std::optional<QRect> box = DrawTimeBox(form.Label1().geometry());
    if (box) {
        DrawOutlinedString(&reference, form.Label1().caption(),
                           form.painter().familyOf(form.Label1().caption()), 218.0f, 1, box->x(),
                           box->y(), box->width(), box->height(), 0xFFFFFFFF, 0xFF000000, 2, false);
    }
    return reference;
}

// The events go to the picture inside the button, not to the button widget around it, which has a
// margin of its own that the double-click rows test apart.
void pressButton(Form1 &form, int k)
{
    QTest::mousePress(form.button(k)->picButton(), Qt::LeftButton);
    QTest::mouseRelease(form.button(k)->picButton(), Qt::LeftButton);
}

// Calls act once with the visible modal dialog, the first that shows after this call and that
// skip does not reject, from a poll owned by owner. Returns the poll.
QTimer *whenDialogShows(QObject *owner, std::function<void(QDialog *)> act,
                        std::function<bool(const QDialog *)> skip = {})
{
    // The poll is a child of owner, so it ends with the form if no dialog ever shows. It is
    // started before the press that opens the dialog, so that it already runs when the dialog
    // comes.
    auto *poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), skip] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || (skip && skip(dialog)))
            return;
        // Stopped before act runs: act may leave the dialog open or run events of its own, and a
        // poll still going would then call it a second time.
        poll->stop();
        act(dialog);
    });
    poll->start(10);
    return poll;
}

// Emits the timer's signal by hand, so the form has handled the tick when this returns and no real
// second is waited for. The argument is the number of seconds owed, here one per signal. It
// reaches the form even while the timer is off.
void tick(Form1 &form, int count = 1)
{
    for (int i = 0; i < count; ++i)
        Q_EMIT form.Timer1()->timeout(1);
}

} // namespace

// The tests share the globals PresetSeconds, AlarmOn and GdipToken, the message handler and one
// sound directory. Qt Test calls init() before and cleanup() after each test function and each
// data row, so a row starts from a zero preset, no alarm and no sound file, whatever the row
// before it left.
class TestForm1 : public QObject
{
    Q_OBJECT

private:
    // The end-of-program action is replaced by a counter, as the real one would take the test
    // process with it. The caller owns the form, which is therefore destroyed before cleanup()
    // shuts the drawing layer down.
    std::unique_ptr<Form1> makeForm()
    {
        auto form = std::make_unique<Form1>();
        form->setEndProgram([this] { ++m_endProgramCalls; });
        return form;
    }
    // The same path the alarm looks at, as initTestCase() hands this directory to
    // SetAlarmDirectory().
    QString soundPath() const { return m_soundDir.path() + u"/Sound.wav"_s; }

    QTemporaryDir m_soundDir;
    QList<MessageBoxRequest> m_messages;
    // Called from inside the message handler, so a test can look at the window while the message
    // counts as showing.
    std::function<void(const MessageBoxRequest &)> m_onMessage;
    int m_endProgramCalls = 0;

private Q_SLOTS:
    // Runs once before the tests. The handler records a message and returns at once, where a real
    // box would wait for someone to answer it.
    void initTestCase()
    {
        QVERIFY(m_soundDir.isValid());
        SetAlarmDirectory(m_soundDir.path());
        SetMessageBoxHandler([this](const MessageBoxRequest &request) {
            m_messages << request;
            if (m_onMessage)
                m_onMessage(request);
        });
    }

    void init()
    {
        PresetSeconds = 0;
        AlarmOn = false;
        m_messages.clear();
        m_onMessage = nullptr;
        m_endProgramCalls = 0;
        // An earlier row may have left a directory, a file or a link under this name.
        // removeRecursively() takes a directory and does nothing for the others; QFile::remove()
        // then takes a file or the link itself, even a dangling one. Both are needed, and either
        // may find nothing.
        QDir(soundPath()).removeRecursively();
        QFile::remove(soundPath());
    }

    // Comes after the test's own form has been destroyed, so nothing draws any more. After
    // unload() the layer has already been ended by the form, and this is a second call.
    void cleanup() { TerminateGDIPlus(); }

    // The handler holds a pointer to this object, so it is taken out before the object goes.
    void cleanupTestCase()
    {
        SetMessageBoxHandler(nullptr);
        SetAlarmDirectory(QString());
    }

    void layoutArithmetic()
    {
        // Centred across, with the bottom edge on the screen's middle line: 1920 / 2 - 920 / 2 =
        // 500 and 1080 / 2 - 286 = 254.
        QCOMPARE(Label1Position(QSizeF(1920, 1080), QSizeF(920, 286)), QPointF(500, 254));
        // The box starts 15 pixels left of the label and is 60 wider and 60 higher, with the top
        // unchanged: 500 - 15 = 485, 920 + 60 = 980, 286 + 60 = 346.
        QCOMPARE(DrawTimeBox(QRectF(500, 254, 920, 286)), QRect(485, 254, 980, 346));
        // 8 pixels above the button, 45 for the button and 8 below it make 61 pixels, at 15 twips
        // each 915. The setTime test finds the dialog at that same 61.
        QCOMPARE(SetTimeDialogTopTwips(8, 45), 915);
        // Halves of an odd size: the label goes to a half pixel and the box rounds to even.
        QCOMPARE(Label1Position(QSizeF(1920, 1080), QSizeF(915, 300.5)), QPointF(502.5, 239.5));
        // Before rounding this is 487.5, 239.5, 975.5 and 360.5. The last goes down to 360 where
        // rounding halves up would give 361.
        QCOMPARE(DrawTimeBox(QRectF(502.5, 239.5, 915.5, 300.5)), QRect(488, 240, 976, 360));
        // The opposite cases: 486.5, 238.5 and 974.5 go down, and 361.5 goes up to 362.
        QCOMPARE(DrawTimeBox(QRectF(501.5, 238.5, 914.5, 301.5)), QRect(486, 238, 974, 362));
        // 3e9 is past the largest int, 2147483647, so there is no box rather than an overflowed
        // one.
        QCOMPARE(DrawTimeBox(QRectF(3e9, 0, 10, 10)), std::nullopt);
    }

    // The form is not shown here: its constructor alone must do all of this. The sizes need a
    // screen of 1920 by 1080.
    void loadPlacesTheWindow()
    {
        const auto form = makeForm();
        QCOMPARE(form->geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(form->windowTitle(), u"Tidewell — 还剩 0 秒"_s);
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(GdipToken != 0);
        QCOMPARE(form->picture().toImage().size(), QSize(1920, 1080));
        QCOMPARE(form->Timer1()->interval(), 1000);
        QVERIFY(!form->Timer1()->isEnabled());
        QCOMPARE(form->Label1().caption(), u"00:00:00"_s);
    }

    // The buttons stand from the right edge leftwards, 45 wide with gaps of 8, so the left edges
    // are 53 apart: 1920 - 8 - 45 = 1867, then 1814, 1761, 1708 and 1655.
    void buttons_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("drawingCommand");
        QTest::addColumn<qint32>("hoverColour");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("close") << 1 << 1867 << u"line,10,10,26,26,2|line,26,10,10,26,2"_s << 3355647
                               << QString();
        QTest::newRow("reset") << 2 << 1814
                               << u"oval,9,9,18,18,2|rect,8,19,6,4,-1|line,9,18,18,18,2"_s
                               << 14737632 << QString();
        QTest::newRow("start/pause")
                << 3 << 1761 << QString::fromUtf16(PlayIcon) << 14737632 << QString();
        QTest::newRow("set time") << 4 << 1708
                                  << u"oval,9,9,18,18,2|line,18,13,18,18,2|line,18,18,23,18,2"_s
                                  << 14737632 << u"时间"_s;
        QTest::newRow("about") << 5 << 1655
                               << u"oval,9,9,18,18,2|line,18,12,18,19,2|line,18,21,18,24,2"_s
                               << 14737632 << u"时间"_s;
    }

    void buttons()
    {
        QFETCH(int, k);
        QFETCH(int, left);
        QFETCH(QString, drawingCommand);
        QFETCH(qint32, hoverColour);
        QFETCH(QString, toolTip);
        const auto form = makeForm();
        const sGraphicsButton *button = form->button(k);
        QVERIFY(button);
        QCOMPARE(button->objectName(), u"sGraphicsButton"_s + QString::number(k));
        QCOMPARE(button->geometry(), QRect(left, 8, 45, 45));
        QCOMPARE(button->DrawingCommand(), drawingCommand);
        // Resting, a button has the window's ground colour, so only its drawing shows; the hover
        // colours set it off.
        QCOMPARE(button->BackColor(), 16763955);
        QCOMPARE(button->ButtonColorNormal(), 16763955);
        QCOMPARE(button->DrawingColorNormal(), 16777215);
        QCOMPARE(button->ButtonColorHover(), hoverColour);
        // The close button keeps its white drawing under the pointer (16777215 is 0xFFFFFF); the
        // other four turn to grey (8421504 is 0x808080).
        QCOMPARE(button->DrawingColorHover(), k == 1 ? 16777215 : 8421504);
        QCOMPARE(button->toolTip(), toolTip);
    }

    // The font size follows from 171.75 / 72 * 96 = 229 pixels. It is read through QFontInfo,
    // which tells what the font in use really has, not what was asked for.
    void label()
    {
        const auto form = makeForm();
        const AutoSizeLabel &label = form->Label1();
        // 171.75 points at the screen's 96 dots per inch.
        QCOMPARE(QFontInfo(label.font()).pixelSize(), 229);
        QVERIFY(label.font().bold());
        QVERIFY(label.width() > 0 && label.height() > 0);
        // The rule of Label1Position() on a 1920 by 1080 screen, with 960 and 540 as the middle.
        // Doubles are kept, so an odd width leaves the label on a half pixel.
        QCOMPARE(label.left(), 960.0 - label.width() / 2.0);
        QCOMPARE(label.top(), 540.0 - label.height());

        // The place stays where the start caption put it; the size follows the caption.
        const double left = label.left();
        const double top = label.top();
        form->ShowTimeText(u"时间到！"_s);
        QCOMPARE(label.caption(), u"时间到！"_s);
        QCOMPARE(label.left(), left);
        QCOMPARE(label.top(), top);
        form->ShowTimeText(u"100:00:00"_s);
        // A wide caption grows to the right from the fixed left edge and is not centred again.
        QVERIFY(label.width() > 1000);
        QCOMPARE(label.left(), left);
    }

    void timeFamilyIsInstalled()
    {
        // Where the named face is missing, which is the usual case, a stand-in is drawn with.
        const auto form = makeForm();
        QVERIFY2(FindInstalledFamily(form->painter().timeFamily(), nullptr),
                 qPrintable(form->painter().timeFamily()));
        QVERIFY(FindInstalledFamily(form->Label1().font().family(), nullptr));
        // An installed name must come back unchanged, so this needs that font on the test machine;
        // without it another family would be returned and the comparison would fail.
        QCOMPARE(InstalledFamilyOrFallback(u"文泉驿微米黑"_s), u"文泉驿微米黑"_s);
        // An unknown name must give a family that exists, not the name back.
        QVERIFY(FindInstalledFamily(InstalledFamilyOrFallback(u"No Such Family 42"_s), nullptr));
    }

    // Outside the box a single pixel off the ground colour fails at once. Inside it, pure white is
    // counted first, so that an empty picture, which could equal an equally empty reference, does
    // not pass.
    void picture()
    {
        const auto form = makeForm();
        const QImage image = form->picture().toImage();
        // Read without a check for no box: a label of this size on this screen is far within the
        // range of int.
        const QRect box = *DrawTimeBox(form->Label1().geometry());
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            // A row can be read as QRgb because the picture holds four bytes to a pixel.
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (box.contains(x, y)) {
                    white += row[x] == White ? 1 : 0;
                } else if (row[x] != Ground) {
                    QFAIL(qPrintable(u"ink outside the text box at %1,%2"_s.arg(x).arg(y)));
                }
            }
        }
        // Eight glyphs 218 pixels high leave far more than this in pure white.
        QVERIFY2(white > 20000, qPrintable(QString::number(white)));
        // Only the rows of the text take memory.
        QVERIFY2(form->picture().band().height() < box.height(),
                 qPrintable(QString::number(form->picture().band().height())));
        // toImage() gives the whole window although just a band of rows is stored, so this also
        // checks the ground filled in above and below the band.
        QCOMPARE(image, fullRedraw(*form));
    }

    // What the window draws before it is shown is filled, as its first picture needs no cells;
    // they are made once it is exposed, and a tick after it is copied from them.
    void cellsAfterTheFirstPicture()
    {
        const auto form = makeForm();
        PresetSeconds = 3600;
        form->clock().ResetCount();
        form->DrawTime();
        QVERIFY(!form->painter().drewFromCells());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The count has to run, as a tick on a paused one changes nothing and would draw nothing
        // new.
        form->clock().ToggleStartPause();
        // The comma expression sends one more tick at each try and then asks how it was drawn. How
        // many are used up is not known beforehand: the preset of an hour leaves plenty, and the
        // picture is compared for whatever caption is reached.
        QTRY_VERIFY((tick(*form), form->painter().drewFromCells()));
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
    }

    // The three kinds of change: 00:01:05 to 00:01:02 moves the last digit alone, 01:00:01 to
    // 00:59:59 changes several digits at once, and 00:00:02 ends with the digits giving way to the
    // time-up text.
    void redrawsMatchAFullRedraw_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("ticks");
        QTest::newRow("seconds") << 65 << 3;
        QTest::newRow("minute carries") << 3601 << 2;
        QTest::newRow("to time-up") << 2 << 2;
    }

    void redrawsMatchAFullRedraw()
    {
        QFETCH(int, preset);
        QFETCH(int, ticks);
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        PresetSeconds = preset;
        pressButton(*form, 2);
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
        pressButton(*form, 3);
        // Compared after each tick and not just at the end, since a later redraw could cover
        // remains of an old digit that an earlier one left behind.
        for (int i = 0; i < ticks; ++i) {
            tick(*form);
            QCOMPARE(form->picture().toImage(), fullRedraw(*form));
        }
        // And what the window shows is the image, buttons aside.
        const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Taken after the last tick, as the label's size follows the caption. The box lies below
        // the row of buttons, so the copy leaves them out.
        const QRect box = *DrawTimeBox(form->Label1().geometry());
        QCOMPARE(shown.copy(box), form->picture().toImage().copy(box));
    }

    // The steps are words carried out by commands(). "start" presses the start/pause button, so a
    // second one pauses. "preset" sets the global alone, and the count takes it up at a later
    // reset or reload. Hours do not wrap at a day: 172800 less 86400 owed seconds shows 24:00:00.
    void commands_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("running");

        QTest::newRow("start") << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s}
                               << u"00:01:30"_s << 90 << true;
        QTest::newRow("tick") << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s}
                              << u"00:01:29"_s << 89 << true;
        QTest::newRow("pause keeps the count")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s, u"start"_s}
                << u"00:01:29"_s << 89 << false;
        QTest::newRow("reset while running")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s, u"reset"_s}
                << u"00:01:30"_s << 90 << false;
        // Both preset and count are zero here. Starting is still allowed, and the first tick
        // brings time-up.
        QTest::newRow("time-up from the start state")
                << QStringList{u"start"_s, u"tick"_s} << u"时间到！"_s << 0 << false;
        // The first two steps reach time-up, so the next start loads the new preset of 300 and the
        // tick leaves 299.
        QTest::newRow("start after time-up reloads")
                << QStringList{u"start"_s, u"tick"_s, u"preset 300"_s, u"start"_s, u"tick"_s}
                << u"00:04:59"_s << 299 << true;
        // Ticks owed after a suspend, all in one timeout.
        QTest::newRow("a day owed on a longer count")
                << QStringList{u"preset 172800"_s, u"reset"_s, u"start"_s, u"owed 86400"_s}
                << u"24:00:00"_s << 86400 << true;
        // More is owed than the 90 seconds left: the count stops at zero and does not go negative.
        QTest::newRow("owed past the end")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"owed 86400"_s}
                << u"时间到！"_s << 0 << false;
        // The second start pauses, so the five owed seconds arrive at a stopped count and are
        // dropped.
        QTest::newRow("owed while paused")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"start"_s, u"owed 5"_s}
                << u"00:01:30"_s << 90 << false;
        QTest::newRow("double-click resets")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s, u"dblclick"_s}
                << u"00:01:30"_s << 90 << false;
        QTest::newRow("right double-click does not reset")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s,
                               u"right dblclick"_s}
                << u"00:01:29"_s << 89 << true;
        // Qt passes a mouse event that a child ignores on to its parent, so a double-click on a
        // button could reach the window and reset the count. The button used shows a message,
        // which the handler answers at once.
        QTest::newRow("double-click on a button does not reset")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s,
                               u"dblclick button"_s}
                << u"00:01:29"_s << 89 << true;
        // At (1, 1) the click lands on the button widget, outside its picture. The button is the
        // reset button itself, yet the count must go on: its margin neither presses it nor lets
        // the double-click through to the window.
        QTest::newRow("double-click on a button's margin does not reset")
                << QStringList{u"preset 90"_s, u"reset"_s, u"start"_s, u"tick"_s,
                               u"dblclick button margin"_s}
                << u"00:01:29"_s << 89 << true;
    }

    void commands()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        QFETCH(int, remaining);
        QFETCH(bool, running);
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // An unknown word fails the row, so a misspelt step cannot pass unnoticed.
        for (const QString &step : steps) {
            // "preset " has seven characters, so mid(7) is the number: "preset 90" gives 90. "owed
            // " has five.
            if (step.startsWith(u"preset "))
                PresetSeconds = step.mid(7).toInt();
            else if (step == u"reset")
                pressButton(*form, 2);
            else if (step == u"start")
                pressButton(*form, 3);
            else if (step == u"tick")
                tick(*form);
            else if (step.startsWith(u"owed "))
                Q_EMIT form->Timer1()->timeout(step.mid(5).toLongLong());
            else if (step == u"dblclick")
                QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(300, 900));
            else if (step == u"right dblclick")
                QTest::mouseDClick(form.get(), Qt::RightButton, {}, QPoint(300, 900));
            else if (step == u"dblclick button")
                QTest::mouseDClick(form->button(5)->picButton(), Qt::LeftButton);
            else if (step == u"dblclick button margin")
                QTest::mouseDClick(form->button(2), Qt::LeftButton, {}, QPoint(1, 1));
            else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(form->Label1().caption(), text);
        // Set after the tick's picture, but before the tick is over.
        QCOMPARE(form->windowTitle(), WindowTitleFor(text));
        QCOMPARE(form->clock().RemainingSeconds(), remaining);
        QCOMPARE(form->Timer1()->isEnabled(), running);
        // The icon shows what the next press will do: pause while the count runs, play while it
        // stands.
        QCOMPARE(form->button(3)->DrawingCommand(),
                 QString::fromUtf16(running ? PauseIcon : PlayIcon));
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
    }

    void realTickShowsTimeUp()
    {
        // Start at 00:00:00: one second later the timer's own tick shows time-up.
        const auto form = makeForm();
        pressButton(*form, 3);
        QVERIFY(form->Timer1()->isEnabled());
        QCOMPARE(form->Label1().caption(), u"00:00:00"_s);
        // The timer's interval is 1000 ms; three seconds leave room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(form->Label1().caption(), u"时间到！"_s, 3000);
        QVERIFY(!form->Timer1()->isEnabled());
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
    }

    // The second column is the AlarmOn flag after time-up, not whether anything can be heard. It
    // follows from what the path leads to: a file, directly or through a link, counts, while a
    // directory or a missing target does not.
    void alarmFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("no file") << u"none"_s << false;
        QTest::newRow("a WAV") << u"wav"_s << true;
        QTest::newRow("a directory of that name") << u"directory"_s << false;
        QTest::newRow("a link to a WAV") << u"link"_s << true;
        QTest::newRow("a dangling link") << u"dangling"_s << false;
        // Not sound, but a file: the alarm is on, plays nothing and nothing breaks.
        QTest::newRow("an empty file") << u"empty"_s << true;
        QTest::newRow("random bytes") << u"random"_s << true;
        QTest::newRow("a truncated WAV") << u"truncated"_s << true;
    }

    void alarmFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sounds);
        const QString path = soundPath();
        if (kind == u"wav") {
            writeFile(path, SilentWave());
        } else if (kind == u"directory") {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"link") {
            writeFile(m_soundDir.path() + u"/chime.wav"_s, SilentWave());
            // The target is a bare name, which is resolved from the directory of the link, so it
            // finds chime.wav beside it whatever the working directory is.
            QVERIFY(QFile::link(u"chime.wav"_s, path));
        } else if (kind == u"dangling") {
            QVERIFY(QFile::link(u"missing.wav"_s, path));
        } else if (kind == u"empty") {
            writeFile(path, QByteArray());
        } else if (kind == u"random") {
            // Scattered but the same in each run, so a failure can be repeated. The product wraps
            // at 32 bits and its top byte is kept: 0 for i = 0, 0x9E for i = 1.
            QByteArray bytes;
            for (int i = 0; i < 4096; ++i)
                bytes.append(static_cast<char>((i * 2654435761u) >> 24));
            writeFile(path, bytes);
        } else if (kind == u"truncated") {
            writeFile(path, SilentWave().left(60));
        }

        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Set without a reset, so the new form's count is still zero: start does not load the
        // preset in that state, and one tick brings time-up. The 30 first shows after the
        // double-click below.
        PresetSeconds = 30;
        pressButton(*form, 3);
        tick(*form);
        QCOMPARE(form->Label1().caption(), u"时间到！"_s);
        QCOMPARE(AlarmOn, sounds);

        // A double-click silences and resets.
        QTest::mouseDClick(form.get(), Qt::LeftButton, {}, QPoint(300, 900));
        QVERIFY(!AlarmOn);
        QCOMPARE(form->Label1().caption(), u"00:00:30"_s);
        // init() clears the Sound.wav path alone, so the link's target is removed here.
        QFile::remove(m_soundDir.path() + u"/chime.wav"_s);
    }

    // SetAlarm() needs the sound file for both directions: with the file gone, switching off is
    // passed over and the flag stays set.
    void alarmFileRemovedWhileOn()
    {
        writeFile(soundPath(), SilentWave());
        SetAlarm(true);
        QVERIFY(AlarmOn);
        QVERIFY(QFile::remove(soundPath()));
        SetAlarm(false);
        QVERIFY(AlarmOn);
        // A second time-up while on plays again; switching off needs the file back.
        writeFile(soundPath(), SilentWave());
        SetAlarm(true);
        QVERIFY(AlarmOn);
        SetAlarm(false);
        QVERIFY(!AlarmOn);
    }

    void alarmPath()
    {
        SetAlarmDirectory(QString());
        QCOMPARE(AlarmSoundPath(), QCoreApplication::applicationDirPath() + u"/Sound.wav"_s);
        // Set back because the later tests put their sound files in this directory.
        SetAlarmDirectory(m_soundDir.path());
    }

    void about()
    {
        const auto form = makeForm();
        // Starts as true, so the check below fails if the handler is never called.
        bool topmostDuringMessage = true;
        // Holds references to this test's locals; init() clears it before the next test can raise
        // a message.
        m_onMessage = [&form, &topmostDuringMessage](const MessageBoxRequest &) {
            topmostDuringMessage = form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        };
        pressButton(*form, 5);
        QCOMPARE(m_messages.size(), 1);
        const MessageBoxRequest &message = m_messages.first();
        QCOMPARE(message.caption, u"关于"_s);
        QCOMPARE(message.icon, MessageIcon::Information);
        QCOMPARE(message.buttons, MessageStyle::OkOnly);
        QCOMPARE(message.text, u"Tidewell\r\n版本：0.1 Beta\r\n\r\n作者：Tidewell "
                               u"开发组\r\n\r\n[Tidewell 开源项目]"
                               u"\r\n\r\n按 ? 或 Shift+F1 查看按键与菜单的说明"_s);
        // The window gives up its place on top while the message shows, so it cannot cover it, and
        // takes it back afterwards.
        QVERIFY(!topmostDuringMessage);
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void closeButtonEndsAtOnce()
    {
        const auto form = makeForm();
        QSignalSpy unloaded(form.get(), &Form1::unloaded);
        pressButton(*form, 1);
        // The press goes straight to the end-of-program action and not through close(), which is
        // the path unload() tests.
        QCOMPARE(m_endProgramCalls, 1);
        // No unload steps: still topmost and the drawing layer still started.
        QCOMPARE(unloaded.size(), 0);
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(GdipToken != 0);
    }

    // The other way out: closing the window announces the unload, leaves topmost and ends the
    // drawing layer, but does not itself end the program.
    void unload()
    {
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QSignalSpy unloaded(form.get(), &Form1::unloaded);
        QVERIFY(form->close());
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(GdipToken, 0u);
        QCOMPARE(m_endProgramCalls, 0);
    }

    void setTime_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("preset");
        // Closed without OK: the count is reloaded, the text stays until the next change.
        QTest::newRow("close") << false << u"00:09:57"_s << 600;
        // 1 hour and 30 minutes: 3600 + 1800 = 5400, now both the preset and the count.
        QTest::newRow("ok") << true << u"01:30:00"_s << 5400;
    }

    void setTime()
    {
        QFETCH(bool, ok);
        QFETCH(QString, text);
        QFETCH(int, preset);
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        PresetSeconds = 600;
        pressButton(*form, 2);
        pressButton(*form, 3);
        // Three ticks take 600 to 597, so the text, the count and the preset differ and the checks
        // below can tell which one was used.
        tick(*form, 3);
        QCOMPARE(form->Label1().caption(), u"00:09:57"_s);

        // Filled in while the dialog is open and checked after it has gone. open and running start
        // at the values that fail, so a handler that never ran is noticed.
        struct Seen
        {
            bool open = false;
            QRect geometry;
            QString hours;
            QString minutes;
            bool running = true;
        } seen;
        whenDialogShows(form.get(), [&seen, &form, ok](QDialog *dialog) {
            seen.open = true;
            seen.geometry = dialog->geometry();
            seen.hours = dialog->findChild<QLineEdit *>(u"Text1"_s)->text();
            seen.minutes = dialog->findChild<QLineEdit *>(u"Text2"_s)->text();
            seen.running = form->Timer1()->isEnabled();
            if (ok) {
                dialog->findChild<QLineEdit *>(u"Text1"_s)->setText(u"01"_s);
                dialog->findChild<QLineEdit *>(u"Text2"_s)->setText(u"30"_s);
            }
            // The main window's buttons carry the same object names; searching from the dialog
            // finds its own. Its second button is OK, its first closes it.
            auto *button = dialog->findChild<sGraphicsButton *>(ok ? u"sGraphicsButton2"_s
                                                                   : u"sGraphicsButton1"_s);
            // The press alone closes the dialog, so neither it nor the button is touched after
            // this.
            QTest::mousePress(button->picButton(), Qt::LeftButton);
        });
        QTest::mousePress(form->button(4)->picButton(), Qt::LeftButton);
        // Waits for the dialog's end to be carried out; the values below are settled only then.
        QVERIFY(setTimeClosed(*form));

        QVERIFY(seen.open);
        // At the screen's right edge, 8 pixels below the button; the last preset, paused.
        QCOMPARE(seen.geometry.right(), 1919);
        QCOMPARE(seen.geometry.top(), 61);
        QCOMPARE(seen.hours, u"00"_s);
        // Ten minutes, from the preset of 600 and not from the 597 seconds left.
        QCOMPARE(seen.minutes, u"10"_s);
        QVERIFY(!seen.running);

        QVERIFY(!form->Timer1()->isEnabled());
        QCOMPARE(PresetSeconds, preset);
        QCOMPARE(form->clock().RemainingSeconds(), preset);
        QCOMPARE(form->Label1().caption(), text);
        // The button pressed to open the dialog must not keep its hover look once the dialog has
        // gone.
        QVERIFY(!form->button(4)->Hovered());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
    }

    void request_data()
    {
        QTest::addColumn<QStringList>("steps");
        // -1: a request without a duration.
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("running");

        QTest::newRow("stopped") << QStringList() << 1500 << false << u"00:25:00"_s << 1500
                                 << false;
        QTest::newRow("started") << QStringList() << 60 << true << u"00:01:00"_s << 60 << true;
        // A duration without start replaces a running count and leaves it stopped.
        QTest::newRow("while running, not started")
                << QStringList{u"preset 600"_s, u"reset"_s, u"start"_s, u"tick"_s} << 90 << false
                << u"00:01:30"_s << 90 << false;
        QTest::newRow("while running, started")
                << QStringList{u"preset 600"_s, u"reset"_s, u"start"_s, u"tick"_s} << 90 << true
                << u"00:01:30"_s << 90 << true;
        // One second and one tick with a sound file present bring time-up with the alarm on. 86399
        // is one second short of a day.
        QTest::newRow("while the alarm sounds")
                << QStringList{u"wav"_s, u"preset 1"_s, u"reset"_s, u"start"_s, u"tick"_s} << 86399
                << true << u"23:59:59"_s << 86399 << true;
        // start being false is no order to pause: without a duration the count runs on from 599.
        QTest::newRow("no duration changes nothing")
                << QStringList{u"preset 600"_s, u"reset"_s, u"start"_s, u"tick"_s} << -1 << false
                << u"00:09:59"_s << 600 << true;
    }

    void request()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, seconds);
        QFETCH(bool, start);
        QFETCH(QString, text);
        QFETCH(int, preset);
        QFETCH(bool, running);
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (const QString &step : steps) {
            if (step.startsWith(u"preset "))
                PresetSeconds = step.mid(7).toInt();
            else if (step == u"reset")
                pressButton(*form, 2);
            else if (step == u"start")
                pressButton(*form, 3);
            else if (step == u"tick")
                tick(*form);
            else if (step == u"wav")
                writeFile(soundPath(), SilentWave());
            else
                QFAIL(qPrintable(step));
        }
        const bool alarmBefore = AlarmOn;
        // Checks the setup: the alarm is on before the request just in the row that wrote a sound
        // file.
        QCOMPARE(alarmBefore, steps.contains(u"wav"_s));
        form->takeRequest({seconds < 0 ? std::nullopt : std::optional(seconds), start});

        QCOMPARE(form->Label1().caption(), text);
        QCOMPARE(PresetSeconds, preset);
        QCOMPARE(form->Timer1()->isEnabled(), running);
        QCOMPARE(form->button(3)->DrawingCommand(),
                 QString::fromUtf16(running ? PauseIcon : PlayIcon));
        // A duration stops the alarm; a request without one leaves it.
        QCOMPARE(AlarmOn, seconds < 0 && alarmBefore);
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
        if (seconds >= 0) {
            QCOMPARE(form->clock().RemainingSeconds(), seconds);
            // One more tick shows that the timer and the count agree: a running count drops by
            // one, a stopped one ignores it.
            tick(*form);
            QCOMPARE(form->clock().RemainingSeconds(), running ? seconds - 1 : seconds);
        }
    }

    // The dialog closes as by its close button, dropping what was typed; the latest of the
    // requests that came meanwhile is taken once it has gone.
    void requestWhileSetTimeOpen()
    {
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        bool seen = false;
        whenDialogShows(form.get(), [&seen, &form](QDialog *dialog) {
            seen = true;
            dialog->findChild<QLineEdit *>(u"Text1"_s)->setText(u"05"_s);
            form->takeRequest({90, false});
            form->takeRequest({120, true});
            // Until the dialog's close has been carried out nothing is taken.
            QCOMPARE(PresetSeconds, 0);
        });
        QTest::mousePress(form->button(4)->picButton(), Qt::LeftButton);
        QVERIFY(setTimeClosed(*form));

        QVERIFY(seen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The second request won over the first, 90, and over the five typed hours, which would
        // have been 18000.
        QCOMPARE(PresetSeconds, 120);
        QCOMPARE(form->Label1().caption(), u"00:02:00"_s);
        QVERIFY(form->Timer1()->isEnabled());
        QVERIFY(!form->button(4)->Hovered());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form->picture().toImage(), fullRedraw(*form));
    }

    // A context menu open on a box closes with the dialog, before the main window takes the
    // keyboard back: left open, its grab kept the keys from the window (seen under openbox).
    void requestWhileBoxMenuOpen()
    {
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        bool menuShown = false;
        bool menuLeftOpen = false;
        whenDialogShows(form.get(), [&](QDialog *dialog) {
            auto *box = dialog->findChild<QLineEdit *>(u"Text1"_s);
            const QPoint inside(10, 10);
            // The event is built by hand and needs the point twice, in the box's own coordinates
            // and in the screen's, where the menu opens.
            QContextMenuEvent event(QContextMenuEvent::Mouse, inside, box->mapToGlobal(inside));
            QApplication::sendEvent(box, &event);
            QWidget *menu = QApplication::activePopupWidget();
            menuShown = menu != nullptr && QTest::qWaitForWindowExposed(menu);
            if (!menuShown) {
                // Without a menu there is nothing to test; the dialog is closed so that the test
                // ends with a failure and does not hang on an open dialog.
                dialog->reject();
                return;
            }
            form->takeRequest({120, true});
            // Read right after the request, before events run again: the menu must be closed by
            // the request itself, not some time later.
            menuLeftOpen = QApplication::activePopupWidget() != nullptr;
        });
        QTest::mousePress(form->button(4)->picButton(), Qt::LeftButton);
        QVERIFY(setTimeClosed(*form));

        QVERIFY(menuShown);
        QVERIFY(!menuLeftOpen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(form->Label1().caption(), u"00:02:00"_s);
        QVERIFY(form->Timer1()->isEnabled());
        // Tried repeatedly, as the window system hands the focus back in its own time.
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
    }

    // The set-time key pressed as a request closes the dialog, before its close is carried out,
    // opens no second dialog: that one would take the request meant for the first, and a request
    // while it is open would leave it open.
    void setTimeKeyWhileRequestCloses()
    {
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QDialog *first = nullptr;
        bool secondOpened = false;
        bool secondLeftOpen = false;
        // A timer's slot is not entered again while it runs: the second dialog has a poll of
        // its own, started once the first is there.
        QTimer *watch = nullptr;
        whenDialogShows(form.get(), [&](QDialog *dialog) {
            first = dialog;
            form->takeRequest({90, true});
            // Passes over the first dialog, which is still up while its close is pending, and acts
            // on a different one alone.
            watch = whenDialogShows(
                    form.get(),
                    [&](QDialog *second) {
                        secondOpened = true;
                        // Should a second dialog open, this finds out whether a request can still
                        // close it; if not, it is rejected so that the test can end.
                        form->takeRequest({150, true});
                        secondLeftOpen = second->isVisible();
                        if (secondLeftOpen)
                            second->reject();
                    },
                    [&](const QDialog *shown) { return shown == first; });
            // Sent straight to the main window, which has to turn the key down itself while the
            // first dialog is closing.
            QTest::keyClick(form.get(), Qt::Key_T);
        });
        QTest::mousePress(form->button(4)->picButton(), Qt::LeftButton);
        QVERIFY(setTimeClosed(*form));
        QVERIFY(watch != nullptr);
        // In the expected case this poll never met a second dialog and still runs, with references
        // to the locals here, so it is stopped by hand.
        watch->stop();

        QVERIFY(!secondOpened);
        QVERIFY(!secondLeftOpen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The first dialog's own request was taken; 150 would mean that a second dialog had come
        // in between.
        QCOMPARE(PresetSeconds, 90);
        QCOMPARE(form->Label1().caption(), u"00:01:30"_s);
        QVERIFY(form->Timer1()->isEnabled());
    }

    void bringToFrontRejoinsTopmost()
    {
        const auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        ClearTopmost(form.get());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        form->bringToFront();
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a window when its flags are changed through setWindowFlags(), so being topmost
        // again is not enough: it must also still be shown.
        QVERIFY(form->isVisible());
    }
};

// Makes main() with a QApplication and runs the slots in the order they are declared. The class is
// declared in a source file, so its generated moc code is included below it.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
