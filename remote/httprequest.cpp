// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "httprequest.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Both bounds are themselves allowed lengths.
constexpr qsizetype MinTokenCharacters = 4;
constexpr qsizetype MaxTokenCharacters = 64;
// Letters and digits that cannot be taken for one another when read aloud or typed.
constexpr char TokenAlphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
// Must stay within the two bounds above for a generated token to pass ValidToken.
constexpr int RandomTokenCharacters = 12;

} // namespace

// The offset just past the blank line, or -1 while the head is still incomplete. A 14-byte request
// line followed directly by the blank line gives 18.
qsizetype RequestHeadEnd(const QByteArray &data)
{
    const qsizetype end = data.indexOf("\r\n\r\n");
    return end < 0 ? -1 : end + 4;
}

std::optional<RequestHead> ReadRequestHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    // Trimming takes off the carriage return left by splitting at line feeds. A doubled space
    // yields an extra empty part, so the size check refuses the line.
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    if (request.size() != 3 || !request[2].startsWith("HTTP/1."))
        return std::nullopt;
    RequestHead result;
    result.method = request[0];
    const QUrl url(QString::fromLatin1(request[1]), QUrl::StrictMode);
    // The target has to be a path; a full URL in the request line is refused.
    if (!url.isValid() || !request[1].startsWith('/'))
        return std::nullopt;
    result.path = url.path(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    // Kept apart from the token's text, so that an empty token can be told from none.
    result.hasToken = query.hasQueryItem(u"token"_s);
    result.token = query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines without a colon or without a name before it, including the blank ones that
        // end the head.
        if (colon <= 0)
            continue;
        const QByteArray name = line.first(colon).trimmed().toLower();
        // Lowered so that the comparison ignores case; the whole value must be that one word.
        const QByteArray value = line.sliced(colon + 1).trimmed().toLower();
        if (name == "upgrade" && value == "websocket")
            result.upgrade = true;
    }
    return result;
}

bool TokenMatches(const QString &given, const QString &token)
{
    const QByteArray a = given.toUtf8();
    const QByteArray b = token.toUtf8();
    // The loop runs over the whole expected token without stopping at a mismatch, so its duration
    // does not show how many leading characters were right. A difference in length is recorded
    // beforehand.
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    for (qsizetype i = 0; i < b.size(); ++i)
        difference |= unsigned(uchar(b[i]) ^ uchar(i < a.size() ? a[i] : 0));
    // An empty expected token matches nothing, not even an empty given one.
    return difference == 0 && !token.isEmpty();
}

bool ValidToken(const QString &token)
{
    if (token.size() < MinTokenCharacters || token.size() > MaxTokenCharacters)
        return false;
    return std::all_of(token.begin(), token.end(), [](QChar c) {
        // Plain ASCII ranges, so letters of other scripts are refused and the token needs no
        // escaping in a URL query.
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
               || c == u'-' || c == u'_';
    });
}

QString RandomToken()
{
    QString token;
    // Leaves out the terminating zero: 31 characters, drawn by indices 0 to 30.
    const int size = int(sizeof(TokenAlphabet)) - 1;
    for (int i = 0; i < RandomTokenCharacters; ++i)
        token += QChar::fromLatin1(TokenAlphabet[QRandomGenerator::system()->bounded(size)]);
    return token;
}

std::optional<ListenAddress> ReadListenAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The last colon separates the port, as an IPv6 host has colons of its own. Text without a
    // colon is a port alone and leaves the host empty.
    const qsizetype colon = trimmed.lastIndexOf(u':');
    QString host = colon < 0 ? QString() : trimmed.first(colon);
    const QString portText = colon < 0 ? trimmed : trimmed.sliced(colon + 1);
    bool isNumber = false;
    const uint port = portText.toUInt(&isNumber);
    // toUInt accepts a leading plus, so that is refused separately; port 0 is refused too.
    if (!isNumber || port == 0 || port > 65535 || portText.startsWith(u'+'))
        return std::nullopt;
    // The host is returned without brackets; they are put back below only for the URL check.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    if (!host.isEmpty()) {
        // A numeric address only: a name would need a look-up before listening.
        const QUrl url(u"http://["_s + host + u"]/"_s);
        const bool ipv6 = host.contains(u':') && url.isValid();
        const QStringList parts = host.split(u'.');
        bool ipv4 = parts.size() == 4;
        for (const QString &part : parts) {
            bool ok = false;
            const uint value = part.toUInt(&ok);
            // One bad part rules out IPv4 for good: 256 fails on its value, 0001 on its length.
            ipv4 = ipv4 && ok && value <= 255 && !part.isEmpty() && part.size() <= 3;
        }
        if (!ipv4 && !ipv6)
            return std::nullopt;
    }
    return ListenAddress{host, quint16(port)};
}
