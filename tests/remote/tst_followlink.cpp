// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "followlink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The controller's clock runs this far ahead of the display's.
constexpr double ControllerAhead = 5'000'000;
constexpr char Token[] = "s3cret";

// A controller of a few lines on loopback: hello, a state at once, pongs on its own clock.
class FakeController : public QObject
{
public:
    explicit FakeController(quint16 port = 0)
    {
        server.listen(QHostAddress::LocalHost, port);
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *socket = server.nextPendingConnection();
            const bool control = QUrlQuery(socket->requestUrl()).queryItemValue(u"token"_s)
                                 == QLatin1String(Token);
            send(socket, {{u"type"_s, u"hello"_s},
                          {u"protocol"_s, 1},
                          {u"control"_s, control},
                          {u"name"_s, u"fake"_s},
                          {u"ms"_s, now()}});
            send(socket, state());
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [this, socket](const QString &text) {
                        const QJsonObject in = QJsonDocument::fromJson(text.toUtf8()).object();
                        if (in.value("type"_L1) == "ping"_L1) {
                            const double t1 = now();
                            send(socket, {{u"type"_s, u"pong"_s},
                                          {u"id"_s, in.value("id"_L1)},
                                          {u"t0"_s, in.value("t0"_L1)},
                                          {u"t1"_s, t1},
                                          {u"t2"_s, now()}});
                        } else {
                            received.append(in);
                        }
                    });
            sockets.emplace_back(socket);
        });
    }
    static double now() { return std::floor(FollowLink::localNow() + ControllerAhead); }
    static QJsonObject state()
    {
        const QJsonObject anchor{{u"at"_s, now()},
                                 {u"remaining"_s, 90},
                                 {u"running"_s, true},
                                 {u"countingUp"_s, false},
                                 {u"over"_s, 0}};
        return {{u"type"_s, u"state"_s},
                {u"seq"_s, 1},
                {u"ms"_s, now()},
                {u"anchor"_s, anchor},
                {u"preset"_s, 300},
                {u"message"_s, u"Hall B"_s},
                {u"settings"_s, QJsonArray{QJsonArray{u"cues/overtime"_s, u"true"_s}}}};
    }
    static void send(QWebSocket *socket, const QJsonObject &object)
    {
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(object).toJson()));
    }
    QUrl url(bool token) const
    {
        QUrl url(u"ws://127.0.0.1:%1/ws"_s.arg(server.serverPort()));
        if (token)
            url.setQuery(u"token="_s + QLatin1String(Token));
        return url;
    }

    QWebSocketServer server{u"fake"_s, QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    QList<QJsonObject> received;
};

} // namespace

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
    FakeController controller;
    FollowLink link(controller.url(token));
    QSignalSpy states(&link, &FollowLink::stateReceived);
    link.open();
    QTRY_VERIFY(link.synced());
    QTRY_COMPARE(states.size(), 1);
    QCOMPARE(link.control(), token);
    // Loopback: the estimate within a few milliseconds (integer stamps, a loaded machine).
    QVERIFY2(std::abs(*link.offset().estimate() - ControllerAhead) < 5,
             qPrintable(QString::number(*link.offset().estimate() - ControllerAhead)));
    const auto state = states.first().first().value<FollowedState>();
    QCOMPARE(state.anchor.remaining, 90);
    QVERIFY(state.anchor.running);
    QCOMPARE(state.preset, 300);
    QCOMPARE(state.message, u"Hall B"_s);
    QCOMPARE(state.settings.size(), 1);

    QCOMPARE(link.sendCommand(u"adjust"_s, {{u"seconds"_s, 60}}), token);
    if (token) {
        QTRY_COMPARE(controller.received.size(), 1);
        QCOMPARE(controller.received.first().value("do"_L1).toString(), u"adjust"_s);
        QCOMPARE(controller.received.first().value("seconds"_L1).toInt(), 60);
    }
}

// A controller gone and back (on the same port) is followed again; meanwhile the estimate stays.
void TestFollowLink::comesBack()
{
    auto controller = std::make_unique<FakeController>();
    const quint16 port = controller->server.serverPort();
    FollowLink link(controller->url(true));
    link.open();
    QTRY_VERIFY(link.isConnected() && link.synced());
    QSignalSpy changes(&link, &FollowLink::connectedChanged);
    controller.reset();
    QTRY_COMPARE(changes.size(), 1);
    QVERIFY(!link.isConnected());
    QVERIFY(!link.control());
    QVERIFY(link.synced());
    QVERIFY(std::abs(link.controllerNow() - FakeController::now()) < 5);

    controller = std::make_unique<FakeController>(port);
    QVERIFY(controller->server.isListening());
    QTRY_VERIFY_WITH_TIMEOUT(link.isConnected(), 3 * FollowLink::LastRetryMs);
    QTRY_VERIFY(link.control());
}

QTEST_GUILESS_MAIN(TestFollowLink)
#include "tst_followlink.moc"
