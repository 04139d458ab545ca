// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "wheelhook.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

WheelHook::WheelHook(QWidget *window)
    : QObject(window)
    , m_window(window)
{}

WheelHook::~WheelHook()
{
    remove();
}

void WheelHook::install()
{
    if (m_installed)
        return;
    // On the application, so that it sees the event at the child under the pointer, before any
    // child can act on it, and also at children created later.
    qApp->installEventFilter(this);
    m_installed = true;
}

void WheelHook::remove()
{
    if (!m_installed)
        return;
    qApp->removeEventFilter(this);
    m_installed = false;
}

int WheelHook::verticalDistance(const QWheelEvent &event)
{
    const QPoint delta = event.angleDelta().isNull() ? event.pixelDelta() : event.angleDelta();
    if (delta.y() == 0 && event.modifiers().testFlag(Qt::AltModifier))
        return delta.x();
    return delta.y();
}

bool WheelHook::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the program passes here: one comparison for all but the wheel.
    if (event->type() != QEvent::Wheel)
        return false;
    // Popups such as a box's context menu are windows of their own.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_window)
        return false;
    const int distance = verticalDistance(*static_cast<QWheelEvent *>(event));
    if (distance == 0)
        return false;
    event->accept();
    if (distance < 0)
        Q_EMIT turnedDown();
    else
        Q_EMIT turnedUp();
    return true;
}
