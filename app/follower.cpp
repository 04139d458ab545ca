// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "follower.h"

#include "form1.h"
#include "form1keys.h"

#include <countdownclock.h>
#include <globals.h>

#include <QCoreApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A timer that comes this early still stands for its moment.
constexpr double EarlyMs = 0.5;

} // namespace

// Ties the link to the window in both directions but opens nothing until start. followCount also
// stops the window's own timer, so from here on the seconds come from m_boundary alone.
Follower::Follower(Form1 &window, const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(url)
{
    // Single shot, as each showing works out anew when the next change is due.
    m_boundary.setSingleShot(true);
    m_boundary.setTimerType(Qt::PreciseTimer);
    connect(&m_boundary, &QTimer::timeout, this, &Follower::onBoundary);
    connect(&m_link, &FollowLink::stateReceived, this, &Follower::takeState);
    connect(&m_link, &FollowLink::synchronised, this, [this] {
        // This anchor came before controller time could be told, so nothing of it has been shown
        // yet.
        if (m_unsynced) {
            m_count.setAnchor(*m_unsynced, m_window.cueSettings().overtime);
            m_unsynced.reset();
            showAt(m_link.controllerNow());
        } else if (m_count.anchor() || m_pending) {
            // The offset moved: the next change may be due at another local moment.
            schedule(m_link.controllerNow());
        }
    });
    connect(&m_link, &FollowLink::connectedChanged, this, &Follower::showMessage);
    window.followCount(
            [this](Form1Command command, qint32 seconds) { route(int(command), seconds); });
    // The set-time dialog's OK: the controller's new duration.
    connect(&window, &Form1::presetTaken, this, [this](qint32 seconds) {
        // Sent as a duration text with its unit: 90 goes out as "90s".
        m_link.sendCommand(u"set"_s, {{u"duration"_s, QString::number(seconds) + u's'}});
    });
}

QString Follower::onItsOwnMark()
{
    return QCoreApplication::translate("Follower", "未连接控制端");
}

void Follower::start()
{
    // Before the link opens, so that the window bears the mark while it is still connecting.
    showMessage();
    m_link.open();
}

// Nothing changes locally: the window shows the effect once the controller sends its new state.
// Steps arrive in the default branch with their seconds; a command without any, 0, is dropped.
void Follower::route(int command, qint32 seconds)
{
    switch (Form1Command(command)) {
    case Form1Command::Reset:
        m_link.sendCommand(u"reset"_s);
        break;
    case Form1Command::StartPause:
        m_link.sendCommand(u"toggle"_s);
        break;
    default:
        if (seconds != 0)
            m_link.sendCommand(u"adjust"_s, {{u"seconds"_s, seconds}});
        break;
    }
}

// Starts from the window's present settings, so that a key the controller did not send keeps its
// value. Equal settings are not set again, as that would redraw the window.
void Follower::takeSettings(const FollowedState &state)
{
    CueSettings settings = m_window.cueSettings();
    const QString ownSound = settings.soundPath;
    for (const auto &[key, text] : state.settings)
        settings.read(key, text);
    // The sound is this display's own.
    settings.soundPath = ownSound;
    if (!(settings == m_window.cueSettings()))
        m_window.setCueSettings(settings);
}

void Follower::takeState(const FollowedState &state)
{
    // First, because the anchors below are set with the overtime setting that may have just
    // changed.
    takeSettings(state);
    PresetSeconds = state.preset;
    m_timeUp = state.timeUp;
    if (state.message != m_message) {
        m_message = state.message;
        showMessage();
    }
    if (!m_link.synced()) {
        m_unsynced = state.anchor;
        return;
    }
    const double now = m_link.controllerNow();
    // An anchor stamped ahead waits while the old count still shows: at 1000 with a stamp of 1200,
    // the old one runs for another 200 ms. The very first anchor is taken at once, as there is no
    // other to show.
    if (double(state.anchor.at) > now && m_count.anchor())
        m_pending = state.anchor;
    else {
        m_pending.reset();
        m_count.setAnchor(state.anchor, m_window.cueSettings().overtime);
    }
    showAt(now);
}

void Follower::showAt(double t)
{
    if (m_pending && double(m_pending->at) <= t) {
        m_count.setAnchor(*m_pending, m_window.cueSettings().overtime);
        m_pending.reset();
    }
    if (const std::optional<Anchor::Reading> reading = m_count.readAt(t)) {
        const bool running = m_count.anchor()->running;
        // A count standing at zero is no longer running. If it ran there, it is time-up; if it was
        // stopped, only the controller's own word makes it so.
        const bool atEnd = !reading->countingUp && reading->remaining == 0;
        CountdownClock::Followed count;
        count.remaining = reading->remaining;
        count.countingUp = reading->countingUp;
        count.over = reading->over;
        count.running = running && !atEnd;
        count.timeUp = atEnd && (running || m_timeUp);
        m_window.clock().Follow(count);
    }
    schedule(t);
}

// Arms the timer for the nearer of the count's next change and the waiting anchor, or stops it
// where neither exists.
void Follower::schedule(double t)
{
    std::optional<double> next;
    if (const std::optional<qint64> change = m_count.nextChangeAfter(t))
        next = double(*change);
    if (m_pending && (!next || double(m_pending->at) < *next))
        next = double(m_pending->at);
    if (!next) {
        m_boundary.stop();
        return;
    }
    m_target = *next;
    const double wait = m_link.toLocal(m_target) - FollowLink::localNow();
    // Rounded up so as not to wake before the moment: 12.3 ms waits 13. A moment already past
    // gives 0, which fires on the next turn of the event loop.
    m_boundary.start(int(std::max(0.0, std::ceil(wait))));
}

// For a target of 5000, waking at 4999.2 arms the timer again, while 4999.7 is near enough and is
// shown as 5000; read at 4999.7, the count would still give the old second.
void Follower::onBoundary()
{
    const double now = m_link.controllerNow();
    if (now < m_target - EarlyMs) {
        schedule(now);
        return;
    }
    showAt(std::max(now, m_target));
}

// The controller's message comes first, then the mark while unconnected; the mark stands alone
// where there is no message.
void Follower::showMessage()
{
    QString shown = m_message;
    if (!m_link.isConnected())
        shown = shown.isEmpty() ? onItsOwnMark() : shown + u"  · "_s + onItsOwnMark();
    if (shown != m_window.message())
        m_window.setMessage(shown);
}
