// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include "anchor.h"
#include "clockoffset.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <utility>

class QWebSocket;

// One `state` message of a controller, as a display takes it.
struct FollowedState
{
    Anchor anchor;
    qint32 preset = 0;
    bool timeUp = false;
    QString message;
    // Settings file keys and texts.
    QList<std::pair<QString, QString>> settings;
};

// A display's connection to a controller (docs/remote.md): states in, pings out for the clock
// offset, commands out where the URL carries the token. A lost connection is tried again with
// a growing pause, and one that falls silent is dropped and tried again; meanwhile the offset
// and the last state stay, so the display counts on by itself.
class FollowLink : public QObject
{
    Q_OBJECT

public:
    // The pause before the first try again, doubled up to the last.
    static constexpr int FirstRetryMs = 250;
    static constexpr int LastRetryMs = 4000;
    // Pings: a few quick ones after connecting, then one a second.
    static constexpr int QuickPings = 4;
    static constexpr int QuickPingMs = 250;
    static constexpr int PingMs = 1000;
    // A controller sends at least one state a second; silence this long is a lost link.
    static constexpr int SilenceMs = 3500;

    // url: ws://, or http:// (the page's address: its /ws is used). A `token` in its query
    // allows commands.
    explicit FollowLink(const QUrl &url, QObject *parent = nullptr);
    ~FollowLink() override;

    // The WebSocket address that url stands for; invalid where it cannot be one.
    static QUrl socketUrl(const QUrl &url);
    // This display's monotonic clock, ms.
    static double localNow();

    void open();
    bool isConnected() const { return m_connected; }
    // The controller accepts commands from this connection.
    bool control() const { return m_control; }
    // The controller's clock now, as estimated; meaningful once synced().
    double controllerNow();
    // The controller moment t on this display's clock.
    double toLocal(double t);
    bool synced() const { return m_offset.synced(); }
    ClockOffset &offset() { return m_offset; }

    // A `command` with `do` and its arguments; false where this connection may not or is down.
    bool sendCommand(const QString &action, const QJsonObject &arguments = {});

Q_SIGNALS:
    void connectedChanged(bool connected);
    void controlChanged(bool control);
    void stateReceived(const FollowedState &state);
    // The offset estimate took a new sample.
    void synchronised();

private:
    void onText(const QString &text);
    void onConnected();
    void onDisconnected();
    void ping();
    void retryLater();

    QUrl m_url;
    QWebSocket *m_socket = nullptr;
    ClockOffset m_offset;
    QTimer m_pingTimer;
    QTimer m_retryTimer;
    QTimer m_silence;
    int m_retryMs = FirstRetryMs;
    int m_pingsSent = 0;
    qint64 m_nextId = 1;
    qint64 m_pingId = 0;
    bool m_connected = false;
    bool m_control = false;
};
