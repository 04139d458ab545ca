// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "sessionplatform.h"

#include "xdisplay.h"

#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView XcbPlatform = "xcb";
constexpr QByteArrayView WaylandPlatform = "wayland";
// XWayland names its outputs so; the toolkit's xcb screens carry the output names.
constexpr QLatin1StringView XWaylandOutputPrefix("XWAYLAND");

bool onXWayland()
{
    if (QGuiApplication::platformName() != QLatin1StringView(XcbPlatform))
        return false;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->name().startsWith(XWaylandOutputPrefix);
}

} // namespace

SessionEnvironment SessionEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("DISPLAY")};
}

PlatformChoice ChoosePlatform(const SessionEnvironment &environment,
                              const std::function<QString()> &displayProblem)
{
    // Under Wayland an X server that answers is XWayland, where staying on top and the taskbar
    // are X11 requests; without one, the program runs natively.
    if (environment.platform.isEmpty() && !environment.waylandDisplay.isEmpty()) {
        if (!environment.display.isEmpty() && displayProblem().isEmpty())
            return {XcbPlatform.toByteArray(), {}};
        return {WaylandPlatform.toByteArray(), {}};
    }
    // Where only the xcb plugin would be tried, a display that does not open is said in one
    // line, before the toolkit aborts with advice to reinstall.
    if (XcbIsTheOnlyPlatform(environment.platform, environment.sessionType))
        return {{}, displayProblem()};
    return {};
}

QString SetUpSessionPlatform()
{
    const PlatformChoice choice = ChoosePlatform(SessionEnvironment::current(), XDisplayProblem);
    if (!choice.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", choice.platform);
    return choice.problem;
}

bool CompositorPlacesWindows()
{
    return QGuiApplication::platformName() == QLatin1StringView(WaylandPlatform) || onXWayland();
}

QString WindowSystemNote()
{
    if (QGuiApplication::platformName() != QLatin1StringView(WaylandPlatform))
        return {};
    return u"on Wayland the compositor decides whether the window stays on top"_s;
}
