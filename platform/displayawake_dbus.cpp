// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawakemechanisms.h"
#include "sessionbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>

#include <iterator>
#include <optional>

using namespace Qt::StringLiterals;

// Every call is asynchronous, made and answered on the GUI thread; only the connection, which
// the D-Bus library makes by blocking, is opened on a thread of its own, once.

namespace {

// A bus that does not answer costs the hold this long a call, never the caller.
constexpr int CallTimeoutMs = 2000;
// How often a process about to end looks whether the bus has answered.
constexpr int FinishPollMs = 2;

constexpr QLatin1StringView ReasonText("a countdown is running or its alarm is on");

constexpr QLatin1StringView BusService("org.freedesktop.DBus");
constexpr QLatin1StringView BusPath("/org/freedesktop/DBus");

constexpr QLatin1StringView ScreenSaverService("org.freedesktop.ScreenSaver");
// The name the service is reached at; older desktops serve only the second path.
constexpr QLatin1StringView ScreenSaverPaths[]
        = {QLatin1StringView("/org/freedesktop/ScreenSaver"), QLatin1StringView("/ScreenSaver")};

constexpr QLatin1StringView GnomeService("org.gnome.SessionManager");
constexpr QLatin1StringView GnomePath("/org/gnome/SessionManager");
// Inhibit the session being marked idle: no blanking, no screen lock.
constexpr quint32 GnomeInhibitIdle = 8;

// What was taken, for giving it back the same way.
struct Hold
{
    QString service;
    QString path;
    QString releaseMethod;
    quint32 cookie = 0;
};

bool ownerReply(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
           && reply.arguments().constFirst().toBool();
}

std::optional<quint32> cookieOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    return ok ? std::optional(cookie) : std::nullopt;
}

QString errorOf(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : u"no cookie"_s;
}

// Takes and gives back one hold at a time: one call is out at a time, and the next step is
// chosen from what is wanted once it is answered.
class BusInhibitor
{
public:
    static BusInhibitor &instance()
    {
        // Never destroyed: a connection still being opened on a hung bus may never end.
        static auto *inhibitor = new BusInhibitor;
        return *inhibitor;
    }

    void want(bool on, quint32 window, const std::function<void(const QString &)> &problem)
    {
        m_wanted = on;
        m_window = window;
        m_problem = problem;
        step();
    }

    // Lets the answers come in, without the event loop, until all that is asked is done.
    bool finish(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            if (m_opener) {
                if (!m_opener->wait(deadline))
                    return false;
                opened();
            } else if (m_call) {
                if (!m_call->isFinished()) {
                    if (deadline.hasExpired())
                        return false;
                    QThread::msleep(FinishPollMs);
                    continue;
                }
                answered(m_call);
            } else {
                return true;
            }
        }
    }

private:
    using Then = std::function<void(const QDBusMessage &)>;

    // Starts what comes next, unless a call or the connection is still out.
    void step()
    {
        if (m_opener || m_call || m_applied == m_wanted)
            return;
        if (m_wanted && !m_hold) {
            take();
        } else if (!m_wanted && m_hold) {
            giveBack();
        } else {
            m_applied = m_wanted;
        }
    }

    void done(const QString &why = {})
    {
        m_applied = true;
        if (!why.isEmpty() && m_problem)
            m_problem(why);
        step();
    }

    void take()
    {
        // Only a bus the session names: the library would otherwise launch a bus of its own.
        if (!SessionBusNamed()) {
            done(u"no session bus"_s);
            return;
        }
        if (!m_bus) {
            open();
            return;
        }
        if (!m_bus->isConnected()) {
            done(u"no session bus ("_s + m_bus->lastError().message() + u')');
            return;
        }
        call(BusService, BusPath, u"NameHasOwner"_s, {QString(ScreenSaverService)},
             [this](const QDBusMessage &reply) {
                 if (ownerReply(reply))
                     takeScreenSaver(0);
                 else
                     askGnome();
             });
    }

    void takeScreenSaver(std::size_t pathIndex)
    {
        const QLatin1StringView path = ScreenSaverPaths[pathIndex];
        call(ScreenSaverService, path, u"Inhibit"_s,
             {QCoreApplication::applicationName(), QString(ReasonText)},
             [this, path, pathIndex](const QDBusMessage &reply) {
                 if (const std::optional<quint32> cookie = cookieOf(reply)) {
                     m_hold = Hold{ScreenSaverService, path, u"UnInhibit"_s, *cookie};
                     done();
                 } else if (pathIndex + 1 < std::size(ScreenSaverPaths)) {
                     takeScreenSaver(pathIndex + 1);
                 } else {
                     done(ScreenSaverService + u" refused: "_s + errorOf(reply));
                 }
             });
    }

    void askGnome()
    {
        call(BusService, BusPath, u"NameHasOwner"_s, {QString(GnomeService)},
             [this](const QDBusMessage &reply) {
                 if (!ownerReply(reply)) {
                     done(u"no screen-saver service on the session bus"_s);
                     return;
                 }
                 call(GnomeService, GnomePath, u"Inhibit"_s,
                      {QCoreApplication::applicationName(), m_window, QString(ReasonText),
                       GnomeInhibitIdle},
                      [this](const QDBusMessage &inhibit) {
                          if (const std::optional<quint32> cookie = cookieOf(inhibit)) {
                              m_hold = Hold{GnomeService, GnomePath, u"Uninhibit"_s, *cookie};
                              done();
                          } else {
                              done(GnomeService + u" refused: "_s + errorOf(inhibit));
                          }
                      });
             });
    }

    void giveBack()
    {
        const Hold hold = *std::exchange(m_hold, std::nullopt);
        // Answered or not, the hold is given: the next take waits for the answer, keeping the
        // two in order.
        call(hold.service, hold.path, hold.releaseMethod, {hold.cookie},
             [this](const QDBusMessage &) {
                 m_applied = false;
                 step();
             });
    }

    // The library connects by blocking, for as long as a hung bus makes it.
    void open()
    {
        m_opener = QThread::create([this] { m_opened = QDBusConnection::sessionBus(); });
        QObject::connect(m_opener, &QThread::finished, QCoreApplication::instance(),
                         [this, opener = m_opener] {
                             if (opener == m_opener)
                                 opened();
                         });
        m_opener->start();
    }

    void opened()
    {
        m_opener->deleteLater();
        m_opener = nullptr;
        m_bus = m_opened;
        step();
    }

    void call(const QString &service, const QString &path, const QString &method,
              const QVariantList &arguments, Then then)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, method);
        message.setArguments(arguments);
        m_then = std::move(then);
        m_call = new QDBusPendingCallWatcher(m_bus->asyncCall(message, CallTimeoutMs));
        QObject::connect(m_call, &QDBusPendingCallWatcher::finished, m_call,
                         [this](QDBusPendingCallWatcher *which) {
                             if (which == m_call)
                                 answered(which);
                         });
    }

    void answered(QDBusPendingCallWatcher *which)
    {
        const QDBusMessage reply = which->reply();
        which->deleteLater();
        m_call = nullptr;
        std::exchange(m_then, {})(reply);
    }

    bool m_wanted = false;
    // What the last finished step did: true once a take was tried, false once given back.
    bool m_applied = false;
    quint32 m_window = 0;
    std::function<void(const QString &)> m_problem;
    std::optional<Hold> m_hold;
    std::optional<QDBusConnection> m_bus;
    // Written by the opener thread, read once it has finished.
    std::optional<QDBusConnection> m_opened;
    QThread *m_opener = nullptr;
    QDBusPendingCallWatcher *m_call = nullptr;
    Then m_then;
};

} // namespace

void InhibitOnSessionBus(bool on, quint32 window,
                         const std::function<void(const QString &)> &problem)
{
    BusInhibitor::instance().want(on, window, problem);
}

bool WaitForSessionBus(int timeoutMs)
{
    return BusInhibitor::instance().finish(timeoutMs);
}
