#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running program per user and display: it listens on a local socket, and a later start
// hands it one message and ends. A message goes as its length (4 bytes, big-endian) and its
// bytes; the listener answers one byte once it has passed the message on. What a message
// says is the caller's. Connections are read without ever blocking: one that sends too much,
// frames nothing or stays silent is dropped, and so is any beyond MaxConnections.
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
    ~InstanceChannel() override;

    // Listens at path, taking over a socket file that no live program answers on. Another
    // start that takes over at the same moment waits for this one (a lock file beside it).
    ListenResult listen(const QString &path);
    // What went wrong in the last listen that failed.
    QString errorString() const { return m_error; }
    // Hands message (at most MaxMessageBytes) to the program listening at path and waits for
    // its answer. Blocks; needs no event loop.
    static SendResult send(const QString &path, QByteArrayView message,
                           int timeoutMs = SendTimeoutMs);

Q_SIGNALS:
    // A whole message arrived; emitted from the event loop.
    void received(const QByteArray &message);

private:
    void takeConnections();
    void readFrom(QLocalSocket *socket);

    QLocalServer *m_server = nullptr;
    int m_connections = 0;
    QString m_error;
};

// The socket's file name for the display the program shows on: from DISPLAY (its screen
// number dropped, as every screen of one server is one display) or else WAYLAND_DISPLAY, with
// every character but letters, digits, '-' and '_' made '_' and a long name shortened with a
// digest. Empty where neither names a display.
QString InstanceChannelName(QByteArrayView display, QByteArrayView waylandDisplay);
// Whether the toolkit, given QT_QPA_PLATFORM, shows windows on a display that other programs
// share: not the offscreen and minimal plugins, where each program has a screen of its own.
bool PlatformSharesADisplay(QByteArrayView platformVariable);
// The socket's path for this process's display: the name in the user's runtime directory
// (XDG_RUNTIME_DIR, or where that is unset the toolkit's private per-user one,
// /tmp/runtime-USER, mode 0700). Empty where there is no shared display or no such directory.
QString InstanceChannelPath();
