// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "protocol.h"
#include "ratelimit.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <list>

class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

// The controller's server (docs/remote.md): the pages, /state and the WebSocket /ws on one
// port, with the token and the limits. It knows nothing of the window: it asks for the state
// and hands commands on.
class RemoteServer : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        int webSockets = 64;
        int httpConnections = 32;
        // A request head not complete by then is dropped.
        int requestTimeoutMs = 5000;
        // Answers and states a WebSocket has not taken yet; above this it is dropped.
        qint64 maxUnsentBytes = 64 * 1024;
        // Commands of one connection: a burst, then a rate.
        int commandBurst = 10;
        int commandsPerSecond = 5;
        int pingBurst = 5;
        int pingsPerSecond = 4;
        // Refusals of one source that are answered; others are closed without an answer.
        int refusalBurst = 5;
        int refusalsPerSecond = 1;
    };
    // The state now; called for each push.
    using StateSource = std::function<RemoteState()>;
    // Carries a command out: empty, or the error code where it changed nothing.
    using CommandSink = std::function<QString(const RemoteCommand &)>;

    RemoteServer(QString token, StateSource state, CommandSink command, QObject *parent = nullptr);
    ~RemoteServer() override;

    void setLimits(const Limits &limits) { m_limits = limits; }
    void setName(const QString &name) { m_name = name; }
    // The language of the pages' texts, as a tag ("en", "zh-TW") or a locale name ("zh_TW");
    // their own, Simplified Chinese, by default and for a text that is no tag.
    void setLanguage(const QString &language);
    bool listen(const QHostAddress &address, quint16 port);
    QString errorString() const;
    quint16 serverPort() const;
    const QString &token() const { return m_token; }

    // The state may have changed: it goes to every WebSocket where it has.
    void publish();
    // The controller's clock: monotonic milliseconds.
    static qint64 nowMs();

private:
    struct Client
    {
        QWebSocket *socket = nullptr;
        bool control = false;
        qint64 seq = 0;
        RateLimit commands;
        RateLimit pings;
        qint64 lastLimitAnswer = -1;
    };
    struct Source
    {
        RateLimit refusals;
        bool said = false;
    };

    void takeTcpConnections();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, int status, const QByteArray &type, const QByteArray &body);
    // A page with the language set on its root element, which its script reads.
    QByteArray htmlPage(const QString &name) const;
    void takeWebSockets();
    void textReceived(Client &client, const QString &text);
    void send(Client &client, const QByteArray &frame);
    void sendState(Client &client, const RemoteState &state, qint64 ms);
    // A refusal of the source: whether it is answered; said once on stderr per source.
    bool refuse(const QHostAddress &source, const char *what);
    void dropClient(QWebSocket *socket);

    QString m_token;
    StateSource m_state;
    CommandSink m_command;
    QString m_name;
    QByteArray m_language;
    Limits m_limits;
    QTcpServer *m_tcp = nullptr;
    QWebSocketServer *m_webSockets = nullptr;
    int m_httpCount = 0;
    // WebSockets from their upgrade until their socket goes.
    int m_webSocketCount = 0;
    std::list<Client> m_clients;
    QHash<QString, Source> m_sources;
    // The state sent last.
    RemoteState m_lastState;
    QTimer m_heartbeat;
};
