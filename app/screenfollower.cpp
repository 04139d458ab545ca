// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screenfollower.h"

#include "form1layout.h"

#include <QGuiApplication>
#include <QWidget>

using namespace Qt::StringLiterals;

// Keeps track of the screen a window covers, the chosen one or else the primary. A change in the
// set of screens runs follow() at once, which moves the geometry watch, and starts a zero-length
// timer; a geometry change starts the same timer, so a burst of changes ends in one changed(). The
// window answers by calling place() or placeWindow(), which store the scale that scale() returns.
// setChoice() emits nothing itself.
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

void ScreenFollower::setChoice(const QString &choice)
{
    if (choice == m_choice)
        return;
    m_choice = choice;
    // A new choice gets a warning of its own, even if the last one was absent too.
    m_absenceSaid = false;
    follow();
}

QScreen *ScreenFollower::findScreen(const QString &choice)
{
    if (choice.isEmpty())
        return nullptr;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A name first: a monitor may be called by digits.
    for (QScreen *screen : screens)
        if (screen->name() == choice)
            return screen;
    bool isNumber = false;
    // Counts from zero, so "1" is the second screen. Text that is no number, a negative index or
    // one past the end gives null.
    const qsizetype index = choice.toLongLong(&isNumber);
    if (isNumber && index >= 0 && index < screens.size())
        return screens[index];
    return nullptr;
}

QString ScreenFollower::screenList()
{
    QString text;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect g = screens[i]->geometry();
        text += QString::number(i) + u' ' + screens[i]->name() + u' ' + QString::number(g.width())
                + u'x' + QString::number(g.height()) + u'+' + QString::number(g.x()) + u'+'
                + QString::number(g.y());
        if (screens[i] == QGuiApplication::primaryScreen())
            text += u" primary"_s;
        text += u'\n';
    }
    return text;
}

QScreen *ScreenFollower::coveredScreen() const
{
    if (QScreen *chosen = findScreen(m_choice))
        return chosen;
    QScreen *screen = QGuiApplication::primaryScreen();
    // May still be null, which place() and follow() both allow for.
    return screen != nullptr ? screen : m_window->screen();
}

ScreenFollower::Placement ScreenFollower::place()
{
    Placement placement;
    placement.screen = coveredScreen();
    if (placement.screen != nullptr)
        placement.geometry = placement.screen->geometry();
    // With no screen the geometry is empty, and the scale is worked out from that empty size.
    m_scale = TimeLayoutScale(QSizeF(placement.geometry.size()));
    placement.scale = m_scale;
    return placement;
}

double ScreenFollower::placeWindow(const QSize &inside)
{
    m_scale = TimeLayoutScale(QSizeF(inside));
    return m_scale;
}

void ScreenFollower::sayAbsence()
{
    const bool absent = !m_choice.isEmpty() && findScreen(m_choice) == nullptr;
    if (absent && !m_absenceSaid)
        qWarning("the screen \"%s\" is not there; using the primary screen until it comes",
                 qPrintable(m_choice));
    // Cleared when the screen is back, so that losing it again is said again.
    m_absenceSaid = absent;
}

void ScreenFollower::follow()
{
    sayAbsence();
    QScreen *screen = coveredScreen();
    // The watch on an unchanged screen stays, so repeated calls do not add connections.
    if (screen == m_followed)
        return;
    // Otherwise the screen left behind would go on starting the relayout timer.
    disconnect(m_geometryConnection);
    m_followed = screen;
    if (screen != nullptr)
        m_geometryConnection = connect(screen, &QScreen::geometryChanged, &m_relayoutTimer,
                                       qOverload<>(&QTimer::start));
}
