#pragma once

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
