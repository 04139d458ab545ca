// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Which of the toolkit's window-system plugins the program starts on. In a Wayland session the
// compositor, not the client, decides stacking and the taskbar; through XWayland those are
// still X11 requests, so the program goes there where it can, and runs natively where not.

// The variables the choice reads, as the environment has them (empty where unset).
struct SessionEnvironment
{
    QByteArray platform;       // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray display;        // DISPLAY

    static SessionEnvironment current();
};

struct PlatformChoice
{
    // The plugin to ask the toolkit for; empty leaves QT_QPA_PLATFORM as it is.
    QByteArray platform;
    // Where not empty the program cannot start: what to say, in one line.
    QString problem;

    bool operator==(const PlatformChoice &) const = default;
};

// displayProblem opens $DISPLAY and says what went wrong, empty where it opens; it is called
// only where the choice depends on it. A platform the user set is kept, whatever it is.
PlatformChoice ChoosePlatform(const SessionEnvironment &environment,
                              const std::function<QString()> &displayProblem);

// Chooses for this process and sets QT_QPA_PLATFORM; call before the toolkit starts. Returns
// the problem, empty where the program can go on.
QString SetUpSessionPlatform();

// Whether the window system places top-level windows itself, so that full screen is the way
// to cover the screen: the Wayland plugin, and X11 through XWayland. Needs the toolkit running.
bool CompositorPlacesWindows();

// What the program says once about the window system it runs on, or empty. Needs the toolkit.
QString WindowSystemNote();
