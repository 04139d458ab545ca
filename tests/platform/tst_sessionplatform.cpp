// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionplatform.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString NoServer = uR"(cannot open display ":7")"_s;

} // namespace

class TestSessionPlatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choosePlatform_data();
    void choosePlatform();
};

void TestSessionPlatform::choosePlatform_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("display");
    // Whether $DISPLAY opens.
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QString>("problem");
    // Whether the display had to be opened to decide.
    QTest::addColumn<bool>("opened");

    const QByteArray none;
    const QByteArray x = ":7"_ba;
    const QByteArray socket = "wayland-0"_ba;
    const bool opens = true;
    const bool fails = false;

    // On X11 nothing is set: the toolkit's own xcb, with the display checked first.
    QTest::newRow("X11") << none << none << "x11"_ba << x << opens << none << QString() << true;
    QTest::newRow("X11, no server")
            << none << none << none << x << fails << none << NoServer << true;
    QTest::newRow("nothing at all")
            << none << none << none << none << fails << none << NoServer << true;
    // Wayland with XWayland: xcb, where stacking and the taskbar are the client's requests.
    QTest::newRow("Wayland and XWayland")
            << none << socket << "wayland"_ba << x << opens << "xcb"_ba << QString() << true;
    QTest::newRow("Wayland display, no session type")
            << none << socket << none << x << opens << "xcb"_ba << QString() << true;
    // Wayland alone: native, never an error about X.
    QTest::newRow("Wayland, no DISPLAY") << none << socket << "wayland"_ba << none << fails
                                         << "wayland"_ba << QString() << false;
    QTest::newRow("Wayland, X does not open")
            << none << socket << "wayland"_ba << x << fails << "wayland"_ba << QString() << true;
    // A Wayland session type without a compositor socket: the toolkit decides, as before.
    QTest::newRow("Wayland session type only")
            << none << none << "wayland"_ba << x << fails << none << QString() << false;
    // A platform the user set is kept, whatever the session.
    QTest::newRow("user's wayland beside XWayland")
            << "wayland"_ba << socket << "wayland"_ba << x << opens << none << QString() << false;
    QTest::newRow("user's offscreen")
            << "offscreen"_ba << socket << none << none << fails << none << QString() << false;
    QTest::newRow("user's list with a fallback")
            << "wayland;xcb"_ba << socket << none << x << fails << none << QString() << false;
    // ...and where it is xcb alone, a display that does not open is still said.
    QTest::newRow("user's xcb under Wayland, no server")
            << "xcb"_ba << socket << "wayland"_ba << x << fails << none << NoServer << true;
    QTest::newRow("user's xcb on X11")
            << "xcb:nograb"_ba << none << "x11"_ba << x << opens << none << QString() << true;
}

void TestSessionPlatform::choosePlatform()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, display);
    QFETCH(bool, opens);
    QFETCH(QByteArray, chosen);
    QFETCH(QString, problem);
    QFETCH(bool, opened);

    int tries = 0;
    const auto displayProblem = [&] {
        ++tries;
        return opens ? QString() : NoServer;
    };
    const PlatformChoice choice
            = ChoosePlatform({platform, wayland, session, display}, displayProblem);
    QCOMPARE(choice.platform, chosen);
    QCOMPARE(choice.problem, problem);
    QCOMPARE(tries, opened ? 1 : 0);
}

QTEST_APPLESS_MAIN(TestSessionPlatform)
#include "tst_sessionplatform.moc"
