// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Window behaviour without a window system of substance (the offscreen platform): the flags
// change on the live window, and a drag falls back to moving the window here.
#include "windowbehaviour.h"

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Exercises SetTopmost, ClearTopmost and DragWindow on real widgets. DragStrip passes its mouse
// presses to DragWindow, so the drag test sends its events to the native window and lets Qt
// deliver them to the widget. pointerTo moves the global cursor between press and release, and the
// strip's position is then compared with the distance travelled. The topmost tests compare the
// flags of the widget with those of its native window.
class DragStrip : public QWidget
{
public:
    DragStrip()
        : QWidget(nullptr, Qt::FramelessWindowHint)
    {}

protected:
    void mousePressEvent(QMouseEvent *) override { DragWindow(this); }
};

void pointerTo(QPoint global)
{
    QCursor::setPos(global);
    // Runs the event loop rather than sleeping, so that events and timers due after the move are
    // handled before the next step.
    QTest::qWait(20);
}

} // namespace

class TestWindowBehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topmostChangesTheLiveWindow();
    void topmostBeforeTheWindowExists();
    void dragFollowsThePointer_data();
    void dragFollowsThePointer();
};

void TestWindowBehaviour::topmostChangesTheLiveWindow()
{
    QWidget form(nullptr, Qt::FramelessWindowHint);
    form.setGeometry(200, 150, 400, 300);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Kept to show by pointer that the native window is not replaced. QWidget::setWindowFlags
    // would hide a visible form, which the visibility checks below would catch.
    QWindow *handle = form.windowHandle();
    const QRect place = form.geometry();
    const Qt::WindowFlags before = form.windowFlags();

    SetTopmost(&form);
    QCOMPARE(form.windowHandle(), handle);
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), place);
    QCOMPARE(form.windowFlags(), before | Qt::WindowStaysOnTopHint);
    // Widget and native window each hold flags of their own, so a change made to one alone fails
    // here.
    QCOMPARE(handle->flags(), form.windowFlags());
    QTRY_COMPARE(QApplication::activeWindow(), &form);

    // Twice in a row is the same as once.
    SetTopmost(&form);
    QCOMPARE(form.windowFlags(), before | Qt::WindowStaysOnTopHint);

    ClearTopmost(&form);
    QCOMPARE(form.windowHandle(), handle);
    QVERIFY(form.isVisible());
    QCOMPARE(form.geometry(), place);
    QCOMPARE(form.windowFlags(), before);
    QCOMPARE(handle->flags(), before);
}

void TestWindowBehaviour::topmostBeforeTheWindowExists()
{
    QWidget form(nullptr, Qt::FramelessWindowHint);
    SetTopmost(&form);
    QVERIFY(!form.isVisible());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void TestWindowBehaviour::dragFollowsThePointer_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("distance");

    QTest::newRow("left") << Qt::LeftButton << QPoint(120, 80);
    QTest::newRow("left, up and back") << Qt::LeftButton << QPoint(-150, -60);
    QTest::newRow("right") << Qt::RightButton << QPoint(-70, 110);
    QTest::newRow("middle") << Qt::MiddleButton << QPoint(90, -40);
    QTest::newRow("left, no movement") << Qt::LeftButton << QPoint(0, 0);
}

void TestWindowBehaviour::dragFollowsThePointer()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, distance);

    DragStrip strip;
    strip.setGeometry(600, 400, 320, 120);
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    const QPoint start = strip.pos();
    // With the strip at (600, 400) the grip is (640, 430) on the screen.
    const QPoint grip = strip.mapToGlobal(QPoint(40, 30));
    QWindow *window = strip.windowHandle();

    pointerTo(grip);
    QTest::mousePress(window, button, {}, QPoint(40, 30));
    // Multiplying before dividing makes the fourth step land exactly on the full distance: (120,
    // 80) goes by (30, 20), (60, 40) and (90, 60).
    for (int step = 1; step <= 4; ++step)
        pointerTo(grip + distance * step / 4);
    QTest::mouseRelease(window, button, {}, window->mapFromGlobal(grip + distance));
    QTRY_COMPARE(strip.pos(), start + distance);

    // Released: the window stays where it is.
    pointerTo(grip + distance + QPoint(50, 50));
    // Compared once, without retries: pointerTo has already given a drag that did not end the time
    // to move the window.
    QCOMPARE(strip.pos(), start + distance);
}

QTEST_MAIN(TestWindowBehaviour)
#include "tst_windowbehaviour.moc"
