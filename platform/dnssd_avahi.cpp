// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// DNS-SD through Avahi's D-Bus interface on the system bus: no library of its own.
#include "dnssd.h"

#include "programlog.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QList>

using namespace Qt::StringLiterals;

namespace {

// Talks to the Avahi daemon over the system bus by building method-call messages by hand. A
// publication is a chain of asynchronous calls, EntryGroupNew, AddService and Commit, where each
// reply handler sends the next call, so a failed step ends the chain. A browser subscribes to
// ItemNew signals first, then makes one blocking call to create the daemon's browser object; each
// matching item is resolved asynchronously and comes out as found(). Both classes keep the path of
// their daemon object and free it in the destructor.
const QString Service = u"org.freedesktop.Avahi"_s;
const QString ServerInterface = u"org.freedesktop.Avahi.Server"_s;
const QString GroupInterface = u"org.freedesktop.Avahi.EntryGroup"_s;
const QString BrowserInterface = u"org.freedesktop.Avahi.ServiceBrowser"_s;
// Any interface; IPv4 (the controller's URLs are IPv4 or names).
constexpr int AnyInterface = -1;
constexpr int Inet = 0;
constexpr int AnyProtocol = -1;
// How long a call to the daemon may take before it counts as unanswered.
constexpr int CallTimeoutMs = 2000;

// Only builds the message; the caller decides whether to send it asynchronously or to block on it.
QDBusMessage serverCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, u"/"_s, ServerInterface, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

DnsSdPublication::DnsSdPublication(const QString &name, quint16 port, QObject *parent)
    : QObject(parent)
{
    // The TXT record's type, aay.
    qDBusRegisterMetaType<QList<QByteArray>>();
    // Each step waits for the one before without blocking the window: a system bus that hangs
    // must not stop the count.
    then(QDBusConnection::systemBus().asyncCall(serverCall(u"EntryGroupNew"_s, {}), CallTimeoutMs),
         [this, name, port](const QDBusMessage &group) {
             // No daemon: nothing to say on every start of a controller where none is wanted.
             if (group.type() != QDBusMessage::ReplyMessage || group.arguments().isEmpty())
                 return;
             const QString path
                     = qdbus_cast<QDBusObjectPath>(group.arguments().constFirst()).path();
             // Kept before the service is added, so that the destructor frees the group even where
             // a later step is refused or still unanswered.
             m_group = path;
             QDBusMessage add = QDBusMessage::createMethodCall(Service, path, GroupInterface,
                                                               u"AddService"_s);
             // The D-Bus signature follows from the C++ type of each value: 0u travels as
             // unsigned, port as a 16-bit number. A plain 0 or an int port would change the
             // signature, and the call would no longer match the daemon's method.
             add.setArguments({AnyInterface, AnyProtocol, 0u, name,
                               QString::fromLatin1(DnsSdServiceType), QString(), QString(),
                               QVariant::fromValue(port),
                               QVariant::fromValue(QList<QByteArray>{"protocol=1"})});
             then(QDBusConnection::systemBus().asyncCall(add, CallTimeoutMs),
                  [this, path](const QDBusMessage &added) {
                      if (refused(added))
                          return;
                      then(QDBusConnection::systemBus().asyncCall(
                                   QDBusMessage::createMethodCall(Service, path, GroupInterface,
                                                                  u"Commit"_s),
                                   CallTimeoutMs),
                           [this](const QDBusMessage &committed) {
                               // The only place the flag is set: published() stays false while the
                               // group exists but its commit is unanswered.
                               if (!refused(committed))
                                   m_published = true;
                           });
                  });
         });
}

// The watcher is a child of this object and the handler has it as context, so destroying the
// publication ends the chain and no handler runs on a dead object.
void DnsSdPublication::then(const QDBusPendingCall &call,
                            std::function<void(const QDBusMessage &)> next)
{
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [next = std::move(next)](QDBusPendingCallWatcher *finished) {
                // Deleted later because the watcher is still emitting its signal here; its reply
                // stays readable below.
                finished->deleteLater();
                next(finished->reply());
            });
}

// A call that times out also arrives as an error message, so silence past CallTimeoutMs is
// reported like a refusal.
bool DnsSdPublication::refused(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    qCWarning(lcTidewell, "not published on the local network: %s",
              qPrintable(reply.errorMessage()));
    return true;
}

// The path is empty until EntryGroupNew has been answered. NoBlock sends the request without
// waiting for a reply, so a hung bus does not hold up destruction.
DnsSdPublication::~DnsSdPublication()
{
    if (!m_group.isEmpty())
        QDBusConnection::systemBus().call(
                QDBusMessage::createMethodCall(Service, m_group, GroupInterface, u"Free"_s),
                QDBus::NoBlock);
}

DnsSdBrowser::DnsSdBrowser(QObject *parent)
    : QObject(parent)
{}

DnsSdBrowser::~DnsSdBrowser()
{
    if (!m_browser.isEmpty())
        QDBusConnection::systemBus().call(
                QDBusMessage::createMethodCall(Service, m_browser, BrowserInterface, u"Free"_s),
                QDBus::NoBlock);
}

// Blocks the caller for up to CallTimeoutMs, unlike the publication, because the result is
// returned directly.
bool DnsSdBrowser::start()
{
    // The slot is looked up by its signature text at run time, so a change to itemNew's parameters
    // must be repeated in the SLOT string; the compiler does not notice a mismatch.
    QDBusConnection bus = QDBusConnection::systemBus();
    // Listening before the browser exists: it may say what it found before its path is known.
    bus.connect(Service, QString(), BrowserInterface, u"ItemNew"_s, this,
                SLOT(itemNew(int, int, QString, QString, QString, uint)));
    const QDBusReply<QDBusObjectPath> browser = bus.call(
            serverCall(u"ServiceBrowserNew"_s,
                       {AnyInterface, Inet, QString::fromLatin1(DnsSdServiceType), QString(), 0u}),
            QDBus::Block, CallTimeoutMs);
    if (!browser.isValid()) {
        qCWarning(lcTidewell, "cannot look for controllers: no mDNS daemon (%s)",
                  qPrintable(browser.error().message()));
        return false;
    }
    m_browser = browser.value().path();
    return true;
}

// Runs once per announced item, so a service seen on two interfaces is resolved twice and may be
// reported twice. Interface and protocol go back to the daemon as received, to resolve the item
// where it was seen.
void DnsSdBrowser::itemNew(int interface, int protocol, const QString &name, const QString &type,
                           const QString &domain, uint flags)
{
    Q_UNUSED(flags);
    if (type != QLatin1String(DnsSdServiceType))
        return;
    auto *watcher = new QDBusPendingCallWatcher(
            QDBusConnection::systemBus().asyncCall(serverCall(
                    u"ResolveService"_s, {interface, protocol, name, type, domain, Inet, 0u})),
            this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher *call) {
                call->deleteLater();
                const QDBusMessage reply = call->reply();
                // Index 8, the port, is the last one read, hence at least 9 values; an error or a
                // shorter reply drops the item silently.
                const QVariantList values = reply.arguments();
                // interface, protocol, name, type, domain, host, aprotocol, address, port, ...
                if (reply.type() != QDBusMessage::ReplyMessage || values.size() < 9)
                    return;
                Q_EMIT found(values.at(2).toString(), values.at(7).toString(),
                             quint16(values.at(8).toUInt()));
            });
}
