#include "screenfollower.h"

#include "form1layout.h"

#include <QGuiApplication>
#include <QWidget>

ScreenFollower::ScreenFollower(QWidget *window)
    : m_window(window)
{
    // A changed screen is laid out again once the toolkit has finished telling of it.
    m_relayoutTimer.setSingleShot(true);
    m_relayoutTimer.setInterval(0);
    connect(&m_relayoutTimer, &QTimer::timeout, this, [this] {
        follow();
        Q_EMIT changed();
    });
    const auto screensChanged = [this] {
        follow();
        m_relayoutTimer.start();
    };
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);
    connect(qApp, &QGuiApplication::screenAdded, this, screensChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, screensChanged);
    follow();
}

QScreen *ScreenFollower::coveredScreen() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen : m_window->screen();
}

ScreenFollower::Placement ScreenFollower::place()
{
    Placement placement;
    placement.screen = coveredScreen();
    if (placement.screen != nullptr)
        placement.geometry = placement.screen->geometry();
    m_scale = TimeLayoutScale(QSizeF(placement.geometry.size()));
    placement.scale = m_scale;
    return placement;
}

void ScreenFollower::follow()
{
    QScreen *screen = coveredScreen();
    if (screen == m_followed)
        return;
    disconnect(m_geometryConnection);
    m_followed = screen;
    if (screen != nullptr)
        m_geometryConnection = connect(screen, &QScreen::geometryChanged, &m_relayoutTimer,
                                       qOverload<>(&QTimer::start));
}
