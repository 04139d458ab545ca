// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "remoteserver.h"

#include "httprequest.h"

#include <programlog.h>
#include <ticktimer.h>

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int HeartbeatMs = 1000;
constexpr qint64 NanosecondsPerMs = 1'000'000;
// The close code of a refused WebSocket: HTTP's 403 in the application's range.
constexpr int ForbiddenCloseCode = 4403;
// At most one rate-limited answer a second to a connection that floods.
constexpr qint64 LimitAnswerMs = 1000;
// Sources remembered for their refusals; the table starts afresh beyond it.
constexpr qsizetype MaxSources = 4096;
// The pages' root element as written, in their own language.
constexpr char PageRoot[] = "<html lang=\"zh-CN\">";

// Covers the codes that answer() is called with here; any other number becomes a 400.
QByteArray statusLine(int status)
{
    switch (status) {
    case 200:
        return "200 OK";
    case 302:
        return "302 Found";
    case 403:
        return "403 Forbidden";
    case 404:
        return "404 Not Found";
    case 405:
        return "405 Method Not Allowed";
    case 431:
        return "431 Request Header Fields Too Large";
    case 503:
        return "503 Service Unavailable";
    default:
        return "400 Bad Request";
    }
}

// Pages come from the resources built into the program. One that cannot be opened gives an empty
// array.
QByteArray page(const QString &name)
{
    QFile file(u":/remote/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

RemoteServer::RemoteServer(QString token, StateSource state, CommandSink command, QObject *parent)
    : QObject(parent)
    , m_token(std::move(token))
    , m_state(std::move(state))
    , m_command(std::move(command))
    , m_name(u"Tidewell"_s)
    , m_tcp(new QTcpServer(this))
    , m_webSockets(new QWebSocketServer(u"Tidewell"_s, QWebSocketServer::NonSecureMode, this))
{
    // Only m_tcp listens on a port. m_webSockets gets its connections from readRequest, which is
    // how pages and WebSockets share that port.
    connect(m_tcp, &QTcpServer::newConnection, this, &RemoteServer::takeTcpConnections);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, &RemoteServer::takeWebSockets);
    m_heartbeat.setInterval(HeartbeatMs);
    // Not a little late, as a coarse timer may be: displays are told at least once a second.
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    // The state and the moment are read once per beat, so every client gets the same ones. The
    // beat sends even an unchanged state, and storing it keeps publish() from sending it again.
    connect(&m_heartbeat, &QTimer::timeout, this, [this] {
        const RemoteState state = m_state();
        const qint64 ms = nowMs();
        for (Client &client : m_clients)
            sendState(client, state, ms);
        m_lastState = state;
    });
}

RemoteServer::~RemoteServer()
{
    // While this is still whole: the sockets' ends count down what it holds.
    for (QWebSocket *socket : findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly)) {
        // Cut first, so that deleting a socket cannot call back into this object, whose clients
        // refer to it.
        socket->disconnect(this);
        delete socket;
    }
    delete std::exchange(m_webSockets, nullptr);
    delete std::exchange(m_tcp, nullptr);
}

bool RemoteServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_tcp->listen(address, port))
        return false;
    // A handshake handed over holds its place no longer than a request does.
    m_webSockets->setHandshakeTimeout(m_limits.requestTimeoutMs);
    // What every WebSocket gets first; publish() sends only what differs from it.
    m_lastState = m_state();
    m_heartbeat.start();
    return true;
}

void RemoteServer::setLanguage(const QString &language)
{
    // A language and its subtags; written into the page as it is, so nothing else gets there.
    static const QRegularExpression tagForm(
            QRegularExpression::anchoredPattern(u"[A-Za-z]{2,8}(-[A-Za-z0-9]{1,8}){0,4}"_s));
    QString tag = language;
    tag.replace(u'_', u'-');
    // "zh_TW" becomes "zh-TW" and fits. "C" is too short and "en_US.UTF-8" has a dot, so both
    // clear the language and the pages keep their own.
    m_language = tagForm.match(tag).hasMatch() ? tag.toLatin1() : QByteArray();
}

QByteArray RemoteServer::htmlPage(const QString &name) const
{
    QByteArray body = page(name);
    if (!m_language.isEmpty()) {
        const QByteArray root(PageRoot);
        const qsizetype at = body.indexOf(root);
        // A page without exactly this root element is served unchanged.
        if (at >= 0)
            body.replace(at, root.size(), "<html lang=\"" + m_language + "\">");
    }
    return body;
}

QString RemoteServer::errorString() const
{
    return m_tcp->errorString();
}

quint16 RemoteServer::serverPort() const
{
    return m_tcp->serverPort();
}

qint64 RemoteServer::nowMs()
{
    // Whole milliseconds; the division drops the rest. Rates, heartbeats and pongs all use this
    // one clock, so their moments can be compared.
    return TickTimer::bootTime() / NanosecondsPerMs;
}

void RemoteServer::takeTcpConnections()
{
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        // Connections past the limit are dropped before they are counted, so no handler that
        // lowers the count is attached to them.
        if (m_httpCount >= m_limits.httpConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_httpCount;
        // Counted until the socket goes, whatever ends it.
        connect(socket, &QObject::destroyed, m_tcp, [this] { --m_httpCount; });
        // Deleting the socket on disconnection is what fires destroyed and frees its place in
        // m_httpCount.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // A client that never finishes its request holds no place for long.
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QTcpSocket::abort);
        // The timer is the socket's child and goes with it. An answer does not stop it, so it also
        // ends a connection whose client is slow to take the answer.
        timeout->start(m_limits.requestTimeoutMs);
    }
}

void RemoteServer::readRequest(QTcpSocket *socket)
{
    // Peeked, not read: a WebSocket's handshake is read again by the WebSocket server.
    const QByteArray data = socket->peek(MaxRequestHeadBytes);
    const qsizetype end = RequestHeadEnd(data);
    // Peeking leaves the bytes in place, so the next readyRead sees the head from its start again.
    // At 8192 bytes without an end, waiting longer could not help, as no more is ever peeked.
    if (end < 0) {
        if (data.size() >= MaxRequestHeadBytes)
            answer(socket, 431, "text/plain", "request head too large\n");
        return;
    }
    // The head is complete, so bytes that arrive later must not start a second reading of the same
    // request.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const std::optional<RequestHead> head = ReadRequestHead(data.first(end));
    if (!head) {
        answer(socket, 400, "text/plain", "bad request\n");
        return;
    }
    if (head->method != "GET" && head->method != "HEAD") {
        answer(socket, 405, "text/plain", "GET only\n");
        return;
    }
    const QString &path = head->path;
    if (path == u"/ws"_s && head->upgrade) {
        // Refused before the handover, while the socket can still be given a plain HTTP answer.
        if (m_webSocketCount >= m_limits.webSockets) {
            answer(socket, 503, "text/plain", "too many connections\n");
            return;
        }
        // From now on the socket is the WebSocket's: it is counted there.
        qDeleteAll(socket->findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
        // Removes the deleteLater connection made in takeTcpConnections: the WebSocket server
        // takes ownership of the socket.
        socket->disconnect(socket);
        // The place moves from one count to the other, and the destroyed handler has to move with
        // it. With 3 HTTP and 7 WebSocket connections, 2 and 8 remain, and the socket's end lowers
        // only the second.
        ++m_webSocketCount;
        --m_httpCount;
        disconnect(socket, &QObject::destroyed, m_tcp, nullptr);
        connect(socket, &QObject::destroyed, m_webSockets, [this] { --m_webSocketCount; });
        m_webSockets->handleConnection(socket);
        return;
    }
    if (path == u"/control"_s) {
        // A missing token is compared as an empty string. refuse() then decides whether this
        // source still gets an answer or is cut off.
        if (!TokenMatches(head->token, m_token)) {
            if (refuse(socket->peerAddress(), "the control page"))
                answer(socket, 403, "text/plain; charset=utf-8", "wrong or missing token\n");
            else
                socket->abort();
            return;
        }
        answer(socket, 200, "text/html; charset=utf-8", htmlPage(u"control.html"_s));
    } else if (path == u"/view"_s) {
        answer(socket, 200, "text/html; charset=utf-8", htmlPage(u"view.html"_s));
    } else if (path == u"/tidewell.js"_s) {
        answer(socket, 200, "text/javascript; charset=utf-8", page(u"tidewell.js"_s));
    } else if (path == u"/state"_s) {
        // The same members as a state message, but without type, seq and ms. The state is asked
        // for afresh, not taken from m_lastState.
        answer(socket, 200, "application/json",
               QJsonDocument(RemoteStateJson(m_state())).toJson(QJsonDocument::Compact));
    } else if (path == u"/"_s) {
        answer(socket, 302, "text/plain", "see /view\n");
    } else {
        answer(socket, 404, "text/plain", "not found\n");
    }
}

void RemoteServer::answer(QTcpSocket *socket, int status, const QByteArray &type,
                          const QByteArray &body)
{
    // Repeated here for the 431 answer, which is sent while readyRead is still connected.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Content-Length counts the bytes of the body, not characters, so body must already be
    // encoded.
    QByteArray head = "HTTP/1.1 " + statusLine(status) + "\r\nContent-Type: " + type
                      + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer"
                        "\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n";
    if (status == 302)
        head += "Location: /view\r\n";
    socket->write(head + "\r\n" + body);
    // Closes only after the written bytes have gone out, unlike abort(), which would discard them.
    socket->disconnectFromHost();
}

bool RemoteServer::refuse(const QHostAddress &source, const char *what)
{
    const QString key = source.toString();
    // Clearing comes before the lookup, because it would invalidate an iterator already found. A
    // known source never causes it.
    if (!m_sources.contains(key) && m_sources.size() >= MaxSources)
        m_sources.clear();
    auto found = m_sources.find(key);
    if (found == m_sources.end())
        found = m_sources.insert(
                key, Source{RateLimit(m_limits.refusalBurst, m_limits.refusalsPerSecond), false});
    if (!found->said) {
        found->said = true;
        qCWarning(lcTidewell, "refused %s to %s: wrong or missing token", what,
                  qUtf8Printable(key));
    }
    // With the default limits a source's first five refusals are answered, a sixth at the same
    // moment is not, and a second later one more is.
    return found->refusals.take(nowMs());
}

void RemoteServer::takeWebSockets()
{
    while (QWebSocket *socket = m_webSockets->nextPendingConnection()) {
        // As a child of this, the socket is found by the destructor.
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(MaxFrameBytes);
        // A message split over several frames is held to the same 4096 bytes as a single frame.
        socket->setMaxAllowedIncomingMessageSize(MaxFrameBytes);
        // Queued: a socket may end while the clients are being walked through.
        connect(
                socket, &QWebSocket::disconnected, this, [this, socket] { dropClient(socket); },
                Qt::QueuedConnection);
        const QUrlQuery query(socket->requestUrl());
        const bool hasToken = query.hasQueryItem(u"token"_s);
        // A wrong token is refused, but no token at all is accepted: that client only watches.
        // Past this check hasToken means a matching token, and so it becomes the client's control
        // flag.
        if (hasToken
            && !TokenMatches(query.queryItemValue(u"token"_s, QUrl::FullyDecoded), m_token)) {
            if (refuse(socket->peerAddress(), "a WebSocket"))
                socket->close(QWebSocketProtocol::CloseCode(ForbiddenCloseCode), u"forbidden"_s);
            else
                socket->abort();
            continue;
        }
        // The -1 means that no rate-limited answer was sent yet. With 0, a first one due at 500 ms
        // on the clock would be held back as too soon.
        m_clients.push_back(Client{socket, hasToken, 0,
                                   RateLimit(m_limits.commandBurst, m_limits.commandsPerSecond),
                                   RateLimit(m_limits.pingBurst, m_limits.pingsPerSecond), -1});
        // The reference is kept by the handler below. A std::list does not move its elements when
        // others come or go, so it stays valid until dropClient removes this one.
        Client &client = m_clients.back();
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, &client](const QString &text) { textReceived(client, text); });
        connect(socket, &QWebSocket::binaryMessageReceived, socket,
                [socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported); });
        const qint64 ms = nowMs();
        // Hello comes first, then the state with seq 1. m_lastState is left alone, so a change
        // seen here first still reaches the other clients through publish().
        send(client, EncodeHello(m_name, client.control, ms));
        sendState(client, m_state(), ms);
    }
}

void RemoteServer::dropClient(QWebSocket *socket)
{
    m_clients.remove_if([socket](const Client &client) { return client.socket == socket; });
    // The text handler holds a reference to the client just removed, so it must be cut off in the
    // same call. A refused socket was never in the list and is only deleted.
    socket->disconnect(this);
    socket->deleteLater();
}

void RemoteServer::textReceived(Client &client, const QString &text)
{
    // Taken before parsing, so that the pong's t1 and t2 enclose the time spent here and the
    // sender can subtract it.
    const qint64 received = nowMs();
    const RemoteIncoming incoming = ParseRemoteMessage(text.toUtf8());
    if (incoming.type == RemoteIncoming::Type::Ping) {
        // Pings past the rate are not answered.
        if (client.pings.take(received))
            send(client, EncodePong(incoming.id, incoming.t0, received, nowMs()));
        return;
    }
    // Every other frame counts against the commands' rate, a bad one too.
    if (!client.commands.take(received)) {
        // With the default limits, 20 commands at one moment give ten handled, one rate-limited
        // answer and nine without any.
        if (client.lastLimitAnswer < 0 || received - client.lastLimitAnswer >= LimitAnswerMs) {
            client.lastLimitAnswer = received;
            send(client, EncodeError(incoming.id, QString::fromLatin1(RemoteError::RateLimited)));
        }
        return;
    }
    if (incoming.type == RemoteIncoming::Type::Invalid) {
        send(client, EncodeError(incoming.id, incoming.error));
        return;
    }
    // Checked after the rate, so forbidden commands use up tokens too.
    if (!client.control) {
        send(client, EncodeError(incoming.id, QString::fromLatin1(RemoteError::Forbidden)));
        return;
    }
    const QString error = m_command(incoming.command);
    send(client, error.isEmpty() ? EncodeOk(incoming.id) : EncodeError(incoming.id, error));
    // Comes after the answer, so the sender reads its ok before the changed state. Where the
    // command changed nothing, publish() sends nothing.
    publish();
}

void RemoteServer::send(Client &client, const QByteArray &frame)
{
    // A client that does not read holds no more than this.
    if (client.socket->bytesToWrite() > m_limits.maxUnsentBytes) {
        // The disconnected signal is queued for dropClient, so client stays valid for the caller
        // and for a loop over m_clients.
        client.socket->abort();
        return;
    }
    client.socket->sendTextMessage(QString::fromUtf8(frame));
}

void RemoteServer::sendState(Client &client, const RemoteState &state, qint64 ms)
{
    // Each client has its own count, raised by heartbeats and changes alike, so its states are
    // numbered 1, 2, 3 whatever the others got.
    send(client, EncodeState(state, ++client.seq, ms));
}

void RemoteServer::publish()
{
    const RemoteState state = m_state();
    // Compares the whole state, so calling this without a change costs one look at the state and
    // no traffic.
    if (state == m_lastState)
        return;
    m_lastState = state;
    const qint64 ms = nowMs();
    for (Client &client : m_clients)
        sendState(client, state, ms);
}
