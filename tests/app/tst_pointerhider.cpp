// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "pointerhider.h"

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace {

// A still spell short enough for a test.
constexpr int StillMs = 30;

bool blank(const QWidget &window)
{
    return window.cursor().shape() == Qt::BlankCursor;
}

void move(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

class TestPointerHider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hidden after a still spell, back at a move over the window or a child of it, hidden again
    // after the next spell; off, it is shown and stays so.
    void hidesWhenStill()
    {
        QWidget window;
        auto *child = new QWidget(&window);
        child->resize(20, 20);
        // As the buttons do, for their hover.
        child->setMouseTracking(true);
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PointerHider hider(
                &window, [] { return true; }, StillMs);
        QTest::qWait(StillMs * 3);
        QVERIFY(!hider.hidden());
        hider.setEnabled(true);
        QTRY_VERIFY(blank(window));
        QVERIFY(hider.hidden());
        move(&window);
        QVERIFY(!blank(window));
        QTRY_VERIFY(blank(window));
        move(child);
        QVERIFY(!hider.hidden());
        QTRY_VERIFY(hider.hidden());
        hider.setEnabled(false);
        QVERIFY(!blank(window));
        QTest::qWait(StillMs * 3);
        QVERIFY(!hider.hidden());
    }

    // While it may not hide (a button hovered, a dialog open) it does not; it does once it may,
    // after another still spell.
    void waitsWhileItMayNot()
    {
        QWidget window;
        bool may = false;
        PointerHider hider(
                &window, [&may] { return may; }, StillMs);
        hider.setEnabled(true);
        QTest::qWait(StillMs * 4);
        QVERIFY(!hider.hidden());
        may = true;
        QTRY_VERIFY(blank(window));
    }
};

QTEST_MAIN(TestPointerHider)
#include "tst_pointerhider.moc"
