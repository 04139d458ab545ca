// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "xdisplay.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks, from tables, which platform and session settings leave xcb as the only choice, what is
// said of a display that cannot be opened, and which messages mean a lost X connection. Each _data
// slot fills the rows for the slot it is named after. Two of the functions take their input as
// arguments; XDisplayProblem takes none, so its rows go through the DISPLAY variable of the
// process, which cleanup() resets after each row.
class TestXDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { qputenv("DISPLAY", m_display); }

    void xcbIsTheOnlyPlatform_data();
    void xcbIsTheOnlyPlatform();
    void displayProblem_data();
    void displayProblem();
    void connectionLostMessage_data();
    void connectionLostMessage();

private:
    // Read when the test object is constructed, before a row can change the variable.
    QByteArray m_display = qgetenv("DISPLAY");
};

void TestXDisplay::xcbIsTheOnlyPlatform_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<bool>("only");

    QTest::newRow("nothing chosen") << QByteArray() << QByteArray() << true;
    QTest::newRow("X11 session") << QByteArray() << "x11"_ba << true;
    // With no platform named the session decides; the xcb row below has the same session, but its
    // named platform wins.
    QTest::newRow("Wayland session") << QByteArray() << "wayland"_ba << false;
    // A single space is not the same as nothing chosen: treated as empty it would give true, like
    // the first row.
    QTest::newRow("blank, a name of no plugin") << " "_ba << QByteArray() << false;
    QTest::newRow("xcb") << "xcb"_ba
                         << "wayland"_ba << true;
    QTest::newRow("in capitals") << "XCB"_ba << QByteArray() << true;
    // What follows the colon is options, so the name compared is still xcb.
    QTest::newRow("xcb with options") << "xcb:nograb"_ba << QByteArray() << true;
    QTest::newRow("offscreen") << "offscreen"_ba << QByteArray() << false;
    QTest::newRow("offscreen with a screen") << "offscreen:configfile=s.json"_ba
                                             << "x11"_ba << false;
    QTest::newRow("wayland") << "wayland"_ba << QByteArray() << false;
    // A list with a second choice is not xcb alone, whichever of the two comes first.
    QTest::newRow("xcb with a fallback") << "xcb;offscreen"_ba << QByteArray() << false;
    QTest::newRow("xcb as the fallback") << "wayland;xcb"_ba << QByteArray() << false;
    QTest::newRow("a name that starts alike") << "xcbx"_ba << QByteArray() << false;
}

void TestXDisplay::xcbIsTheOnlyPlatform()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, session);
    QFETCH(bool, only);
    QCOMPARE(XcbIsTheOnlyPlatform(platform, session), only);
}

void TestXDisplay::displayProblem_data()
{
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("problem");

    QTest::newRow("not set") << QByteArray() << u"cannot open display: DISPLAY is not set"_s;
    QTest::newRow("no server") << ":99999"_ba << uR"(cannot open display ":99999")"_s;
    QTest::newRow("no such socket")
            << "unix:99998.0"_ba << uR"(cannot open display "unix:99998.0")"_s;
    // Unlike the two rows above, this has no colon and display number, so the message adds a
    // reason.
    QTest::newRow("not a name") << "nonsense"_ba
                                << uR"(cannot open display "nonsense": not a display name)"_s;
}

void TestXDisplay::displayProblem()
{
    QFETCH(QByteArray, display);
    QFETCH(QString, problem);
    // The null value of the "not set" row stands for a missing variable, so it is removed rather
    // than set to an empty text.
    if (display.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
    QCOMPARE(XDisplayProblem(), problem);
}

void TestXDisplay::connectionLostMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("lost");

    QTest::newRow("server died") << u"The X11 connection broke (error 1). Did the X11 server die?"_s
                                 << true;
    QTest::newRow("with the reason") << u"The X11 connection broke: I/O error (code 1)"_s << true;
    QTest::newRow("another warning") << u"could not connect to display :5"_s << false;
    // Holds the same words as the lost connections, but not at the start, so searching the whole
    // message for them would fail this row.
    QTest::newRow("quoted further on") << u"warning: The X11 connection broke"_s << false;
}

void TestXDisplay::connectionLostMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, lost);
    QCOMPARE(IsXConnectionLostMessage(message), lost);
}

QTEST_APPLESS_MAIN(TestXDisplay)
#include "tst_xdisplay.moc"
