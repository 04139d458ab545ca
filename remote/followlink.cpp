// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "followlink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Only an unusable anchor rejects the message; the other members fall back to defaults.
std::optional<FollowedState> readState(const QJsonObject &object)
{
    const std::optional<Anchor> anchor = Anchor::fromJson(object.value("anchor"_L1).toObject());
    if (!anchor)
        return std::nullopt;
    FollowedState state;
    state.anchor = *anchor;
    // Without a usable preset the anchor's time left stands in for it.
    state.preset = qint32(object.value("preset"_L1).toInteger(anchor->remaining));
    state.timeUp = object.value("timeUp"_L1).toBool();
    state.message = object.value("message"_L1).toString();
    for (const QJsonValue &pair : object.value("settings"_L1).toArray()) {
        // Entries that are not exactly two strings are skipped, and the rest keep their order.
        const QJsonArray both = pair.toArray();
        if (both.size() == 2 && both.at(0).isString() && both.at(1).isString())
            state.settings.append({both.at(0).toString(), both.at(1).toString()});
    }
    return state;
}

} // namespace

// Only wires up the timers; no connection is tried before open().
FollowLink::FollowLink(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_url(socketUrl(url))
{
    m_pingTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pingTimer, &QTimer::timeout, this, &FollowLink::ping);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &FollowLink::open);
    m_silence.setSingleShot(true);
    m_silence.setInterval(SilenceMs);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        // Aborting a connected socket leads through onDisconnected to the next try.
        if (m_socket != nullptr)
            m_socket->abort();
    });
}

FollowLink::~FollowLink()
{
    if (m_socket != nullptr) {
        // Cut off first, so that the abort cannot call back into an object being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// An http address always gets the path /ws, while a ws address keeps a path of its own. Port and
// query are carried over, and with them the token. Other schemes, https and wss among them, give
// an invalid URL.
QUrl FollowLink::socketUrl(const QUrl &url)
{
    QUrl socket = url;
    if (url.scheme() == "http"_L1)
        socket.setScheme(u"ws"_s);
    else if (url.scheme() != "ws"_L1)
        return {};
    if (url.host().isEmpty())
        return {};
    // A page's address stands for its controller's socket.
    if (url.scheme() == "http"_L1 || url.path().isEmpty() || url.path() == "/"_L1)
        socket.setPath(u"/ws"_s);
    return socket;
}

double FollowLink::localNow()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // Counted in microseconds, so the result keeps fractions of a millisecond.
    return double(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) / 1000.0;
}

void FollowLink::open()
{
    if (m_socket != nullptr) {
        // The old socket is detached before it is aborted; otherwise its disconnected signal would
        // schedule another try beside this one.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::connected, this, &FollowLink::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &FollowLink::onDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &FollowLink::onText);
    // A refused connection may end without a disconnected signal.
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        // Once connected, the end is left to onDisconnected.
        if (!m_connected)
            retryLater();
    });
    // Started with the attempt itself, so that one which hangs is given up after SilenceMs as
    // well.
    m_silence.start();
    m_socket->open(m_url);
}

void FollowLink::onConnected()
{
    m_connected = true;
    m_retryMs = FirstRetryMs;
    // A new connection may be to a restarted controller with another clock.
    m_offset.forgetSamples();
    m_pingsSent = 0;
    m_silence.start();
    ping();
    m_pingTimer.start(QuickPingMs);
    Q_EMIT connectedChanged(true);
}

void FollowLink::onDisconnected()
{
    m_pingTimer.stop();
    m_silence.stop();
    // Remembered so that connectedChanged(false) follows only an earlier connectedChanged(true);
    // the retry is scheduled either way.
    const bool was = m_connected;
    m_connected = false;
    if (m_control) {
        m_control = false;
        Q_EMIT controlChanged(false);
    }
    if (was)
        Q_EMIT connectedChanged(false);
    retryLater();
}

void FollowLink::retryLater()
{
    // One failure may be reported both as an error and as a disconnect; the second report must
    // neither restart the pause nor double it again.
    if (m_retryTimer.isActive())
        return;
    m_retryTimer.start(m_retryMs);
    // Successive failures wait 250, 500, 1000, 2000 and then 4000 ms each, until a connection
    // succeeds and resets the pause.
    m_retryMs = std::min(m_retryMs * 2, LastRetryMs);
}

void FollowLink::ping()
{
    if (!m_connected)
        return;
    // The first ping goes out on connecting and three more follow 250 ms apart; the fourth
    // switches the timer to its slower pace.
    if (++m_pingsSent == QuickPings)
        m_pingTimer.start(PingMs);
    // Only the newest ping's answer counts: a late one has waited in a queue.
    m_pingId = m_nextId++;
    // The send time is not stored here: onText takes t0 from the pong. It is floored like t3, so
    // both local stamps have the same resolution.
    const QJsonObject ping{
            {u"type"_s, u"ping"_s}, {u"id"_s, double(m_pingId)}, {u"t0"_s, std::floor(localNow())}};
    m_socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(ping).toJson(QJsonDocument::Compact)));
}

double FollowLink::controllerNow()
{
    const double now = localNow();
    return now + m_offset.offsetAt(now);
}

double FollowLink::toLocal(double t)
{
    // Uses the offset shown now, so a moment far ahead should be converted again as the offset
    // moves.
    return t - m_offset.offsetAt(localNow());
}

bool FollowLink::sendCommand(const QString &action, const QJsonObject &arguments)
{
    if (!m_connected || !m_control)
        return false;
    QJsonObject command = arguments;
    // Inserted after the arguments are copied, so these three members replace arguments of the
    // same name.
    command.insert(u"type"_s, u"command"_s);
    command.insert(u"id"_s, double(m_nextId++));
    command.insert(u"do"_s, action);
    m_socket->sendTextMessage(
            QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    // True means handed to the socket; no answer is awaited.
    return true;
}

void FollowLink::onText(const QString &text)
{
    // Taken before parsing, so that the time spent on the text does not count as network delay.
    const double t3 = std::floor(localNow());
    // Every text message counts as a sign of life, even one that is then ignored.
    m_silence.start();
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = object.value("type"_L1).toString();
    if (type == "pong"_L1) {
        if (object.value("id"_L1).toInteger() != m_pingId)
            return;
        const ClockOffset::Sample sample{object.value("t0"_L1).toDouble(),
                                         object.value("t1"_L1).toDouble(),
                                         object.value("t2"_L1).toDouble(), t3};
        if (m_offset.addSample(sample))
            Q_EMIT synchronised();
    } else if (type == "hello"_L1) {
        const bool control = object.value("control"_L1).toBool();
        // A repeated hello with the same right emits nothing.
        if (control != m_control) {
            m_control = control;
            Q_EMIT controlChanged(control);
        }
    } else if (type == "state"_L1) {
        // A state without a valid anchor is dropped, and receivers keep what they had.
        if (const std::optional<FollowedState> state = readState(object))
            Q_EMIT stateReceived(*state);
    }
}
