#include "instancechannel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype HeaderBytes = 4;
constexpr char AnswerByte = '\x06';
// Another start taking over the socket holds the lock for a few milliseconds at most.
constexpr int LockWaitMs = 2000;
// A live listener accepts at once; a left-behind socket file refuses at once.
constexpr int ProbeTimeoutMs = 1000;
// Sockets live in a sockaddr_un path of about 108 bytes: names stay well inside.
constexpr qsizetype MaxNameLength = 48;
constexpr qsizetype DigestHexLength = 12;

QByteArray framed(QByteArrayView message)
{
    QByteArray frame(HeaderBytes, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(message.size()), frame.data());
    frame.append(message);
    return frame;
}

bool answers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    return probe.waitForConnected(ProbeTimeoutMs);
}

QString sanitized(QByteArrayView text)
{
    QString name;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                          || c == '-' || c == '_';
        name.append(kept ? QChar::fromLatin1(c) : u'_');
    }
    if (name.size() > MaxNameLength) {
        const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
        name = name.first(MaxNameLength - DigestHexLength - 1) + u'-'
               + QString::fromLatin1(digest.toHex().first(DigestHexLength));
    }
    return name;
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::takeConnections);
}

InstanceChannel::~InstanceChannel() = default;

InstanceChannel::ListenResult InstanceChannel::listen(const QString &path)
{
    // Under the lock no other start removes the socket between the probe and the listen.
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(LockWaitMs)) {
        m_error = u"cannot lock "_s + lock.fileName();
        return ListenResult::Failed;
    }
    if (answers(path))
        return ListenResult::Taken;
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        m_error = m_server->errorString();
        return ListenResult::Failed;
    }
    return ListenResult::Listening;
}

InstanceChannel::SendResult InstanceChannel::send(const QString &path, QByteArrayView message,
                                                  int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(deadline.remainingTime())) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError
            || error == QLocalSocket::ConnectionRefusedError)
            return SendResult::NoListener;
        return SendResult::NoAnswer;
    }
    socket.write(framed(message));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(deadline.remainingTime()))
            return SendResult::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(deadline.remainingTime()))
            return SendResult::NoAnswer;
    char answer = 0;
    socket.getChar(&answer);
    return answer == AnswerByte ? SendResult::Delivered : SendResult::NoAnswer;
}

void InstanceChannel::takeConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // A client that floods is not buffered beyond one message.
        socket->setReadBufferSize(HeaderBytes + MaxMessageBytes);
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is the timer's context: a socket that went first takes the timer along.
        QTimer::singleShot(ReceiveTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes may have come with the connection.
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < HeaderBytes)
        return;
    char header[HeaderBytes];
    socket->peek(header, HeaderBytes);
    const quint32 size = qFromBigEndian<quint32>(header);
    if (size > MaxMessageBytes) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < HeaderBytes + static_cast<qint64>(size))
        return;
    socket->skip(HeaderBytes);
    const QByteArray message = socket->read(size);
    // One message a connection: whatever follows is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    Q_EMIT received(message);
    socket->putChar(AnswerByte);
    socket->disconnectFromServer();
}

QString InstanceChannelName(QByteArrayView display, QByteArrayView waylandDisplay)
{
    if (!display.isEmpty()) {
        // ":0.1" and ":0" are one server.
        const qsizetype colon = display.lastIndexOf(':');
        const qsizetype dot = display.lastIndexOf('.');
        if (colon >= 0 && dot > colon)
            display = display.first(dot);
        return u"tidewell-x11-"_s + sanitized(display);
    }
    if (!waylandDisplay.isEmpty())
        return u"tidewell-wayland-"_s + sanitized(waylandDisplay);
    return {};
}

bool PlatformSharesADisplay(QByteArrayView platformVariable)
{
    const qsizetype colon = platformVariable.indexOf(':');
    const QByteArrayView plugin = colon < 0 ? platformVariable : platformVariable.first(colon);
    return plugin != "offscreen" && plugin != "minimal";
}

QString InstanceChannelPath()
{
    if (!PlatformSharesADisplay(qgetenv("QT_QPA_PLATFORM")))
        return {};
    const QString name = InstanceChannelName(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"));
    if (name.isEmpty())
        return {};
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        return {};
    return directory + u'/' + name;
}
