// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>

class InstanceConnection;
class QSocketNotifier;

// One running program per user and display: it listens on a local socket, and a later start
// hands it one message and ends. A message goes as its length (4 bytes, big-endian) and its
// bytes; the listener answers one byte once it has passed the message on. What a message
// says is the caller's. Connections are read without ever blocking: one that sends too much,
// frames nothing or stays silent is dropped, and at most MaxConnections wait at once (a new
// one drops the oldest), so silent clients cannot keep a start out.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxMessageBytes = 4096;
    // A connection that has not delivered its message by then is dropped.
    static constexpr int ReceiveTimeoutMs = 2000;
    static constexpr int MaxConnections = 8;
    // How long a start waits for the running program to take its message.
    static constexpr int SendTimeoutMs = 3000;

    enum class ListenResult {
        Listening,
        // Another live program listens there: hand it the message instead.
        Taken,
        Failed,
    };
    enum class SendResult {
        Delivered,
        // Nothing listens there (no socket, or one a crashed run left behind).
        NoListener,
        // Something listens but did not take the message in time.
        NoAnswer,
    };

    explicit InstanceChannel(QObject *parent = nullptr);
    // Closes, as close() does.
    ~InstanceChannel() override;

    // Listens at path, taking over a socket that no live program answers on; anything there
    // that is not a socket is left alone and the listen fails. Another start that takes over
    // at the same moment waits for this one (a lock file beside it).
    ListenResult listen(const QString &path);
    // Stops listening and removes the socket file, where it is still the one this channel
    // made; safe to call more than once, and before the process ends at once.
    void close();
    // From now on an end by SIGTERM, SIGHUP or SIGINT (a session that ends, a terminal that
    // closes), or one that calls removeSocketNow, removes the socket as close() does; a
    // signal the process ignores stays ignored. For the one channel a program listens on.
    void removeSocketAtAbruptEnd();
    // For an end that runs no more of the program (std::_Exit): removes the socket of
    // removeSocketAtAbruptEnd, if any. Safe from any thread and from a signal handler.
    static void removeSocketNow();
    // What went wrong in the last listen that failed.
    QString errorString() const { return m_error; }
    // Hands message (at most MaxMessageBytes) to the program listening at path and waits for
    // its answer. A full queue, or a connection the listener drops before it answers, is tried
    // again until timeoutMs has passed. Blocks; needs no event loop nor application object,
    // and says nothing.
    static SendResult send(const QString &path, QByteArrayView message,
                           int timeoutMs = SendTimeoutMs);

Q_SIGNALS:
    // A whole message arrived; emitted from the event loop.
    void received(const QByteArray &message);

private:
    void takeConnections();
    void take(InstanceConnection *connection, const QByteArray &message);
    void drop(InstanceConnection *connection);

    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    // The socket file as made, to know it again at close.
    QString m_path;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    // Connections that have not delivered their message, oldest first.
    QList<InstanceConnection *> m_waiting;
    QString m_error;
};

// The socket's file name for the display the program shows on: from DISPLAY or else
// WAYLAND_DISPLAY, with every character but letters, digits, '-' and '_' made '_' and a long
// name shortened with a digest. One X server has one name: its screen number is dropped, and
// ":0", "unix:0" and "unix/:0" are the one local server; a host name (localhost too, which is
// reached over TCP and is often a forwarded display) names a server of its own. Empty where
// neither names a display.
QString InstanceChannelName(QByteArrayView display, QByteArrayView waylandDisplay);
// Whether the toolkit, given QT_QPA_PLATFORM, shows windows on a display that other programs
// share: not the offscreen and minimal plugins, where each program has a screen of its own.
bool PlatformSharesADisplay(QByteArrayView platformVariable);
// The socket's path for this process's display: the name in the user's runtime directory
// (XDG_RUNTIME_DIR, or where that is unset the toolkit's private per-user one,
// /tmp/runtime-USER, mode 0700). Empty where there is no shared display or no such directory.
QString InstanceChannelPath();
