#include "sessionbus.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// An address of no transport: the library refuses it at once and launches nothing.
constexpr char NoBus[] = "disabled:";

} // namespace

bool SessionBusNamed()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address.isEmpty())
        return address != NoBus;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

void KeepToNamedSessionBus()
{
    if (!SessionBusNamed())
        qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
}
