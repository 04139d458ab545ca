// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "remoteserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The queries and requests below spell this token out, so a change here has to be made there too.
constexpr char16_t Token[] = u"hall-7";
// An upper bound for a slow machine, not a delay: the waits end as soon as their condition holds.
constexpr int WaitMs = 10000;

// Outside the class because a Qt message handler is a plain function with no object to hand it.
QStringList warnings;

// While installed it replaces the usual handler and passes nothing on, so messages other than
// warnings are dropped.
void recordWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings << message;
}

// A WebSocket client that keeps what it was sent.
struct Client
{
    // The handler is connected before the socket opens, so the hello cannot be missed. The query
    // is appended as it stands and has to bring its own question mark.
    explicit Client(quint16 port, const QString &query = {})
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) {
                             // A frame that is not a JSON object would be kept as an empty one,
                             // and so still be counted in received.
                             received << QJsonDocument::fromJson(text.toUtf8()).object();
                         });
        socket.open(QUrl(u"ws://127.0.0.1:"_s + QString::number(port) + u"/ws"_s + query));
    }
    // The messages of that type so far.
    QList<QJsonObject> of(const QString &type) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &m : received)
            if (m.value("type"_L1).toString() == type)
                found << m;
        return found;
    }
    QWebSocket socket;
    QList<QJsonObject> received;
};

// The whole answer to a raw request, empty where the connection closed without one. The
// server runs in this thread: the waits turn the event loop.
QByteArray requestAnswer(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray answer;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { answer += socket.readAll(); });
    socket.connectToHost(u"127.0.0.1"_s, port);
    // Written before the connection stands: the socket buffers the bytes and sends them once
    // connected.
    socket.write(request);
    // The end of an answer is recognised by the server closing the connection, not by its length,
    // so this relies on the server closing after it has answered.
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                         WaitMs))
        return "timed out";
    // Takes along bytes that arrived with the close and have not been announced yet.
    return answer + socket.readAll();
}

// The status of a raw request, or 0 where the connection closed without one; -1 for none in time.
int requestStatus(quint16 port, const QByteArray &request)
{
    const QByteArray answer = requestAnswer(port, request);
    if (answer == "timed out")
        return -1;
    // The status is the second word of "HTTP/1.1 200 OK". An empty answer splits into a single
    // empty word and so gives 0.
    const QList<QByteArray> words = answer.split(' ');
    return words.size() > 1 ? words[1].toInt() : 0;
}

// Whether a WebSocket is let in: its hello comes before it is closed.
bool admitted(quint16 port)
{
    // Local, so an admitted connection is given up again on return and does not go on holding a
    // place.
    Client client(port);
    QSignalSpy closed(&client.socket, &QWebSocket::disconnected);
    // Whichever comes first decides; with neither in time it counts as not let in.
    if (!QTest::qWaitFor([&] { return !client.received.isEmpty() || !closed.isEmpty(); }, WaitMs))
        return false;
    return !client.received.isEmpty();
}

} // namespace

// Runs a real RemoteServer on a loopback port and talks to it through raw TCP requests and
// WebSocket clients. The server reads its state from m_state and hands commands to a sink that
// fills m_taken, so a test steers both ends through these members. A test calls start() first,
// with limits of its own where it needs them small. Server and clients share one thread, so
// nothing moves unless a wait turns the event loop.
class TestRemoteServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void handshake_data();
    void handshake();
    void pages_data();
    void pages();
    void pagesInTheLanguage_data();
    void pagesInTheLanguage();
    void commands_data();
    void commands();
    void largeFrameCloses();
    void webSocketsCapped();
    void httpCappedAndSlowClientsDropped();
    void commandRate();
    void refusalsLimitedAndSaidOnce();
    void statesOnChangeAndEachSecond();
    void pingsAnswered();

private:
    // Not done in init(), because the limits differ from test to test.
    void start(const RemoteServer::Limits &limits = {});

    std::unique_ptr<RemoteServer> m_server;
    // Read through a callback whenever the server asks, so a test changes it in place and then
    // calls publish().
    RemoteState m_state;
    QList<RemoteCommand> m_taken;
    // What the sink answers: empty accepts the command, anything else refuses it with that error.
    QString m_sinkError;
    quint16 m_port = 0;
};

void TestRemoteServer::init()
{
    // Qt Test uses one object for the whole run and calls this before each data row, so what an
    // earlier row left behind has to be put back.
    m_state = RemoteState{Anchor{1000, 300, false, false, 0},
                          300,
                          u"00:05:00"_s,
                          false,
                          u"#33CCFF"_s,
                          QString(),
                          {}};
    m_taken.clear();
    m_sinkError.clear();
    warnings.clear();
}

void TestRemoteServer::cleanup()
{
    // Runs after a failed test too. The server's callbacks use the members above, so it goes
    // before init() rewrites them for the next row.
    m_server.reset();
}

void TestRemoteServer::start(const RemoteServer::Limits &limits)
{
    m_server = std::make_unique<RemoteServer>(
            QString::fromUtf16(Token), [this] { return m_state; },
            [this](const RemoteCommand &command) {
                // A refused command is not recorded, so m_taken shows just what the window would
                // have acted on.
                if (m_sinkError.isEmpty())
                    m_taken << command;
                return m_sinkError;
            });
    // Set before listening, so the first connection already falls under them.
    m_server->setLimits(limits);
    // Port 0 lets the system pick a free one, which keeps parallel runs from colliding; the real
    // number can be read only afterwards.
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    m_port = m_server->serverPort();
}

void TestRemoteServer::handshake_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("control");
    QTest::newRow("no token: a display") << QString() << true << false;
    QTest::newRow("the token: a remote") << u"?token=hall-7"_s << true << true;
    QTest::newRow("a wrong token") << u"?token=hall-8"_s << false << false;
    // An empty token counts as a wrong one. Only a query without a token is let in as a display.
    QTest::newRow("an empty token") << u"?token="_s << false << false;
}

void TestRemoteServer::handshake()
{
    QFETCH(QString, query);
    QFETCH(bool, open);
    QFETCH(bool, control);
    start();
    Client client(m_port, query);
    if (!open) {
        // As a number: the application's codes are outside the toolkit's enumeration.
        QTRY_COMPARE_WITH_TIMEOUT(int(client.socket.closeCode()), 4403, WaitMs);
        // The refusal comes before anything else is sent, so a wrong token learns neither the name
        // nor the state.
        QVERIFY(client.received.isEmpty());
        return;
    }
    // The hello and the first state arrive unasked, in this order. Other tests wait for the same
    // two before they send.
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, WaitMs);
    QCOMPARE(client.received[0].value("type"_L1).toString(), u"hello"_s);
    QCOMPARE(client.received[0].value("control"_L1).toBool(), control);
    QCOMPARE(client.received[1].value("type"_L1).toString(), u"state"_s);
    QCOMPARE(client.received[1].value("text"_L1).toString(), u"00:05:00"_s);
}

void TestRemoteServer::pages_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::newRow("view") << QByteArray("GET /view HTTP/1.1\r\n\r\n") << 200;
    QTest::newRow("state") << QByteArray("GET /state HTTP/1.1\r\n\r\n") << 200;
    QTest::newRow("the script") << QByteArray("GET /tidewell.js HTTP/1.1\r\n\r\n") << 200;
    QTest::newRow("control") << QByteArray("GET /control?token=hall-7 HTTP/1.1\r\n\r\n") << 200;
    // The right token with one character more, so a comparison that stops at the shorter length
    // would show here.
    QTest::newRow("control, wrong token")
            << QByteArray("GET /control?token=hall-77 HTTP/1.1\r\n\r\n") << 403;
    QTest::newRow("control, no token") << QByteArray("GET /control HTTP/1.1\r\n\r\n") << 403;
    QTest::newRow("elsewhere") << QByteArray("GET /etc/passwd HTTP/1.1\r\n\r\n") << 404;
    QTest::newRow("a post") << QByteArray("POST /view HTTP/1.1\r\n\r\n") << 405;
    QTest::newRow("not HTTP") << QByteArray("hello\r\n\r\n") << 400;
    // There is no blank line, so the head never ends. The server has to give up on its size and
    // not wait for the rest.
    QTest::newRow("a head too large")
            << QByteArray("GET /view HTTP/1.1\r\nX: " + QByteArray(9000, 'a')) << 431;
}

void TestRemoteServer::pages()
{
    QFETCH(QByteArray, request);
    start();
    QTEST(requestStatus(m_port, request), "status");
}

void TestRemoteServer::pagesInTheLanguage_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("root");
    const QByteArray view("GET /view HTTP/1.1\r\n\r\n");
    const QByteArray control("GET /control?token=hall-7 HTTP/1.1\r\n\r\n");
    QTest::newRow("view, by default") << view << QString() << QByteArray(R"(<html lang="zh-CN">)");
    QTest::newRow("control, by default")
            << control << QString() << QByteArray(R"(<html lang="zh-CN">)");
    QTest::newRow("view, en") << view << u"en"_s << QByteArray(R"(<html lang="en">)");
    QTest::newRow("control, en") << control << u"en"_s << QByteArray(R"(<html lang="en">)");
    // The underscore of a locale name becomes the hyphen that an HTML language tag uses.
    QTest::newRow("control, zh_TW as the window names it")
            << control << u"zh_TW"_s << QByteArray(R"(<html lang="zh-TW">)");
    QTest::newRow("view, zh_CN") << view << u"zh_CN"_s << QByteArray(R"(<html lang="zh-CN">)");
    // Written into the page: what is no tag stays out.
    QTest::newRow("markup in the name") << control << uR"(en"><script>alert(1)</script>)"_s
                                        << QByteArray(R"(<html lang="zh-CN">)");
    // A pattern ending in $ would accept this, as $ also matches before a final line break. Such a
    // name has to fall back to the default.
    QTest::newRow("a line after a tag")
            << view << u"en\n"_s << QByteArray(R"(<html lang="zh-CN">)");
}

void TestRemoteServer::pagesInTheLanguage()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, language);
    QFETCH(QByteArray, root);
    start();
    // A null language means setLanguage() is not called, which leaves the default of zh-CN to be
    // tested.
    if (!language.isNull())
        m_server->setLanguage(language);
    const QByteArray answer = requestAnswer(m_port, request);
    QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(40).constData());
    const qsizetype at = answer.indexOf("<html");
    QVERIFY(at >= 0);
    // Compares just as many bytes as the expected tag has, so a failure prints the tag that was
    // found and not the whole page.
    QCOMPARE(answer.mid(at, root.size()), root);
    QVERIFY(!answer.contains("<script>alert"));
    // The length said is the page's, however long the tag.
    const qsizetype body = answer.indexOf("\r\n\r\n") + 4;
    QVERIFY(answer.contains("Content-Length: " + QByteArray::number(answer.size() - body)
                            + "\r\n"));
}

void TestRemoteServer::commands_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("sinkError");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("taken");
    const QString token = u"?token=hall-7"_s;
    QTest::newRow("taken") << token << QString()
                           << QByteArray(R"({"type":"command","id":5,"do":"adjust","seconds":60})")
                           << u"ok"_s << true;
    QTest::newRow("malformed") << token << QString() << QByteArray("{\"type\":") << u"bad-json"_s
                               << false;
    QTest::newRow("unknown") << token << QString()
                             << QByteArray(R"({"type":"command","id":5,"do":"shutdown"})")
                             << u"unknown-command"_s << false;
    QTest::newRow("bad value") << token << QString()
                               << QByteArray(
                                          R"({"type":"command","id":5,"do":"set","duration":"x"})")
                               << u"bad-value"_s << false;
    // The frame is well formed and refused for the missing token alone, with a code of its own.
    QTest::newRow("a display may not")
            << QString() << QString() << QByteArray(R"({"type":"command","id":5,"do":"start"})")
            << u"forbidden"_s << false;
    // The sink's error reaches the client unchanged, so a valid frame can still be answered with
    // bad-value.
    QTest::newRow("the window refuses")
            << token << u"bad-value"_s << QByteArray(R"({"type":"command","id":5,"do":"start"})")
            << u"bad-value"_s << false;
}

void TestRemoteServer::commands()
{
    QFETCH(QString, query);
    QFETCH(QString, sinkError);
    QFETCH(QByteArray, frame);
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    start();
    // The sink looks at this when a command comes in, so setting it after start() is in time.
    m_sinkError = sinkError;
    Client client(m_port, query);
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, WaitMs);
    client.socket.sendTextMessage(QString::fromUtf8(frame));
    // Counts both kinds of answer, so the wait ends with either and a wrong kind fails below with
    // its name instead of a timeout.
    QTRY_COMPARE_WITH_TIMEOUT(client.of(u"ok"_s).size() + client.of(u"error"_s).size(), 1, WaitMs);
    const QJsonObject got = client.of(u"ok"_s).isEmpty() ? client.of(u"error"_s).first()
                                                         : client.of(u"ok"_s).first();
    const QString said
            = got.value("type"_L1) == "ok"_L1 ? u"ok"_s : got.value("error"_L1).toString();
    QCOMPARE(said, answer);
    QCOMPARE(m_taken.size(), taken ? 1 : 0);
    if (taken)
        QCOMPARE(m_taken.first(), (RemoteCommand{RemoteCommand::Kind::Adjust, 60, false, {}}));
    // The malformed row has no id to echo and is left out.
    if (frame.contains("\"id\""))
        QCOMPARE(got.value("id"_L1).toInt(), 5);
}

void TestRemoteServer::largeFrameCloses()
{
    start();
    Client client(m_port, u"?token=hall-7"_s);
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, WaitMs);
    // 1 << 20 is 1,048,576 characters before the JSON around them, sent with the right token so
    // that size is the one thing to refuse.
    const QString megabyte = u"{\"type\":\"command\",\"do\":\"message\",\"text\":\""_s
                             + QString(1 << 20, u'x') + u"\"}"_s;
    client.socket.sendTextMessage(megabyte);
    QTRY_COMPARE_WITH_TIMEOUT(client.socket.state(), QAbstractSocket::UnconnectedState, WaitMs);
    QCOMPARE(int(client.socket.closeCode()), int(QWebSocketProtocol::CloseCodeTooMuchData));
    QVERIFY(m_taken.isEmpty());
    // A frame at the bound is read.
    Client next(m_port, u"?token=hall-7"_s);
    QTRY_COMPARE_WITH_TIMEOUT(next.received.size(), 2, WaitMs);
    // The unknown member "pad" is ignored by the parser, so it can fill the frame without changing
    // the command.
    const QByteArray head = R"({"type":"command","do":"adjust","seconds":60,"pad":")";
    // The 2 stands for the closing quote and brace added at the end, which makes the frame exactly
    // MaxFrameBytes long. It is plain ASCII, so characters and bytes are the same count.
    next.socket.sendTextMessage(
            QString::fromUtf8(head + QByteArray(MaxFrameBytes - head.size() - 2, ' ') + "\"}"));
    QTRY_COMPARE_WITH_TIMEOUT(m_taken.size(), 1, WaitMs);
}

void TestRemoteServer::webSocketsCapped()
{
    RemoteServer::Limits limits;
    limits.webSockets = 2;
    start(limits);
    // Held by pointer so that it can be destroyed in the middle of the test.
    auto first = std::make_unique<Client>(m_port);
    Client second(m_port);
    // Both have to be in before a third tries, or the third could take one of the two places.
    QTRY_VERIFY_WITH_TIMEOUT(first->received.size() == 2 && second.received.size() == 2, WaitMs);
    QCOMPARE(admitted(m_port), false);
    // A place that is given up is taken again, once the server has seen it go.
    first.reset();
    // Tried again until it succeeds, since the server notices the closed connection a little
    // later.
    QTRY_VERIFY_WITH_TIMEOUT(admitted(m_port), WaitMs);
}

void TestRemoteServer::httpCappedAndSlowClientsDropped()
{
    RemoteServer::Limits limits;
    limits.httpConnections = 2;
    limits.requestTimeoutMs = 300;
    start(limits);
    // Two that send a part of a request and then nothing.
    QTcpSocket slow[2];
    for (QTcpSocket &socket : slow) {
        socket.connectToHost(u"127.0.0.1"_s, m_port);
        // One line end and no blank line: the head stays incomplete until the 300 ms run out.
        socket.write("GET /view HTTP/1.1\r\n");
    }
    QTRY_VERIFY_WITH_TIMEOUT(slow[0].state() == QAbstractSocket::UnconnectedState
                                     && slow[1].state() == QAbstractSocket::UnconnectedState,
                             WaitMs);
    // Dropped without an answer, not with an error page.
    QCOMPARE(slow[0].bytesAvailable(), 0);
    // Their places are free again.
    QCOMPARE(requestStatus(m_port, "GET /view HTTP/1.1\r\n\r\n"), 200);

    // These two send nothing and just occupy the places until their own timeout.
    QTcpSocket held[2];
    for (QTcpSocket &socket : held)
        socket.connectToHost(u"127.0.0.1"_s, m_port);
    // Repeated because the server takes in the held connections in its own time. Once both are in,
    // a third is closed without an answer, which requestStatus() gives as 0.
    QTRY_COMPARE_WITH_TIMEOUT(requestStatus(m_port, "GET /view HTTP/1.1\r\n\r\n"), 0, WaitMs);
}

void TestRemoteServer::commandRate()
{
    RemoteServer::Limits limits;
    limits.commandBurst = 3;
    limits.commandsPerSecond = 1;
    start(limits);
    Client client(m_port, u"?token=hall-7"_s);
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, WaitMs);
    // Sent in one go, so far more arrive than the burst of 3 covers.
    for (int i = 0; i < 50; ++i)
        client.socket.sendTextMessage(u"{\"type\":\"command\",\"do\":\"adjust\",\"seconds\":1}"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!client.of(u"error"_s).isEmpty(), WaitMs);
    // The first of them pass; the flood gets one answer, not one each.
    QTRY_COMPARE_WITH_TIMEOUT(client.of(u"ok"_s).size(), 3, WaitMs);
    QCOMPARE(client.of(u"error"_s).size(), 1);
    QCOMPARE(client.of(u"error"_s).first().value("error"_L1).toString(), u"rate-limited"_s);
    // Three for the burst and one more in case a second passed meanwhile and gave a place back.
    QVERIFY(m_taken.size() <= 4);
}

void TestRemoteServer::refusalsLimitedAndSaidOnce()
{
    RemoteServer::Limits limits;
    limits.refusalBurst = 2;
    limits.refusalsPerSecond = 1;
    start(limits);
    // Put back before the first comparison: a failing QCOMPARE leaves the function at once, and
    // the handler would stay installed for the tests after it.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarnings);
    QList<int> statuses;
    for (int i = 0; i < 4; ++i)
        statuses << requestStatus(m_port, "GET /control?token=guess HTTP/1.1\r\n\r\n");
    qInstallMessageHandler(previous);
    QCOMPARE(statuses.mid(0, 2), (QList<int>{403, 403}));
    // Past the burst in the same second: closed without an answer.
    QCOMPARE(statuses.mid(2), (QList<int>{0, 0}));
    // Four refusals give one warning, so repeated guessing cannot fill the log; it names the
    // address they came from.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(u"127.0.0.1"_s), qPrintable(warnings.first()));
    // The right token is not held back by them.
    QCOMPARE(requestStatus(m_port, "GET /control?token=hall-7 HTTP/1.1\r\n\r\n"), 200);
}

void TestRemoteServer::statesOnChangeAndEachSecond()
{
    start();
    Client client(m_port);
    QTRY_COMPARE_WITH_TIMEOUT(client.of(u"state"_s).size(), 1, WaitMs);
    // Nothing has changed since the state sent on connecting, so this call should add none; one
    // state more is expected after the change below.
    m_server->publish();
    const qsizetype before = client.of(u"state"_s).size();
    m_state.message = u"第二场"_s;
    m_server->publish();
    QTRY_COMPARE_WITH_TIMEOUT(client.of(u"state"_s).size(), before + 1, WaitMs);
    QCOMPARE(client.of(u"state"_s).last().value("message"_L1).toString(), u"第二场"_s);
    // Unchanged, the state still comes once a second; seq counts each.
    QTRY_VERIFY_WITH_TIMEOUT(client.of(u"state"_s).size() >= before + 3, WaitMs);
    const QList<QJsonObject> states = client.of(u"state"_s);
    // The client's first state has seq 1 and there are no gaps, so 1, 2, 3 and so on.
    for (qsizetype i = 0; i < states.size(); ++i)
        QCOMPARE(states[i].value("seq"_L1).toInt(), i + 1);
}

void TestRemoteServer::pingsAnswered()
{
    start();
    // No token here: a display may compare clocks too, though it may not send commands.
    Client client(m_port);
    QTRY_COMPARE_WITH_TIMEOUT(client.received.size(), 2, WaitMs);
    const qint64 before = RemoteServer::nowMs();
    client.socket.sendTextMessage(u"{\"type\":\"ping\",\"id\":7,\"t0\":123}"_s);
    QTRY_COMPARE_WITH_TIMEOUT(client.of(u"pong"_s).size(), 1, WaitMs);
    const QJsonObject pong = client.of(u"pong"_s).first();
    QCOMPARE(pong.value("id"_L1).toInt(), 7);
    QCOMPARE(pong.value("t0"_L1).toInteger(), 123);
    const qint64 t1 = pong.value("t1"_L1).toInteger();
    const qint64 t2 = pong.value("t2"_L1).toInteger();
    // The server's clock is read here directly, so both its stamps must fall between a reading
    // before the ping and one after the pong.
    QVERIFY(before <= t1 && t1 <= t2 && t2 <= RemoteServer::nowMs());
    // A flood of pings: a few are answered, the rest dropped.
    for (int i = 0; i < 100; ++i)
        client.socket.sendTextMessage(u"{\"type\":\"ping\",\"t0\":1}"_s);
    // Serves as a marker. A display's command is answered with an error, and frames are handled in
    // order, so once that error arrives the pings before it have been dealt with and the count of
    // pongs is final.
    client.socket.sendTextMessage(u"{\"type\":\"command\",\"id\":9,\"do\":\"start\"}"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!client.of(u"error"_s).isEmpty(), WaitMs);
    // The count includes the pong from the first half of the test.
    QVERIFY2(client.of(u"pong"_s).size() <= 10,
             qPrintable(QString::number(client.of(u"pong"_s).size())));
}

QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
