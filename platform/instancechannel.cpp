// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "instancechannel.h"

#include "instanceconnection.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype HeaderBytes = 4;
constexpr char AnswerByte = '\x06';
// Another start taking over the socket holds the lock for a few milliseconds at most.
constexpr int LockWaitMs = 2000;
// A start finding the queue full, or dropped to make room, tries again after this pause.
constexpr int RetryPauseMs = 20;
// Connections the system holds until the listener takes them.
constexpr int ListenBacklog = 50;
// Where no descriptor is left to take a connection with, the listener pauses this long.
constexpr int AcceptPauseMs = 100;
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

// A descriptor closed when it goes out of scope, unless released.
struct OwnedDescriptor
{
    explicit OwnedDescriptor(int descriptor)
        : fd(descriptor)
    {}
    ~OwnedDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    OwnedDescriptor(const OwnedDescriptor &) = delete;
    OwnedDescriptor &operator=(const OwnedDescriptor &) = delete;
    int release() { return std::exchange(fd, -1); }

    int fd;
};

int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

bool addressOf(const QString &path, sockaddr_un *address)
{
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

enum class Connection {
    Connected,
    // No socket file, or one that no program listens on.
    NoListener,
    // The listener's queue is full: it is alive but has not taken the ones before.
    Busy,
    Failed,
};

// Connects a non-blocking socket at once; a unix socket never waits for its connect.
Connection connectTo(int fd, const QString &path)
{
    sockaddr_un address;
    if (!addressOf(path, &address))
        return Connection::Failed;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return Connection::Connected;
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
    case ECONNREFUSED:
        return Connection::NoListener;
    case EAGAIN:
    case EINTR:
        return Connection::Busy;
    default:
        return Connection::Failed;
    }
}

// Whether fd became ready for events (or was closed) before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd ready{fd, events, 0};
    for (;;) {
        const qint64 left = std::max<qint64>(deadline.remainingTime(), 0);
        const int result = ::poll(&ready, 1, static_cast<int>(left));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

enum class Attempt { Delivered, Again, NoListener, NoAnswer };

// One connection: the frame out, the answer back.
Attempt deliverOnce(const QString &path, const QByteArray &frame, const QDeadlineTimer &deadline)
{
    OwnedDescriptor socket(newSocket());
    if (socket.fd < 0)
        return Attempt::NoAnswer;
    switch (connectTo(socket.fd, path)) {
    case Connection::Connected:
        break;
    case Connection::NoListener:
        return Attempt::NoListener;
    case Connection::Busy:
        return Attempt::Again;
    case Connection::Failed:
        return Attempt::NoAnswer;
    }
    qsizetype sent = 0;
    while (sent < frame.size()) {
        if (!waitFor(socket.fd, POLLOUT, deadline))
            return Attempt::NoAnswer;
        const ssize_t written = ::send(socket.fd, frame.constData() + sent,
                                       static_cast<std::size_t>(frame.size() - sent), MSG_NOSIGNAL);
        if (written > 0)
            sent += written;
        else if (errno == EPIPE || errno == ECONNRESET)
            // Dropped before the listener read it: to make room, or for being slow.
            return Attempt::Again;
        else if (errno != EAGAIN && errno != EINTR)
            return Attempt::NoAnswer;
    }
    for (;;) {
        if (!waitFor(socket.fd, POLLIN, deadline))
            return Attempt::NoAnswer;
        char answer = 0;
        const ssize_t read = ::recv(socket.fd, &answer, 1, 0);
        if (read == 1)
            return answer == AnswerByte ? Attempt::Delivered : Attempt::NoAnswer;
        // The listener answers each message it takes: closed without an answer, it was not
        // taken.
        if (read == 0 || errno == ECONNRESET)
            return Attempt::Again;
        if (errno != EAGAIN && errno != EINTR)
            return Attempt::NoAnswer;
    }
}

// Whether a live program listens at path: it takes the connection, or has a full queue.
bool answers(const QString &path)
{
    const OwnedDescriptor probe(newSocket());
    if (probe.fd < 0)
        return false;
    const Connection connection = connectTo(probe.fd, path);
    return connection == Connection::Connected || connection == Connection::Busy;
}

// Only the socket file made there goes: a file put in its place since, or another run's
// socket, stays. Async-signal-safe.
void removeIfSame(const char *path, dev_t device, ino_t inode)
{
    struct stat status = {};
    if (::lstat(path, &status) == 0 && S_ISSOCK(status.st_mode) && status.st_dev == device
        && status.st_ino == inode)
        ::unlink(path);
}

// The socket an abrupt end removes. Written while disarmed, before the handlers go in.
struct AbruptEndSocket
{
    char path[sizeof(sockaddr_un::sun_path)] = {};
    dev_t device = 0;
    ino_t inode = 0;
};
AbruptEndSocket abruptEndSocket;
volatile std::sig_atomic_t abruptEndArmed = 0;

// Installed with SA_RESETHAND: once the socket is gone the signal ends the process as it would
// have without the handler.
extern "C" void endBySignal(int signal)
{
    const int savedErrno = errno;
    InstanceChannel::removeSocketNow();
    errno = savedErrno;
    ::raise(signal);
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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

// DISPLAY as [protocol/][host]:number[.screen], reduced to what tells one server from another:
// ":number" for the local server, "host:number" for another; the text as it is where it is not
// of that form.
QByteArray xServer(QByteArrayView display)
{
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return display.toByteArray();
    QByteArrayView host = display.first(colon);
    QByteArrayView number = display.sliced(colon + 1);
    if (const qsizetype dot = number.indexOf('.'); dot >= 0)
        number = number.first(dot);
    bool isNumber = false;
    const uint serverNumber = number.toUInt(&isNumber);
    if (!isNumber || number.startsWith('+'))
        return display.toByteArray();
    // "unix/host:0" and "tcp/host:0" name the way to a host; a path is a socket's own.
    if (const qsizetype slash = host.indexOf('/'); slash > 0) {
        const QByteArrayView protocol = host.first(slash);
        if (protocol == "unix")
            host = {};
        else if (protocol == "tcp" || protocol == "inet" || protocol == "inet6")
            host = host.sliced(slash + 1);
    }
    // "unix:0" is the local server through its socket, as ":0" is.
    if (host == "unix")
        host = {};
    // Host names are read in any case; a path is not.
    const QByteArray server
            = host.startsWith('/') ? host.toByteArray() : host.toByteArray().toLower();
    return server + ':' + QByteArray::number(serverNumber);
}

} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : QObject(parent)
{}

InstanceChannel::~InstanceChannel()
{
    close();
}

InstanceChannel::ListenResult InstanceChannel::listen(const QString &path)
{
    close();
    // Under the lock no other start removes the socket between the probe and the listen.
    QLockFile lock(path + u".lock"_s);
    if (!lock.tryLock(LockWaitMs)) {
        m_error = u"cannot lock "_s + lock.fileName();
        return ListenResult::Failed;
    }
    if (answers(path))
        return ListenResult::Taken;
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // A socket no one answers on is a crashed run's; anything else there is not ours to remove.
    if (::lstat(name.constData(), &status) == 0) {
        if (!S_ISSOCK(status.st_mode)) {
            m_error = u"something that is not a socket is there, and stays"_s;
            return ListenResult::Failed;
        }
        if (::unlink(name.constData()) != 0 && errno != ENOENT) {
            m_error = u"cannot remove the socket a crashed run left: "_s + errnoText();
            return ListenResult::Failed;
        }
    }
    sockaddr_un address;
    if (!addressOf(path, &address)) {
        m_error = u"the path is too long for a socket"_s;
        return ListenResult::Failed;
    }
    OwnedDescriptor listener(newSocket());
    if (listener.fd < 0
        || ::bind(listener.fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        m_error = errnoText();
        return ListenResult::Failed;
    }
    if (::listen(listener.fd, ListenBacklog) != 0 || ::stat(name.constData(), &status) != 0) {
        m_error = errnoText();
        ::unlink(name.constData());
        return ListenResult::Failed;
    }
    m_path = path;
    m_device = status.st_dev;
    m_inode = status.st_ino;
    m_listener = listener.release();
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceChannel::takeConnections);
    return ListenResult::Listening;
}

void InstanceChannel::close()
{
    if (m_listener < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    const QByteArray name = QFile::encodeName(m_path);
    if (abruptEndArmed != 0 && name == abruptEndSocket.path)
        abruptEndArmed = 0;
    removeIfSame(name.constData(), static_cast<dev_t>(m_device), static_cast<ino_t>(m_inode));
    ::close(m_listener);
    m_listener = -1;
}

void InstanceChannel::removeSocketAtAbruptEnd()
{
    const QByteArray name = QFile::encodeName(m_path);
    if (m_listener < 0 || static_cast<std::size_t>(name.size()) >= sizeof abruptEndSocket.path)
        return;
    abruptEndArmed = 0;
    abruptEndSocket = {};
    std::memcpy(abruptEndSocket.path, name.constData(), static_cast<std::size_t>(name.size()));
    abruptEndSocket.device = static_cast<dev_t>(m_device);
    abruptEndSocket.inode = static_cast<ino_t>(m_inode);
    abruptEndArmed = 1;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL)
            continue;
        struct sigaction action = {};
        action.sa_handler = endBySignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

void InstanceChannel::removeSocketNow()
{
    if (abruptEndArmed != 0)
        removeIfSame(abruptEndSocket.path, abruptEndSocket.device, abruptEndSocket.inode);
}

InstanceChannel::SendResult InstanceChannel::send(const QString &path, QByteArrayView message,
                                                  int timeoutMs)
{
    // The listener drops it: there is no point in trying.
    if (message.size() > MaxMessageBytes)
        return SendResult::NoAnswer;
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray frame = framed(message);
    for (;;) {
        switch (deliverOnce(path, frame, deadline)) {
        case Attempt::Delivered:
            return SendResult::Delivered;
        case Attempt::NoListener:
            return SendResult::NoListener;
        case Attempt::NoAnswer:
            return SendResult::NoAnswer;
        case Attempt::Again:
            break;
        }
        if (deadline.hasExpired())
            return SendResult::NoAnswer;
        ::poll(nullptr, 0,
               static_cast<int>(std::min<qint64>(RetryPauseMs, deadline.remainingTime())));
    }
}

void InstanceChannel::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN) {
                // Out of descriptors: the queue waits rather than wake this loop again at once.
                m_notifier->setEnabled(false);
                QTimer::singleShot(AcceptPauseMs, m_notifier,
                                   [notifier = m_notifier] { notifier->setEnabled(true); });
            }
            return;
        }
        auto *connection = new InstanceConnection(fd, MaxMessageBytes, this);
        // A silent client makes way for the next start: the oldest waiting one goes.
        if (m_waiting.size() >= MaxConnections)
            drop(m_waiting.first());
        m_waiting.append(connection);
        connect(connection, &InstanceConnection::framed, this,
                [this, connection](const QByteArray &message) { take(connection, message); });
        connect(connection, &InstanceConnection::ended, this,
                [this, connection] { drop(connection); });
        // The connection is the timer's context: one that went first takes the timer along.
        QTimer::singleShot(ReceiveTimeoutMs, connection, [this, connection] {
            if (m_waiting.contains(connection))
                drop(connection);
        });
        // Bytes may have come with the connection.
        connection->readAvailable();
    }
}

void InstanceChannel::drop(InstanceConnection *connection)
{
    if (!m_waiting.removeOne(connection))
        return;
    connection->close();
    connection->deleteLater();
}

void InstanceChannel::take(InstanceConnection *connection, const QByteArray &message)
{
    if (!m_waiting.removeOne(connection))
        return;
    Q_EMIT received(message);
    connection->answer(AnswerByte);
    connection->deleteLater();
}

QString InstanceChannelName(QByteArrayView display, QByteArrayView waylandDisplay)
{
    if (!display.isEmpty())
        return u"tidewell-x11-"_s + sanitized(xServer(display));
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
