// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionbus.h"

#include <QByteArray>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The bus's own handshake, by hand on a non-blocking socket: the D-Bus library's would block
// for as long as the bus does not answer.

namespace {

using Clock = std::chrono::steady_clock;

constexpr char Little = 'l';
constexpr char MethodCall = 1;
constexpr char MethodReturn = 2;
constexpr char ErrorReply = 3;
constexpr char ProtocolVersion = 1;
constexpr char FieldPath = 1;
constexpr char FieldInterface = 2;
constexpr char FieldMember = 3;
constexpr char FieldDestination = 6;
constexpr qsizetype FieldAlignment = 8;
// The fixed part of a message header and the length of its field array.
constexpr qsizetype HeaderStart = 16;
constexpr int NoFlags = 0;

class Socket
{
public:
    explicit Socket(int fd)
        : m_fd(fd)
    {}
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

void appendUint32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void pad(QByteArray &out, qsizetype alignment)
{
    while (out.size() % alignment != 0)
        out += '\0';
}

// A header field holding a string or an object path.
void appendField(QByteArray &out, char code, char type, QByteArrayView value)
{
    pad(out, FieldAlignment);
    out += code;
    out += '\1';
    out += type;
    out += '\0';
    appendUint32(out, static_cast<quint32>(value.size()));
    out += value;
    out += '\0';
}

// org.freedesktop.DBus.Hello, the first call of every connection.
QByteArray helloMessage()
{
    QByteArray fields;
    fields.resize(HeaderStart);
    appendField(fields, FieldPath, 'o', "/org/freedesktop/DBus");
    appendField(fields, FieldDestination, 's', "org.freedesktop.DBus");
    appendField(fields, FieldInterface, 's', "org.freedesktop.DBus");
    appendField(fields, FieldMember, 's', "Hello");
    const auto fieldLength = static_cast<quint32>(fields.size() - HeaderStart);
    pad(fields, FieldAlignment);
    QByteArray header;
    header += Little;
    header += MethodCall;
    header += static_cast<char>(NoFlags);
    header += ProtocolVersion;
    appendUint32(header, 0); // no body
    appendUint32(header, 1); // the serial
    appendUint32(header, fieldLength);
    return header + fields.sliced(HeaderStart);
}

class Handshake
{
public:
    Handshake(int fd, Clock::time_point deadline)
        : m_fd(fd)
        , m_deadline(deadline)
    {}

    // False where the deadline passed or the bus closed the connection first.
    bool write(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = send(m_fd, bytes.constData() + sent,
                                   static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            else if (!await(POLLOUT))
                return false;
        }
        return true;
    }

    // Reads until the buffer holds at least count bytes, or a line end where count is 0.
    bool readUntil(qsizetype count)
    {
        for (;;) {
            if (count > 0 ? m_read.size() >= count : m_read.contains("\r\n"))
                return true;
            char buffer[256];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0)
                m_read.append(buffer, n);
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                return false;
            else if (!await(POLLIN))
                return false;
        }
    }

    const QByteArray &read() const { return m_read; }
    void clear() { m_read.clear(); }
    // True where the wait ended with the deadline, not with the bus.
    bool timedOut() const { return m_timedOut; }

private:
    bool await(short events)
    {
        const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
        if (left.count() <= 0) {
            m_timedOut = true;
            return false;
        }
        pollfd waiting{m_fd, events, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready == 0)
            m_timedOut = true;
        return ready > 0 || (ready < 0 && errno == EINTR);
    }

    int m_fd;
    Clock::time_point m_deadline;
    QByteArray m_read;
    bool m_timedOut = false;
};

// Whether the bus at fd answers the greeting and the Hello before the deadline.
BusAnswer greet(int fd, Clock::time_point deadline)
{
    Handshake bus(fd, deadline);
    const QByteArray uid = QByteArray::number(static_cast<qulonglong>(getuid()));
    const QByteArray auth = QByteArray(1, '\0') + "AUTH EXTERNAL " + uid.toHex() + "\r\n";
    if (!bus.write(auth) || !bus.readUntil(0))
        return bus.timedOut() ? BusAnswer::Silent : BusAnswer::Answers;
    // A bus that refuses this way of logging in is alive; the library tries the others.
    if (!bus.read().startsWith("OK "))
        return BusAnswer::Answers;
    bus.clear();
    if (!bus.write("BEGIN\r\n" + helloMessage()) || !bus.readUntil(HeaderStart))
        return bus.timedOut() ? BusAnswer::Silent : BusAnswer::Answers;
    const char type = bus.read().at(1);
    return type == MethodReturn || type == ErrorReply ? BusAnswer::Answers : BusAnswer::Silent;
}

} // namespace

BusAnswer ProbeSessionBus(const QList<BusSocket> &sockets, std::chrono::milliseconds within)
{
    const Clock::time_point deadline = Clock::now() + within;
    for (const BusSocket &place : sockets) {
        if (!place.probed)
            return BusAnswer::NotProbed;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const qsizetype offset = place.abstract ? 1 : 0;
        if (place.name.size() + offset >= qsizetype(sizeof address.sun_path))
            continue;
        std::memcpy(address.sun_path + offset, place.name.constData(),
                    static_cast<size_t>(place.name.size()));
        // The path's terminating NUL, or the abstract name's leading one.
        const auto length
                = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + place.name.size() + 1);
        const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (socket.fd() < 0)
            return BusAnswer::NotProbed;
        if (connect(socket.fd(), reinterpret_cast<const sockaddr *>(&address), length) != 0) {
            // A full listen queue: the library's blocking connect would wait on it.
            if (errno == EAGAIN || errno == EINPROGRESS)
                return BusAnswer::Silent;
            continue;
        }
        return greet(socket.fd(), deadline);
    }
    return BusAnswer::Unreachable;
}
