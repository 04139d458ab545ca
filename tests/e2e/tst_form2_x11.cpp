// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The set-time dialog's wheel on a real X server, turned with xdotool, Alt held or not. Runs
// under session.sh --no-wm: openbox's own configuration takes Alt with the wheel over any window
// for switching desktops.
#include <clockview.h>
#include <countdownclock.h>
#include <form2.h>
#include <globals.h>
#include <sgraphicsbutton.h>
#include <wheelhook.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SilentView : public ClockView
{
public:
    void ShowTimeText(const QString &) override {}
    void ShowStartPauseIcon(const QString &) override {}
    void SetTimerEnabled(bool) override {}
    void DrawTime() override {}
    void SetAlarm(bool) override {}
};

// The wheel events as Qt hands them on, before the dialog's hook takes them.
class WheelRecorder : public QObject
{
public:
    WheelRecorder() { qApp->installEventFilter(this); }
    ~WheelRecorder() override { qApp->removeEventFilter(this); }
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel) {
            const auto *wheel = static_cast<QWheelEvent *>(event);
            angle = wheel->angleDelta();
            modifiers = wheel->modifiers();
            ++events;
        }
        return false;
    }
};

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

bool xdotool(const QStringList &arguments)
{
    QProcess process;
    process.start(u"xdotool"_s, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

constexpr QPoint DialogPosition(1608, 61);
// Between the dialog's controls.
constexpr QPoint BackgroundPoint(20, 150);

} // namespace

class TestForm2X11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheel_data();
    void wheel();
};

void TestForm2X11::wheel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("alt");
    // The sign of the distance Qt reports, on the axis it reports it on.
    QTest::addColumn<QPoint>("direction");
    QTest::addColumn<QString>("expectedMinutes");

    QTest::newRow("up") << u"4"_s << false << QPoint(0, 1) << u"11"_s;
    QTest::newRow("down") << u"5"_s << false << QPoint(0, -1) << u"09"_s;
    QTest::newRow("Alt, up") << u"4"_s << true << QPoint(1, 0) << u"11"_s;
    QTest::newRow("Alt, down") << u"5"_s << true << QPoint(-1, 0) << u"09"_s;
}

void TestForm2X11::wheel()
{
    QFETCH(QString, button);
    QFETCH(bool, alt);
    QFETCH(QPoint, direction);
    QFETCH(QString, expectedMinutes);

    SilentView view;
    CountdownClock clock(view);
    sGraphicsButton setTimeButton;
    Form2 dialog(clock, setTimeButton);
    dialog.Text1()->setText(u"05"_s);
    dialog.Text2()->setText(u"10"_s);
    dialog.move(DialogPosition);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    MinuteWheelArmed = false;
    HourWheelArmed = false;

    const QPoint over = dialog.Text2()->mapToGlobal(dialog.Text2()->rect().center());
    // A click on the bare background first: after a wheel click over the last row's dialog,
    // now gone, a new one got no pointer moves here until a button went down and up.
    const QPoint background = dialog.mapToGlobal(BackgroundPoint);
    QVERIFY(xdotool({u"mousemove"_s, u"--sync"_s, QString::number(background.x()),
                     QString::number(background.y()), u"click"_s, u"1"_s}));
    QVERIFY(!MinuteWheelArmed);
    QVERIFY(xdotool(
            {u"mousemove"_s, u"--sync"_s, QString::number(over.x()), QString::number(over.y())}));
    QTRY_VERIFY(MinuteWheelArmed);

    WheelRecorder recorder;
    QStringList turn;
    if (alt)
        turn << u"keydown"_s << u"alt"_s;
    turn << u"click"_s << button;
    if (alt)
        turn << u"keyup"_s << u"alt"_s;
    QVERIFY(xdotool(turn));

    QTRY_VERIFY(recorder.events > 0);
    QCOMPARE(recorder.modifiers.testFlag(Qt::AltModifier), alt);
    const QPoint sign(signOf(recorder.angle.x()), signOf(recorder.angle.y()));
    QCOMPARE(sign, direction);
    QTRY_COMPARE(dialog.Text2()->text(), expectedMinutes);
    QCOMPARE(dialog.Text1()->text(), u"05"_s);
}

QTEST_MAIN(TestForm2X11)
#include "tst_form2_x11.moc"
