// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// An assistive tool's view of the desktop, over the accessibility bus that the session bus
// names (org.a11y.Bus), as a screen reader reads it.
//   atspiprobe tree     every object of every application, one line each: ROLE<TAB>NAME
//   atspiprobe events   registers for property and state changes and prints "ready", then one
//                       line per event: name-change<TAB>SENDER<TAB>PATH for a change of name,
//                       event<TAB>MEMBER<TAB>DETAIL for any other, until stopped
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Asks the session bus for the address of the accessibility bus, opens a second connection there,
// and then either walks the object tree or listens for events. The walk starts at the registry's
// root and goes down by blocking calls, fetching role, name and children separately for each
// object. Listening sets up the signal handlers first, then registers each event class, and only
// then enters the event loop. Failures to reach the bus or to register end the program with a
// message, while a failed call on a single object only leaves its text or child list empty.
constexpr char16_t Accessible[] = u"org.a11y.atspi.Accessible";
constexpr char16_t RegistryService[] = u"org.a11y.atspi.Registry";
constexpr char16_t RootPath[] = u"/org/a11y/atspi/accessible/root";
// The tree is walked this deep at most, so that a loop in it ends.
constexpr int MostDepth = 30;

// Flushed at each line because stdout into a pipe is block-buffered, and a script waiting for a
// line would otherwise not see it in time.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// An object path is unique only within the service that owns it, so both are needed to address an
// object.
struct Reference
{
    QString service;
    QDBusObjectPath path;
};

// A failed or empty reply gives an empty list, so walk() treats that object as a leaf and goes on
// with its siblings.
QList<Reference> childrenOf(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path.path(), QString::fromUtf16(Accessible), u"GetChildren"_s);
    const QDBusMessage reply = bus.call(call);
    QList<Reference> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return children;
    // The array of structures arrives still marshalled and is unpacked by hand, service before
    // path as on the wire. It must stay const: the const overloads of beginStructure() and its kin
    // read, the others write.
    const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Reference child;
        argument.beginStructure();
        argument >> child.service >> child.path;
        argument.endStructure();
        children.append(child);
    }
    argument.endArray();
    return children;
}

QString nameOf(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path.path(), u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << QString::fromUtf16(Accessible) << u"Name"_s;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened before the string
    // can be read.
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

QString roleOf(QDBusConnection &bus, const Reference &node)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
            node.service, node.path.path(), QString::fromUtf16(Accessible), u"GetRoleName"_s);
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().toString();
}

void walk(QDBusConnection &bus, const Reference &node, int depth)
{
    // The root's children are printed at depth 0, so with a limit of 30 the call at depth 30 still
    // prints and the one at 31 returns.
    if (depth > MostDepth)
        return;
    for (const Reference &child : childrenOf(bus, node)) {
        // Printed before descending, so a parent's line precedes those of its descendants; the
        // starting node itself gets no line.
        say(roleOf(bus, child) + u'\t' + nameOf(bus, child));
        walk(bus, child, depth + 1);
    }
}

class Listener : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // Taking the whole message lets one slot serve both signals and gives it the sender and path
    // as well as the arguments.
    void objectEvent(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        // For example, a StateChanged whose first argument is "focused" prints "event",
        // "StateChanged" and "focused", separated by tabs.
        const QString detail = arguments.isEmpty() ? QString() : arguments.first().toString();
        if (message.member() == u"PropertyChange" && detail == u"accessible-name")
            say(u"name-change\t"_s + message.service() + u'\t' + message.path());
        else
            say(u"event\t"_s + message.member() + u'\t' + detail);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The program's own name counts as an argument, so two means exactly one mode word.
    if (arguments.size() != 2 || (arguments[1] != u"tree" && arguments[1] != u"events")) {
        std::fprintf(stderr, "usage: atspiprobe tree|events\n");
        return 2;
    }
    QDBusInterface launcher(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s,
                            QDBusConnection::sessionBus());
    const QDBusReply<QString> address = launcher.call(u"GetAddress"_s);
    // Also invalid when the reply holds something other than a string.
    if (!address.isValid()) {
        std::fprintf(stderr, "no accessibility bus: %s\n", qPrintable(address.error().message()));
        return 1;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), u"a11y"_s);
    if (!bus.isConnected()) {
        std::fprintf(stderr, "cannot connect to %s\n", qPrintable(address.value()));
        return 1;
    }
    if (arguments[1] == u"tree") {
        walk(bus,
             {QString::fromUtf16(RegistryService), QDBusObjectPath(QString::fromUtf16(RootPath))},
             0);
        // No event loop is needed here, as every call in the walk blocks until its reply.
        return 0;
    }
    Listener listener;
    // The empty service and path match signals from any sender and any object.
    for (const QString &member : {u"PropertyChange"_s, u"StateChanged"_s})
        bus.connect(QString(), QString(), u"org.a11y.atspi.Event.Object"_s, member, &listener,
                    SLOT(objectEvent(QDBusMessage)));
    // Applications send only the events some tool has asked the registry for.
    for (const QString &event : {u"object:property-change"_s, u"object:state-changed"_s}) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
                QString::fromUtf16(RegistryService), u"/org/a11y/atspi/registry"_s,
                u"org.a11y.atspi.Registry"_s, u"RegisterEvent"_s);
        registration << event;
        const QDBusMessage registered = bus.call(registration);
        if (registered.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "cannot register: %s\n", qPrintable(registered.errorMessage()));
            return 1;
        }
    }
    // Told only once both handlers and both registrations are in place, so a script may start
    // causing events after it.
    say(u"ready"_s);
    return QCoreApplication::exec();
}

#include "atspiprobe.moc"
