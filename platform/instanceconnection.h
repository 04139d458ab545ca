// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// One connection a later start made to the instance channel, on a connected, non-blocking
// Unix-domain socket it owns: it reads exactly one frame (4 bytes of length, big-endian, then
// the bytes) as it comes, never blocking, and reads nothing after it.
class InstanceConnection : public QObject
{
    Q_OBJECT

public:
    InstanceConnection(int descriptor, qsizetype maxMessageBytes, QObject *parent = nullptr);
    // Closes the descriptor.
    ~InstanceConnection() override;

    // Reads what has come so far; says framed or ended where that finishes the frame.
    void readAvailable();
    // Sends one byte, if the peer still takes it, and closes.
    void answer(char byte);
    // Closes at once; the peer reads its end.
    void close();

Q_SIGNALS:
    // The whole frame's message; nothing more is read.
    void framed(const QByteArray &message);
    // The peer went away or failed before its frame was whole, or claimed too many bytes.
    void ended();

private:
    // How many bytes the frame still lacks.
    qsizetype missing() const;

    int m_descriptor;
    qsizetype m_maxMessageBytes;
    QSocketNotifier *m_notifier = nullptr;
    // The frame so far: the header, then the message.
    QByteArray m_bytes;
    qsizetype m_messageBytes = -1;
};
