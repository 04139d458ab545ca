// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "alarm.h"
#include "cuemenu.h"
#include "form1.h"
#include "form1layout.h"

#include "offscreenscreens.h"
#include "settimewait.h"
#include "silentwave.h"

#include <cuesettings.h>
#include <gdiplus2.h>
#include <globals.h>
#include <outlinedstring.h>
#include <picturebox.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr QRgb Ground = 0xFF33CCFF;

// What the window must show: the ground, the caption drawn whole at the scaled size.
QImage fullRedraw(const Form1 &form)
{
    QImage reference(form.picture().size(), QImage::Format_RGB32);
    reference.fill(Ground);
    const QRect box = *DrawTimeBox(form.Label1().geometry(), form.timeScale());
    const QString &caption = form.Label1().caption();
    DrawOutlinedString(&reference, caption, form.painter().familyOf(caption),
                       218.0f * static_cast<float>(form.timeScale()), 1, box.x(), box.y(),
                       box.width(), box.height(), 0xFFFFFFFF, 0xFF000000, 2, false);
    return reference;
}

void tick(Form1 &form, int count)
{
    for (int i = 0; i < count; ++i)
        Q_EMIT form.Timer1()->timeout(1);
}

} // namespace

// The main window on two screens, the primary one small and away from the origin (the
// offscreen screens of twoscreens.json: 800 x 600 at 1920,200 and 1920 x 1080 at 0,0; the
// offscreen platform of Qt 6.4 makes the one first by name the primary one).
class TestForm1Screens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_soundDir.isValid());
        QFile sound(m_soundDir.filePath(u"Sound.wav"_s));
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.write(SilentWave());
        sound.close();
        SetAlarmDirectory(m_soundDir.path());
    }

    void cleanup()
    {
        setScreens(StartScreens);
        SetAlarm(false);
        TerminateGDIPlus();
    }

    void cleanupTestCase() { SetAlarmDirectory(QString()); }

    void timeLayoutScale_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<double>("scale");
        QTest::newRow("1920 x 1080") << QSizeF(1920, 1080) << 1.0;
        QTest::newRow("800 x 600, the width rules") << QSizeF(800, 600) << 800.0 / 1920.0;
        QTest::newRow("1366 x 768, the height rules") << QSizeF(1366, 768) << 768.0 / 1080.0;
        QTest::newRow("3840 x 2160") << QSizeF(3840, 2160) << 2.0;
        QTest::newRow("rotated 1080 x 1920") << QSizeF(1080, 1920) << 1080.0 / 1920.0;
        QTest::newRow("wide 2560 x 1080") << QSizeF(2560, 1080) << 1.0;
        QTest::newRow("no screen") << QSizeF() << 1.0;
    }

    void timeLayoutScale()
    {
        QFETCH(QSizeF, screen);
        QFETCH(double, scale);
        QCOMPARE(TimeLayoutScale(screen), scale);
    }

    void scaledBox()
    {
        // The offsets grow with the scale; at 1 the box is the unscaled one.
        QCOMPARE(DrawTimeBox(QRectF(500, 254, 920, 286), 1.0), QRect(485, 254, 980, 346));
        QCOMPARE(DrawTimeBox(QRectF(1000, 508, 1840, 572), 2.0), QRect(970, 508, 1960, 692));
        QCOMPARE(DrawTimeBox(QRectF(200, 100, 400, 120), 0.5), QRect(192, 100, 430, 150));
    }

    // A chosen screen is covered at once, the time scaled to it; the right-click menu lists the
    // screens, the covered one checked, and moves the window to the one chosen there.
    void chosenScreen()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.setScreenChoice(u"b-big"_s);
        QCOMPARE(form.coveredScreen()->name(), u"b-big"_s);
        QCOMPARE(form.geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(form.timeScale(), 1.0);
        QCOMPARE(form.button(1)->pos(), QPoint(1920 - 53, 8));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QSignalSpy chosen(&form, &Form1::screenChosen);
        const QPoint inside(20, 500);
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, form.mapToGlobal(inside));
        QApplication::sendEvent(&form, &event);
        auto *menu = form.findChild<CueMenu *>();
        QVERIFY(menu != nullptr);
        const auto action = [menu](const QString &name) {
            return menu->findChild<QAction *>(name);
        };
        QVERIFY(action(u"screen"_s) != nullptr && action(u"screen a-small"_s) != nullptr);
        QVERIFY(action(u"screen b-big"_s)->isChecked());
        QVERIFY(!action(u"screen"_s)->isChecked());
        QCOMPARE(action(u"screen b-big"_s)->text(), u"b-big  1920 × 1080"_s);

        action(u"screen a-small"_s)->trigger();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().first().toString(), u"a-small"_s);
        QCOMPARE(form.geometry(), QRect(1920, 200, 800, 600));
        QCOMPARE(form.timeScale(), 800.0 / 1920.0);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        action(u"screen"_s)->trigger();
        QCOMPARE(chosen.takeFirst().first().toString(), QString());
        QCOMPARE(form.coveredScreen(), QGuiApplication::primaryScreen());
        menu->close();
    }

    // A window of its own: ordinary flags, half the covered screen or its remembered place, the
    // time sized to it and to each new size, its geometry said once settled; F11 goes back to
    // full screen and the window flags of full screen, and again to the place it had.
    void windowOfItsOwn()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.setScreenChoice(u"b-big"_s);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const Qt::WindowFlags fullScreenFlags = form.windowFlags();
        QVERIFY(fullScreenFlags.testFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        PresetSeconds = 600;
        form.clock().ResetCount();
        form.clock().ToggleStartPause();
        tick(form, 2);

        QSignalSpy settled(&form, &Form1::windowGeometryChanged);
        form.setWindowed(true);
        QVERIFY(form.windowed());
        QCOMPARE(form.windowFlags(), Qt::WindowFlags(Qt::Window));
        QCOMPARE(form.windowHandle()->flags(), Qt::WindowFlags(Qt::Window));
        const QRect half(480, 270, 960, 540);
        QCOMPARE(form.geometry(), half);
        QCOMPARE(form.timeScale(), 0.5);
        QCOMPARE(form.button(1)->pos(), QPoint(960 - 53, 8));
        QCOMPARE(form.Label1().caption(), u"00:09:58"_s);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        QVERIFY(form.Timer1()->isEnabled());

        // Resized by the user: laid out for the new size, and said once it settles.
        form.resize(1366, 768);
        QCOMPARE(form.timeScale(), 768.0 / 1080.0);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        QVERIFY(settled.wait());
        QCOMPARE(settled.last().first().toRect(), QRect(480, 270, 1366, 768));

        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QApplication::sendEvent(&form, &f11);
        QVERIFY(!form.windowed());
        QCOMPARE(form.windowFlags(), fullScreenFlags);
        QCOMPARE(form.geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(form.timeScale(), 1.0);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        // Back in a window, where it was.
        QApplication::sendEvent(&form, &f11);
        QCOMPARE(form.geometry(), QRect(480, 270, 1366, 768));
        tick(form, 1);
        QCOMPARE(form.Label1().caption(), u"00:09:57"_s);
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
    }

    // --on-top keeps a window of its own above the others; a remembered place is taken.
    void windowOnTop()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.setOnTop(true);
        form.setWindowGeometry(QRect(1950, 220, 640, 360));
        form.setWindowed(true);
        QCOMPARE(form.windowFlags(), Qt::Window | Qt::WindowStaysOnTopHint);
        QCOMPARE(form.geometry(), QRect(1950, 220, 640, 360));
        form.setOnTop(false);
        QCOMPARE(form.windowFlags(), Qt::WindowFlags(Qt::Window));
    }

    // All screens at once: a mirror on the other screen, laid out for it, showing the one
    // count, ticked in the same turn; its buttons and keys work the leader's clock once; it goes
    // with its screen and comes back with it.
    void allScreens()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PresetSeconds = 600;
        form.clock().ResetCount();
        form.setAllScreens(true);
        QVERIFY(form.allScreens());
        QCOMPARE(form.mirrors().size(), 1);
        Form1 *mirror = form.mirrors().first();
        QCOMPARE(mirror->coveredScreen()->name(), u"b-big"_s);
        QCOMPARE(mirror->geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(mirror->timeScale(), 1.0);
        QCOMPARE(mirror->Label1().caption(), u"00:10:00"_s);
        QCOMPARE(mirror->picture().toImage(), fullRedraw(*mirror));

        // Its start button, pressed once, starts the count once.
        mirror->button(3)->PerformClick();
        QVERIFY(form.Timer1()->isEnabled());
        QVERIFY(!mirror->Timer1()->isEnabled());
        QCOMPARE(mirror->button(3)->DrawingCommand(), form.button(3)->DrawingCommand());
        tick(form, 2);
        QCOMPARE(mirror->Label1().caption(), u"00:09:58"_s);
        QCOMPARE(mirror->picture().toImage(), fullRedraw(*mirror));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        // A key on it goes to the count: Space pauses.
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        QApplication::sendEvent(mirror, &space);
        QVERIFY(!form.Timer1()->isEnabled());

        // Its screen gone, it goes; back, a new one comes, showing the count as it stands.
        setScreens(R"({"screens":[{"name":"a-small","x":1920,"y":200,"width":800,"height":600}]})");
        QTRY_COMPARE(form.mirrors().size(), 0);
        setScreens(StartScreens);
        QTRY_COMPARE(form.mirrors().size(), 1);
        QCOMPARE(form.mirrors().first()->Label1().caption(), u"00:09:58"_s);
        QCOMPARE(form.mirrors().first()->geometry(), QRect(0, 0, 1920, 1080));
        // The main window put on the other screen: the mirror goes to the one it left.
        form.setScreenChoice(u"b-big"_s);
        QCOMPARE(form.mirrors().size(), 1);
        QCOMPARE(form.mirrors().first()->coveredScreen()->name(), u"a-small"_s);
        QCOMPARE(form.mirrors().first()->geometry(), QRect(1920, 200, 800, 600));
        form.setAllScreens(false);
        QCOMPARE(form.mirrors().size(), 0);
    }

    void coversThePrimaryScreen()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        Form1 form;
        QCOMPARE(form.coveredScreen()->name(), u"a-small"_s);
        QCOMPARE(form.geometry(), QRect(1920, 200, 800, 600));
        QCOMPARE(form.picture().toImage().size(), QSize(800, 600));
        const double scale = 800.0 / 1920.0;
        QCOMPARE(form.timeScale(), scale);
        // The label's font follows the scale (171.75 points at 96 dots per inch is 229 pixels).
        QCOMPARE(QFontInfo(form.Label1().font()).pixelSize(), qRound(229 * scale));
        QCOMPARE(form.button(1)->geometry(), QRect(800 - 53, 8, 45, 45));

        // The whole time inside the window, white, and only there.
        const QRect box = *DrawTimeBox(form.Label1().geometry(), scale);
        QVERIFY2(QRect(0, 0, 800, 600).contains(box), qPrintable(u"%1,%2 %3 x %4"_s.arg(box.x())
                                                                         .arg(box.y())
                                                                         .arg(box.width())
                                                                         .arg(box.height())));
        const QImage image = form.picture().toImage();
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != Ground)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(box.contains(ink));
        // Eight glyphs: the ink spans most of the box across, and about a third of it down.
        QVERIFY2(ink.width() > box.width() * 3 / 4 && ink.height() > box.height() / 3,
                 qPrintable(u"%1 x %2"_s.arg(ink.width()).arg(ink.height())));

        QCOMPARE(image, fullRedraw(form));
    }

    void relayoutOnScreenChange_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("running");
        QTest::newRow("counting") << 600 << 3 << u"00:09:57"_s << true;
        QTest::newRow("time-up, the alarm on") << 2 << 2 << u"时间到！"_s << false;
    }

    void relayoutOnScreenChange()
    {
        QFETCH(int, preset);
        QFETCH(int, ticks);
        QFETCH(QString, caption);
        QFETCH(bool, running);
        Form1 form;
        form.setEndProgram([] {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        PresetSeconds = preset;
        form.clock().ResetCount();
        form.clock().ToggleStartPause();
        tick(form, ticks);
        QCOMPARE(form.Label1().caption(), caption);
        QCOMPARE(AlarmOn, !running);
        const quint32 token = GdipToken;
        const QList<sGraphicsButton *> buttons = form.findChildren<sGraphicsButton *>();
        QCOMPARE(buttons.size(), ButtonCount);

        setScreens(GrownScreens);
        QTRY_COMPARE(form.geometry(), QRect(1920, 200, 1366, 768));
        QCOMPARE(form.timeScale(), 768.0 / 1080.0);
        QCOMPARE(form.picture().toImage().size(), QSize(1366, 768));
        QCOMPARE(form.button(1)->pos(), QPoint(1366 - 53, 8));
        QCOMPARE(form.picture().toImage(), fullRedraw(form));
        // Not a reload: the same drawing layer and buttons, the count and the alarm as they were.
        QCOMPARE(GdipToken, token);
        QCOMPARE(form.findChildren<sGraphicsButton *>(), buttons);
        QCOMPARE(form.Label1().caption(), caption);
        QCOMPARE(form.Timer1()->isEnabled(), running);
        QCOMPARE(AlarmOn, !running);
        if (running) {
            tick(form, 1);
            QCOMPARE(form.Label1().caption(), u"00:09:56"_s);
            QCOMPARE(form.picture().toImage(), fullRedraw(form));
        }
        // Back on the first screen, placed as a fresh start places it.
        setScreens(StartScreens);
        QTRY_COMPARE(form.geometry(), QRect(1920, 200, 800, 600));
        Form1 fresh;
        QCOMPARE(form.Label1().left(), fresh.Label1().left());
        QCOMPARE(form.Label1().top(), fresh.Label1().top());
    }

    // The paused caption keeps its proportion to the time on the small screen and after the
    // screen grows, inside the window, drawn into the picture as a full redraw draws it.
    void pausedCaptionScaled()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CueSettings settings;
        settings.showPaused = true;
        form.setCueSettings(settings);
        PresetSeconds = 600;
        form.clock().ResetCount();
        form.clock().ToggleStartPause();
        tick(form, 1);
        form.clock().ToggleStartPause();
        QVERIFY(form.cues().pausedShown());
        const auto checkCaption = [&form] {
            const QRect area = form.painter().pausedCaption().area();
            QVERIFY(form.rect().contains(area));
            QVERIFY(area.top() > form.Label1().geometry().bottom());
            // Text a third of the time's em size (218 px at scale 1), with 8 px of margin.
            const double expected = 218.0 / 3.0 * form.timeScale();
            QVERIFY2(area.height() - 8 > 0.8 * expected && area.height() - 8 < 1.2 * expected,
                     qPrintable(QString::number(area.height())));
            QCOMPARE(form.painter().drawnPausedCaption(), area);
            QImage reference = fullRedraw(form);
            form.painter().pausedCaption().draw(reference);
            QCOMPARE(form.picture().toImage(), reference);
        };
        checkCaption();
        const QRect small = form.painter().pausedCaption().area();
        setScreens(GrownScreens);
        QTRY_COMPARE(form.geometry(), QRect(1920, 200, 1366, 768));
        checkCaption();
        QVERIFY(form.painter().pausedCaption().area().height() > small.height());
    }

    void dialogOnTheCoveredScreen()
    {
        Form1 form;
        form.setEndProgram([] {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QRect seen;
        auto *poll = new QTimer(&form);
        connect(poll, &QTimer::timeout, this, [poll, &seen] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            poll->stop();
            seen = dialog->geometry();
            dialog->reject();
        });
        poll->start(10);
        QTest::mousePress(form.button(4)->picButton(), Qt::LeftButton);
        QVERIFY(setTimeClosed(form));
        QVERIFY(seen.isValid());
        // At the covered screen's right edge, 8 pixels below the buttons, from its own top.
        QCOMPARE(seen.right(), 1920 + 800 - 1);
        QCOMPARE(seen.top(), 200 + 61);
    }

private:
    QTemporaryDir m_soundDir;
};

QTEST_MAIN(TestForm1Screens)
#include "tst_form1screens.moc"
