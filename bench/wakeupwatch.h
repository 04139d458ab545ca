// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <ticktimer.h>

#include <QEvent>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// Notes when the timer's wake-up is taken from the event loop, before any tick work.
class WakeUpWatch : public QObject
{
public:
    qint64 last = 0;

    // Watches the timer's socket notifier, or its fallback timer where it has none.
    void watch(TickTimer *timer)
    {
        QObject *source = timer->findChild<QSocketNotifier *>();
        if (source == nullptr)
            source = timer->findChild<QTimer *>();
        if (source != nullptr)
            source->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::Timer)
            last = TickTimer::bootTime();
        return QObject::eventFilter(watched, event);
    }
};
