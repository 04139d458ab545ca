// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <httprequest.h>
#include <protocol.h>

#include <QList>
#include <QObject>
#include <QTimer>

class Form1;
class RemoteServer;

// The window's side of the controller: what the server says of the count, taken from the
// window, and the commands it hands on, carried out through the paths the keys, the buttons
// and later starts take. A start, pause or reset waits CommandLeadMs and is said ahead.
class RemoteLink : public QObject
{
    Q_OBJECT

public:
    RemoteLink(Form1 &form, QObject *parent = nullptr);

    RemoteState state();
    // Empty, or the error code where nothing changed.
    QString carryOut(const RemoteCommand &command);
    // Serves at address with the token, said in one line on stderr; false, said too, where it
    // cannot listen there. A server already running stops first.
    bool serve(const ListenAddress &address, const QString &token);
    // The window's language (zh_CN, zh_TW, en), which the pages then speak; from the next serve().
    void setLanguage(const QString &language) { m_language = language; }
    void stop();
    bool serving() const { return m_server != nullptr; }
    // The control page's address with the token, for a phone; empty while not serving.
    QString controlUrl() const;
    QString viewUrl() const;

private:
    struct Timed
    {
        qint64 due = 0;
        RemoteCommand::Kind kind = RemoteCommand::Kind::Toggle;
    };
    // The tick timer's start and its last tick, from the timer.
    void noteTick();
    // The anchor the window's count gives now.
    Anchor currentAnchor();
    void applyDue();
    void changed();

    // The address for the URLs: the one listened on, or this machine's on the LAN.
    QString urlHost() const;

    Form1 &m_form;
    ListenAddress m_address;
    QString m_language;
    RemoteServer *m_server = nullptr;
    // The tick timer's start and its last tick as scheduled, in nanoseconds.
    qint64 m_tickStart = -1;
    qint64 m_lastTick = 0;
    Anchor m_lastAnchor;
    QList<Timed> m_timed;
    QTimer m_due;
    bool m_changeQueued = false;
};
