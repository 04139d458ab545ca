// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "fakecontroller.h"

#include "followlink.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

// Accepts displays on loopback, greets each with a hello and the current state, then answers its
// pings and keeps whatever else it sends. The token in the address only sets the control flag of
// the hello; messages are kept with or without it. The state is built afresh from the public
// fields at each send, so a test changes them first and then calls broadcast().
FakeController::FakeController(quint16 port)
{
    // Port 0, the default, lets the system pick a free one, which url() reads back.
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
                    // Text that is not a JSON object parses to an empty one, which is no ping and
                    // so lands in commands too.
                    if (in.value("type"_L1) != "ping"_L1) {
                        commands.append(in);
                        return;
                    }
                    ++pings;
                    // Taken before the reply is built, and t2 while building it; id and t0 go back
                    // as they came.
                    const double t1 = now();
                    send(socket, {{u"type"_s, u"pong"_s},
                                  {u"id"_s, in.value("id"_L1)},
                                  {u"t0"_s, in.value("t0"_L1)},
                                  {u"t1"_s, t1},
                                  {u"t2"_s, now()}});
                });
        // The vector owns the socket from here. It is declared after the server, so it is
        // destroyed first and the server does not delete the same sockets again.
        sockets.emplace_back(socket);
    });
}

double FakeController::now()
{
    return std::floor(FollowLink::localNow() + Ahead);
}

QJsonObject FakeController::state() const
{
    QJsonObject object{{u"type"_s, u"state"_s},        {u"seq"_s, 1},      {u"ms"_s, now()},
                       {u"anchor"_s, anchor.toJson()}, {u"preset"_s, 300}, {u"message"_s, message}};
    if (!settings.isEmpty())
        object.insert(u"settings"_s, settings);
    return object;
}

void FakeController::broadcast()
{
    for (const auto &socket : sockets)
        send(socket.get(), state());
}

QUrl FakeController::url(bool token) const
{
    QUrl url(u"ws://127.0.0.1:%1/ws"_s.arg(server.serverPort()));
    if (token)
        url.setQuery(u"token="_s + QLatin1String(Token));
    return url;
}

void FakeController::send(QWebSocket *socket, const QJsonObject &object)
{
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(object).toJson()));
}
