// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "anchor.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <vector>

// A controller of a few lines on loopback for the tests of displays: a hello and the state at
// once, the state again on broadcast(), pongs on its own clock, the other messages kept.
class FakeController : public QObject
{
public:
    // Its clock runs this far ahead of the display's.
    static constexpr double Ahead = 5'000'000;
    // The token that allows commands.
    static constexpr char Token[] = "s3cret";

    explicit FakeController(quint16 port = 0);

    // The controller's clock, ms.
    static double now();
    QJsonObject state() const;
    // The state to every display connected.
    void broadcast();
    // Its WebSocket address, with the token or without.
    QUrl url(bool token) const;

    QWebSocketServer server{QStringLiteral("fake"), QWebSocketServer::NonSecureMode};
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    // What the state holds; settings as [key, text] pairs, left out where there are none.
    Anchor anchor;
    QString message;
    QJsonArray settings;
    // The messages received that are not pings, and the pings answered.
    QList<QJsonObject> commands;
    int pings = 0;

private:
    static void send(QWebSocket *socket, const QJsonObject &object);
};
