// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "pointerhider.h"

#include <QEvent>
#include <QWidget>

#include <utility>

// A single-shot timer measures stillness: pointer events filtered from the window and its children
// restart it, and its timeout blanks the window's cursor if the callback agrees. Nothing is
// filtered until setEnabled(true).
PointerHider::PointerHider(QWidget *window, std::function<bool()> may, int stillMs)
    : QObject(window)
    , m_window(window)
    , m_may(std::move(may))
{
    m_still.setSingleShot(true);
    m_still.setInterval(stillMs);
    connect(&m_still, &QTimer::timeout, this, &PointerHider::hideIfAllowed);
}

void PointerHider::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled) {
        // The window's moves come without a button held too, its children's as well.
        m_window->setMouseTracking(true);
        m_window->installEventFilter(this);
        // Covers the children that exist now, at any depth; one created later is not picked up
        // here.
        for (QWidget *child : m_window->findChildren<QWidget *>())
            child->installEventFilter(this);
        m_still.start();
    } else {
        m_window->removeEventFilter(this);
        for (QWidget *child : m_window->findChildren<QWidget *>())
            child->removeEventFilter(this);
        m_still.stop();
        show();
    }
}

bool PointerHider::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Enter:
        show();
        // Restarts a running countdown: with 3000 ms, a move 2900 ms in puts hiding off to 5900
        // ms.
        m_still.start();
        break;
    default:
        break;
    }
    // The event still goes on to its widget.
    return false;
}

void PointerHider::show()
{
    // Keeps unsetCursor() from dropping a cursor that was not blanked here.
    if (!m_hidden)
        return;
    m_hidden = false;
    m_window->unsetCursor();
}

void PointerHider::hideIfAllowed()
{
    if (!m_enabled)
        return;
    // Asked again after the next still spell.
    if (!m_may()) {
        // The timer is single-shot, so a refusal must rearm it or a still pointer would stay
        // visible.
        m_still.start();
        return;
    }
    m_hidden = true;
    m_window->setCursor(Qt::BlankCursor);
}
