// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>

// The session bus the program talks to is only one the session names: DBUS_SESSION_BUS_ADDRESS,
// or the bus socket in XDG_RUNTIME_DIR. Where there is neither, the D-Bus library launches a bus
// of its own at the first connection, forking a helper from whichever thread asked.

// True where the session names a bus.
bool SessionBusNamed();

// Where the session names no bus, makes every D-Bus connection of the process fail at once
// instead. Call at start-up, before any thread runs: SDL asks for the session bus as the sound
// starts, on the sound thread, and a fork beside running threads (the sanitizers' allocator
// locks) was seen to leave the helper hung, and the sound thread waiting on it for good.
void KeepToNamedSessionBus();

// Where the named bus takes a connection but does not answer a greeting within a moment (a
// stopped daemon, a socket nobody serves), makes every D-Bus connection of the process fail at
// once as for no bus, and returns true. Call before the application object exists: the
// toolkit's accessibility bridge connects on the GUI thread at the first show, and would wait
// there for as long as the bus hangs.
bool LeaveSilentSessionBus();

// One place a D-Bus address names, for a client to connect to: a Unix socket by file path or
// by abstract name. Other transports are not probed.
struct BusSocket
{
    QByteArray name;
    bool abstract = false;
    bool probed = true;

    bool operator==(const BusSocket &) const = default;
};

// The places of an address (entries split by ';', values %-escaped), in the library's order.
QList<BusSocket> BusSockets(const QByteArray &address);

enum class BusAnswer {
    // The bus greeted back.
    Answers,
    // A socket took the connection and stayed silent until the deadline.
    Silent,
    // No socket took it: the library fails at once too.
    Unreachable,
    // The address reaches the bus some other way, which is not probed.
    NotProbed,
};

// Connects to each place in turn as the library would, and at the first that takes the
// connection authenticates and says Hello, waiting no longer than within for the answers.
BusAnswer ProbeSessionBus(const QList<BusSocket> &sockets, std::chrono::milliseconds within);
