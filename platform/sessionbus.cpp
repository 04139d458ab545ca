// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionbus.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// An address of no transport: the library refuses it at once and launches nothing.
constexpr char NoBus[] = "disabled:";

// A live bus answers in a few milliseconds, also on a loaded machine.
constexpr std::chrono::milliseconds ProbeTime{500};

constexpr int HexBase = 16;

QByteArray unescaped(QByteArrayView value)
{
    QByteArray out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The two characters after the % must exist: "a%20b" becomes "a b", while the % of a
        // trailing "%2" is copied as it stands.
        if (value[i] == '%' && i + 2 < value.size()) {
            bool ok = false;
            const int byte = value.sliced(i + 1, 2).toInt(&ok, HexBase);
            if (ok) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

} // namespace

bool SessionBusNamed()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // A set variable decides alone, without a look at the runtime directory. NoBus counts as no
    // bus, so once it is set a later LeaveSilentSessionBus returns false without probing.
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

QList<BusSocket> BusSockets(const QByteArray &address)
{
    QList<BusSocket> sockets;
    for (const QByteArray &entry : address.split(';')) {
        // A trailing or doubled ';' leaves an empty entry, which names no place.
        if (entry.isEmpty())
            continue;
        const qsizetype colon = entry.indexOf(':');
        const QByteArrayView transport = QByteArrayView(entry).first(colon < 0 ? 0 : colon);
        // Overrides the struct's default of probed = true. An entry of another transport, or a
        // unix one without a path or abstract name, stays unprobed but keeps its place in the
        // list, and ProbeSessionBus stops there with NotProbed.
        BusSocket socket{{}, false, false};
        if (colon > 0 && transport == "unix") {
            for (const QByteArray &pair : entry.mid(colon + 1).split(',')) {
                const qsizetype equals = pair.indexOf('=');
                if (equals < 0)
                    continue;
                const QByteArrayView key = QByteArrayView(pair).first(equals);
                if (key == "path" || key == "abstract") {
                    // Unescaped only after the splits, so an escaped comma (%2C) stays part of the
                    // name.
                    socket.name = unescaped(QByteArrayView(pair).sliced(equals + 1));
                    socket.abstract = key == "abstract";
                    socket.probed = !socket.name.isEmpty();
                }
            }
        }
        sockets.append(socket);
    }
    return sockets;
}

bool LeaveSilentSessionBus()
{
    if (!SessionBusNamed())
        return false;
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Empty for an unset variable, as the split's one empty entry is skipped.
    QList<BusSocket> sockets = BusSockets(address);
    // Named by the runtime directory's socket alone, as the library reads it.
    if (address.isEmpty())
        sockets.append({QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR")) + "/bus"});
    // Unreachable and NotProbed leave the address alone too; only silence would make a caller
    // wait.
    if (ProbeSessionBus(sockets, ProbeTime) != BusAnswer::Silent)
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", NoBus);
    return true;
}
