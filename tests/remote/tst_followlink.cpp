// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "fakecontroller.h"
#include "followlink.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A controller whose state is a running count in hall B, with one setting.
std::unique_ptr<FakeController> hallB(quint16 port = 0)
{
    // Each call builds a fresh controller with the same contents, so comesBack() can bring up an
    // equal one on a given port after destroying the first.
    auto controller = std::make_unique<FakeController>(port);
    // Stamped with the fake's own clock, which differs from the local one by
    // FakeController::Ahead; follows() expects the 90 and the running flag back.
    controller->anchor = Anchor{qint64(FakeController::now()), 90, true, false, 0};
    controller->message = u"Hall B"_s;
    controller->settings = QJsonArray{QJsonArray{u"cues/overtime"_s, u"true"_s}};
    return controller;
}

} // namespace

// Runs a FollowLink against a FakeController over real sockets. The QTRY_ macros turn the event
// loop while they wait, so whatever depends on the network is waited for before plain checks read
// it.
class TestFollowLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void socketUrl_data();
    void socketUrl();
    void follows_data();
    void follows();
    void comesBack();
};

void TestFollowLink::socketUrl_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ws as it is") << u"ws://10.0.0.2:8710/ws?token=a"_s
                                 << u"ws://10.0.0.2:8710/ws?token=a"_s;
    QTest::newRow("ws without a path") << u"ws://hall:8710"_s << u"ws://hall:8710/ws"_s;
    // Scheme and path are both replaced while host, port and query stay, so the token survives:
    // http and /control become ws and /ws, with ?token=a kept.
    QTest::newRow("the control page")
            << u"http://hall:8710/control?token=a"_s << u"ws://hall:8710/ws?token=a"_s;
    QTest::newRow("the view page") << u"http://hall:8710/view"_s << u"ws://hall:8710/ws"_s;
    QTest::newRow("another scheme") << u"ftp://hall/"_s << QString();
    QTest::newRow("no host") << u"ws:///ws"_s << QString();
}

void TestFollowLink::socketUrl()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    const QUrl url = FollowLink::socketUrl(QUrl(given));
    // A refused address comes back as an empty URL and is compared as an empty string, which is
    // what the ftp and hostless rows expect.
    QCOMPARE(url.isEmpty() ? QString() : url.toString(), expected);
}

void TestFollowLink::follows_data()
{
    QTest::addColumn<bool>("token");
    QTest::newRow("with the token") << true;
    QTest::newRow("without") << false;
}

// States come in, the clocks are compared, and commands go out only with the token.
void TestFollowLink::follows()
{
    QFETCH(bool, token);
    const auto controller = hallB();
    FollowLink link(controller->url(token));
    // The spy is set up before open(), so the first state cannot slip past it.
    QSignalSpy states(&link, &FollowLink::stateReceived);
    link.open();
    // Must hold before the estimate is dereferenced below.
    QTRY_VERIFY(link.synced());
    QTRY_COMPARE(states.size(), 1);
    QCOMPARE(link.control(), token);
    // Loopback: the estimate within a few milliseconds (integer stamps, a loaded machine).
    QVERIFY2(std::abs(*link.offset().estimate() - FakeController::Ahead) < 5,
             qPrintable(QString::number(*link.offset().estimate() - FakeController::Ahead)));
    const auto state = states.first().first().value<FollowedState>();
    QCOMPARE(state.anchor.remaining, 90);
    QVERIFY(state.anchor.running);
    // hallB() sets no preset, so the 300 does not come from this file.
    QCOMPARE(state.preset, 300);
    QCOMPARE(state.message, u"Hall B"_s);
    QCOMPARE(state.settings.size(), 1);

    // The return value tells whether the command went out, hence true with the token and false
    // without.
    QCOMPARE(link.sendCommand(u"adjust"_s, {{u"seconds"_s, 60}}), token);
    if (token) {
        QTRY_COMPARE(controller->commands.size(), 1);
        QCOMPARE(controller->commands.first().value("do"_L1).toString(), u"adjust"_s);
        QCOMPARE(controller->commands.first().value("seconds"_L1).toInt(), 60);
    }
}

// A controller gone and back (on the same port) is followed again; meanwhile the estimate stays.
void TestFollowLink::comesBack()
{
    auto controller = hallB();
    // Read while the server exists: the link keeps the address it was built with, so the second
    // controller has to listen on the same port.
    const quint16 port = controller->server.serverPort();
    FollowLink link(controller->url(true));
    link.open();
    QTRY_VERIFY(link.isConnected() && link.synced());
    // Created after the first connection, so the single change counted below is the loss.
    QSignalSpy changes(&link, &FollowLink::connectedChanged);
    controller.reset();
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(!link.isConnected());
    QVERIFY(!link.control());
    QVERIFY(link.synced());
    // With nobody to ask, the controller's time is still worked out from the kept estimate.
    QVERIFY(std::abs(link.controllerNow() - FakeController::now()) < 5);

    controller = hallB(port);
    // Checked first, so a port that could not be bound again fails here and not as a timeout of
    // the link.
    QVERIFY(controller->server.isListening());
    // Nothing here calls open() again: the link has to retry by itself. The limit scales with the
    // link's own constant, so changing that constant moves it too.
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 3 * FollowLink::LastRetryMs);
    QTRY_VERIFY(link.control());
}

// Makes a QCoreApplication, whose event loop the sockets need, without asking for a display.
QTEST_GUILESS_MAIN(TestFollowLink)
#include "tst_followlink.moc"
