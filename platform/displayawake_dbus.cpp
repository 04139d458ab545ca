#include "displayawakemechanisms.h"
#include "sessionbus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// A bus that does not answer costs the worker this long a call, never the caller.
constexpr int CallTimeoutMs = 2000;
constexpr std::chrono::milliseconds ShutdownWait{250};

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

QDBusMessage callOn(const QDBusConnection &bus, const QString &service, const QString &path,
                    const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, service, method);
    message.setArguments(arguments);
    return bus.call(message, QDBus::Block, CallTimeoutMs);
}

bool hasOwner(const QDBusConnection &bus, const QString &name)
{
    QDBusMessage message
            = QDBusMessage::createMethodCall(BusService, BusPath, BusService, u"NameHasOwner"_s);
    message << name;
    const QDBusMessage reply = bus.call(message, QDBus::Block, CallTimeoutMs);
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

class BusInhibitor
{
public:
    static BusInhibitor &instance()
    {
        // Never destroyed: exit must not wait for a thread stuck on a bus.
        static auto *inhibitor = new BusInhibitor;
        return *inhibitor;
    }

    void want(bool on, quint32 window, const std::function<void(const QString &)> &problem)
    {
        std::lock_guard lock(m_mutex);
        if (m_quitting)
            return;
        startWorker();
        m_wanted = on;
        m_window = window;
        m_problem = problem;
        m_wake.notify_all();
    }

    bool wait(int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return !m_started || m_applied == m_wanted; });
    }

    static void shutdown()
    {
        BusInhibitor &inhibitor = instance();
        std::unique_lock lock(inhibitor.m_mutex);
        inhibitor.m_quitting = true;
        inhibitor.m_wake.notify_all();
        inhibitor.m_done.wait_for(lock, ShutdownWait, [&] { return inhibitor.m_workerEnded; });
    }

private:
    void startWorker()
    {
        if (m_started)
            return;
        m_started = true;
        std::thread(&BusInhibitor::run, this).detach();
        // The toolkit's bus connections end with the application: the worker ends before.
        qAddPostRoutine(&BusInhibitor::shutdown);
    }

    // Everything below runs on the worker thread; it holds the mutex only to trade requests.
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quitting || m_applied != m_wanted; });
            if (m_quitting)
                break;
            const bool on = m_wanted;
            const quint32 window = m_window;
            const std::function<void(const QString &)> problem = m_problem;
            lock.unlock();
            QString why;
            if (on && !m_hold)
                why = take(window);
            else if (!on && m_hold)
                giveBack();
            if (!why.isEmpty() && problem)
                problem(why);
            lock.lock();
            m_applied = on;
            m_done.notify_all();
        }
        // A hold still taken goes with the connection when the process ends.
        m_workerEnded = true;
        m_done.notify_all();
    }

    QString take(quint32 window)
    {
        // Only a bus the session names: the library would otherwise launch a bus of its own.
        if (!SessionBusNamed())
            return u"no session bus"_s;
        const QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return u"no session bus ("_s + bus.lastError().message() + u')';
        const QString application = QCoreApplication::applicationName();
        if (hasOwner(bus, ScreenSaverService)) {
            QString error;
            for (const QLatin1StringView path : ScreenSaverPaths) {
                const QDBusMessage reply = callOn(bus, ScreenSaverService, path, u"Inhibit"_s,
                                                  {application, QString(ReasonText)});
                if (const std::optional<quint32> cookie = cookieOf(reply)) {
                    m_hold = Hold{ScreenSaverService, path, u"UnInhibit"_s, *cookie};
                    return {};
                }
                error = reply.errorMessage();
            }
            return ScreenSaverService + u" refused: "_s + error;
        }
        if (hasOwner(bus, GnomeService)) {
            const QDBusMessage reply
                    = callOn(bus, GnomeService, GnomePath, u"Inhibit"_s,
                             {application, window, QString(ReasonText), GnomeInhibitIdle});
            if (const std::optional<quint32> cookie = cookieOf(reply)) {
                m_hold = Hold{GnomeService, GnomePath, u"Uninhibit"_s, *cookie};
                return {};
            }
            return GnomeService + u" refused: "_s + reply.errorMessage();
        }
        return u"no screen-saver service on the session bus"_s;
    }

    void giveBack()
    {
        const Hold hold = *std::exchange(m_hold, std::nullopt);
        callOn(QDBusConnection::sessionBus(), hold.service, hold.path, hold.releaseMethod,
               {hold.cookie});
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_started = false;
    bool m_quitting = false;
    bool m_workerEnded = false;
    bool m_wanted = false;
    bool m_applied = false;
    quint32 m_window = 0;
    std::function<void(const QString &)> m_problem;
    // The worker's own.
    std::optional<Hold> m_hold;
};

} // namespace

void InhibitOnSessionBus(bool on, quint32 window,
                         const std::function<void(const QString &)> &problem)
{
    BusInhibitor::instance().want(on, window, problem);
}

bool WaitForSessionBus(int timeoutMs)
{
    return BusInhibitor::instance().wait(timeoutMs);
}
