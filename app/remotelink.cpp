// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "remotelink.h"

#include "form1.h"
#include "timerrequest.h"

#include <globals.h>
#include <remoteserver.h>
#include <sgraphicsbutton.h>
#include <ticktimer.h>

#include <programlog.h>

#include <QColor>
#include <QHostInfo>
#include <QNetworkInterface>

using namespace Qt::StringLiterals;

namespace {

// Links the window's count to a RemoteServer in both directions. For reading, state() takes an
// anchor from the clock and the tick timer, then applies the waiting timed commands to it, so a
// client hears of a start or pause before it happens. For commands, carryOut() queues the timed
// kinds in m_timed until m_due fires applyDue(), and passes the others to the window at once. Both
// ways end in changed(), which has the server publish, and does nothing until serve() has
// succeeded.
constexpr qint64 NanosecondsPerMs = 1'000'000;
// Pending starts, pauses and resets at once; more are refused.
constexpr qsizetype MaxTimed = 8;
// The settings a display reads; a sound file's path means nothing on another machine.
bool sharedSetting(const QString &key)
{
    return key != QStringView(SoundKey) && !key.startsWith(u"timer/"_s);
}

using Kind = RemoteCommand::Kind;

bool timed(Kind kind)
{
    return kind == Kind::Toggle || kind == Kind::Start || kind == Kind::Pause
           || kind == Kind::Reset;
}

// What a timed command will make of the anchor at its moment, as the window's count does it.
Anchor predicted(const Anchor &anchor, Kind kind, qint64 due, qint32 preset, bool overtime)
{
    // Everything below starts from the reading at due, not from the count as it is when the
    // command arrives.
    const Anchor::Reading reading = anchor.readAt(due, overtime);
    // Zero while counting up is overtime, not a finished count. With a preset of 300, Start on a
    // finished count gives 300 running from due; with 120 left it gives 120.
    const bool timeUp = !reading.countingUp && reading.remaining == 0;
    const Anchor stopped{due, reading.remaining, false, reading.countingUp, reading.over};
    const Anchor restarted{due, preset, true, false, 0};
    switch (kind) {
    case Kind::Reset:
        return Anchor{due, preset, false, false, 0};
    case Kind::Start:
        if (anchor.running)
            return anchor;
        return timeUp ? restarted : Anchor{due, reading.remaining, true, false, 0};
    case Kind::Pause:
        // applyDue() tests the same two conditions before it clicks, so what was announced and
        // what happens agree.
        return anchor.running && !reading.countingUp ? stopped : anchor;
    case Kind::Toggle:
        // Has to come before the plain running test, which would stop an overtime count instead of
        // starting it over from the preset.
        if (reading.countingUp && anchor.running)
            return restarted;
        if (anchor.running)
            return stopped;
        return timeUp ? restarted : Anchor{due, reading.remaining, true, false, 0};
    default:
        return anchor;
    }
}

} // namespace

RemoteLink::RemoteLink(Form1 &form, QObject *parent)
    : QObject(parent)
    , m_form(form)
{
    m_due.setSingleShot(true);
    // A coarse timer may be five percent out, and the click would then miss the moment already
    // announced.
    m_due.setTimerType(Qt::PreciseTimer);
    connect(&m_due, &QTimer::timeout, this, &RemoteLink::applyDue);
    // After the window's own slot: the count has taken the tick.
    connect(m_form.Timer1(), &TickTimer::timeout, this, &RemoteLink::noteTick);
    // Made while the count runs (the menu's serve, loaded then): the ticks so far count too.
    if (m_form.Timer1()->isEnabled())
        noteTick();
    connect(&m_form, &Form1::shownChanged, this, &RemoteLink::changed);
}

void RemoteLink::noteTick()
{
    const TickTimer *timer = m_form.Timer1();
    const qint64 start = timer->startTime();
    const qint64 interval = qint64(timer->interval()) * NanosecondsPerMs;
    m_tickStart = start;
    // The division drops the part interval, so a late slot does not shift the tick: with a start
    // at 5 s, an interval of 1 s and the time now 7.3 s, the last tick is 7 s. The interval must
    // not be zero.
    m_lastTick = start + (TickTimer::bootTime() - start) / interval * interval;
}

bool RemoteLink::serve(const ListenAddress &address, const QString &token)
{
    // The old server goes before the new one listens, so the same port can be used again. If
    // listening then fails, nothing is served.
    stop();
    auto *server = new RemoteServer(
            token, [this] { return state(); },
            [this](const RemoteCommand &command) { return carryOut(command); }, this);
    server->setName(u"Tidewell on "_s + QHostInfo::localHostName());
    server->setLanguage(m_language);
    const QHostAddress host
            = address.host.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(address.host);
    if (!server->listen(host, address.port)) {
        qCWarning(lcTidewell, "cannot serve at %s port %u (%s)",
                  qUtf8Printable(address.host.isEmpty() ? u"all addresses"_s : address.host),
                  unsigned(address.port), qUtf8Printable(server->errorString()));
        delete server;
        return false;
    }
    // Set only once listening has worked, as serving() and both URLs take a non-null pointer to
    // mean a server that listens.
    m_server = server;
    m_address = address;
    qCWarning(lcTidewell, "serving the view at %s and the control at %s", qUtf8Printable(viewUrl()),
              qUtf8Printable(controlUrl()));
    return true;
}

void RemoteLink::stop()
{
    // The member is null before the deletion begins, and deleting null does nothing, so a second
    // call is harmless.
    delete std::exchange(m_server, nullptr);
}

QString RemoteLink::urlHost() const
{
    QString host = m_address.host;
    if (host.isEmpty()) {
        // All addresses: the first of the LAN's, for a phone in the same room.
        host = u"127.0.0.1"_s;
        for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
            // The first match in the system's order wins. Without one, the loopback address set
            // above stays.
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()
                && !a.isLinkLocal()) {
                host = a.toString();
                break;
            }
        }
    }
    // An IPv6 host has colons of its own; the brackets keep them apart from the one before the
    // port.
    return host.contains(u':') ? u'[' + host + u']' : host;
}

QString RemoteLink::viewUrl() const
{
    if (m_server == nullptr)
        return {};
    return u"http://"_s + urlHost() + u':' + QString::number(m_server->serverPort()) + u"/view"_s;
}

QString RemoteLink::controlUrl() const
{
    if (m_server == nullptr)
        return {};
    return u"http://"_s + urlHost() + u':' + QString::number(m_server->serverPort())
           + u"/control?token="_s + m_server->token();
}

void RemoteLink::changed()
{
    // Once for all the changes of one turn of the event loop.
    if (m_server == nullptr || m_changeQueued)
        return;
    // Further changes before the queued call runs find this set and share that call.
    m_changeQueued = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_changeQueued = false;
                m_server->publish();
            },
            Qt::QueuedConnection);
}

Anchor RemoteLink::currentAnchor()
{
    const CountdownClock &clock = m_form.clock();
    Anchor anchor;
    anchor.remaining = clock.RemainingSeconds();
    anchor.running = clock.TimerEnabled();
    anchor.countingUp = clock.CountingUp();
    anchor.over = clock.OvertimeSeconds();
    if (anchor.running) {
        const qint64 start = m_form.Timer1()->startTime();
        // Started since the last tick: the start is the phase.
        const qint64 tick = start != m_tickStart ? start : m_lastTick;
        anchor.at = tick / NanosecondsPerMs;
    } else {
        // A stopped count holds from its last change.
        Anchor previous = m_lastAnchor;
        // The moment is blanked in both copies, so that the comparison sees only what the count
        // shows.
        previous.at = 0;
        Anchor now = anchor;
        now.at = 0;
        // A count paused at 90 s and read at 5000 ms and again at 8000 ms keeps 5000 both times,
        // so repeated reads give equal anchors.
        anchor.at = (previous == now && !m_lastAnchor.running) ? m_lastAnchor.at
                                                               : RemoteServer::nowMs();
    }
    m_lastAnchor = anchor;
    return anchor;
}

RemoteState RemoteLink::state()
{
    RemoteState state;
    state.anchor = currentAnchor();
    const bool overtime = m_form.clock().Overtime();
    // Applied in order of due, each to the result of the one before: two toggles at 1000 and 1200
    // ms on a stopped count with 60 s left give a count running from 1000, then one stopped at
    // 1200. m_lastAnchor keeps the unpredicted anchor.
    for (const Timed &command : std::as_const(m_timed))
        state.anchor = predicted(state.anchor, command.kind, command.due, PresetSeconds, overtime);
    state.preset = PresetSeconds;
    // The text and the time-up flag are the window's present ones; waiting commands change only
    // the anchor.
    state.text = m_form.Label1().caption();
    state.timeUp = m_form.clock().isTimeUp();
    state.ground = QColor(m_form.picture().ground()).name(QColor::HexRgb).toUpper();
    state.message = m_form.message();
    const CueSettings &settings = m_form.cueSettings();
    for (const QString &key : CueSettings::keys())
        if (sharedSetting(key))
            state.settings.append({key, settings.text(key)});
    return state;
}

QString RemoteLink::carryOut(const RemoteCommand &command)
{
    if (timed(command.kind)) {
        if (m_timed.size() >= MaxTimed)
            return QString::fromLatin1(RemoteError::RateLimited);
        // The lead is the same for each command, so the list stays in order of due and applyDue()
        // need only look at its front.
        m_timed.append({RemoteServer::nowMs() + CommandLeadMs, command.kind});
        // A running timer is set for an earlier command; starting it again would put that one off.
        if (!m_due.isActive())
            m_due.start(int(CommandLeadMs));
        return {};
    }
    TimerRequest request;
    switch (command.kind) {
    case Kind::Set:
        request.seconds = command.seconds;
        break;
    case Kind::Adjust:
        // Goes straight to the clock, not through a TimerRequest as the cases around it do.
        m_form.clock().Adjust(command.seconds);
        changed();
        return {};
    case Kind::Overtime:
        request.settings.append(
                {QString::fromUtf16(OvertimeKey), command.on ? u"true"_s : u"false"_s});
        break;
    case Kind::Message:
        request.message = command.text;
        break;
    case Kind::Warn:
        request.settings.append({QString::fromUtf16(WarnKey), command.text});
        break;
    case Kind::Sound:
        // The setting is for mute, so the value is turned round: sound on writes false.
        request.settings.append({QString::fromUtf16(MuteKey), command.on ? u"false"_s : u"true"_s});
        break;
    default:
        break;
    }
    m_form.takeRequest(request);
    changed();
    return {};
}

void RemoteLink::applyDue()
{
    const qint64 now = RemoteServer::nowMs();
    while (!m_timed.isEmpty() && m_timed.first().due <= now) {
        // Taken off before the click, so that a state read during the click does not predict the
        // same command again.
        const Kind kind = m_timed.takeFirst().kind;
        const CountdownClock &clock = m_form.clock();
        // The buttons' own clicks, so that the lock and the alarm go as they do there.
        switch (kind) {
        case Kind::Reset:
            m_form.button(2)->PerformClick();
            break;
        case Kind::Start:
            // Button 3 toggles, so a Start on a running count would stop it without this test.
            if (!clock.TimerEnabled())
                m_form.button(3)->PerformClick();
            break;
        case Kind::Pause:
            if (clock.TimerEnabled() && !clock.CountingUp())
                m_form.button(3)->PerformClick();
            break;
        default:
            m_form.button(3)->PerformClick();
            break;
        }
    }
    // One timer serves the whole list: with the next command due at 1400 ms and now at 1000, it is
    // set for 400. This also covers a timer that fired early and found nothing due.
    if (!m_timed.isEmpty())
        m_due.start(int(qMax<qint64>(0, m_timed.first().due - now)));
    changed();
}
