// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "instanceconnection.h"

#include <QSocketNotifier>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Gathers one frame from a socket in two stages, header and then message, in a single growing
// buffer. The notifier calls readAvailable when bytes come, and missing tells it how many to ask
// for. Turning the notifier off also marks the reading as over: that happens before framed or
// ended is emitted, so a connection emits at most one of them, once.
constexpr qsizetype HeaderBytes = 4;

} // namespace

InstanceConnection::InstanceConnection(int descriptor, qsizetype maxMessageBytes, QObject *parent)
    : QObject(parent)
    , m_descriptor(descriptor)
    , m_maxMessageBytes(maxMessageBytes)
    , m_notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
{
    m_bytes.reserve(HeaderBytes);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceConnection::readAvailable);
}

InstanceConnection::~InstanceConnection()
{
    close();
}

qsizetype InstanceConnection::missing() const
{
    // With a 10-byte message and 6 bytes in hand this gives 4 + 10 - 6 = 8; before the length is
    // known it counts towards the header alone.
    return (m_messageBytes < 0 ? HeaderBytes : HeaderBytes + m_messageBytes) - m_bytes.size();
}

void InstanceConnection::readAvailable()
{
    while (m_descriptor >= 0 && m_notifier->isEnabled()) {
        const qsizetype wanted = missing();
        const qsizetype had = m_bytes.size();
        m_bytes.resize(had + wanted);
        // Only what the frame lacks: whatever a client sends after it stays unread.
        const ssize_t got = ::recv(m_descriptor, m_bytes.data() + had,
                                   static_cast<std::size_t>(wanted), MSG_DONTWAIT);
        m_bytes.resize(had + std::max<qsizetype>(got, 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Zero means the peer closed its end, since wanted is at least 1 here.
        if (got <= 0) {
            m_notifier->setEnabled(false);
            Q_EMIT ended();
            return;
        }
        if (m_messageBytes < 0 && m_bytes.size() == HeaderBytes) {
            const quint32 size = qFromBigEndian<quint32>(m_bytes.constData());
            // Checked before the reserve below, so a huge claimed length allocates nothing.
            if (size > static_cast<quint64>(m_maxMessageBytes)) {
                m_notifier->setEnabled(false);
                Q_EMIT ended();
                return;
            }
            m_messageBytes = static_cast<qsizetype>(size);
            m_bytes.reserve(HeaderBytes + m_messageBytes);
        }
        // An empty message is framed in the same pass as its header.
        if (m_messageBytes >= 0 && missing() == 0) {
            m_notifier->setEnabled(false);
            Q_EMIT framed(m_bytes.sliced(HeaderBytes));
            return;
        }
    }
}

void InstanceConnection::answer(char byte)
{
    if (m_descriptor < 0)
        return;
    // One byte into an empty socket's buffer: it goes at once or the peer is gone.
    [[maybe_unused]] const ssize_t sent
            = ::send(m_descriptor, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    close();
}

void InstanceConnection::close()
{
    if (m_descriptor < 0)
        return;
    // The notifier goes quiet first, as the system may reuse the descriptor's number once it is
    // closed.
    m_notifier->setEnabled(false);
    ::close(m_descriptor);
    m_descriptor = -1;
}
