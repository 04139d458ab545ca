// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The longest request head (request line and headers) the controller reads.
inline constexpr qsizetype MaxRequestHeadBytes = 8192;

// The head of an HTTP request, as far as the controller needs it.
struct RequestHead
{
    QByteArray method;
    // The path without its query, percent-decoded.
    QString path;
    // The query's token, and whether it had one.
    QString token;
    bool hasToken = false;
    // Asks for a WebSocket.
    bool upgrade = false;
};

// Where the head of data ends (the index just past its empty line), or -1 where it does not
// end yet.
qsizetype RequestHeadEnd(const QByteArray &data);
// The head in data up to its end; nothing where it is not HTTP/1.x.
std::optional<RequestHead> ReadRequestHead(const QByteArray &head);
// Whether given equals token, in a time that does not depend on where they differ.
bool TokenMatches(const QString &given, const QString &token);
// A token as --pin takes it: 4 to 64 letters, digits, '-' and '_', safe in a URL as it is.
bool ValidToken(const QString &token);
// A fresh random token.
QString RandomToken();

// Where a controller listens: an address (empty for all of them) and a port.
struct ListenAddress
{
    QString host;
    quint16 port = 0;
};
inline constexpr quint16 DefaultServePort = 8710;
// "PORT", "ADDRESS:PORT" or "[IPv6]:PORT", the port 1 to 65535; nothing where it is none of
// these. The address is checked as a numeric IPv4 or IPv6 address.
std::optional<ListenAddress> ReadListenAddress(const QString &text);
