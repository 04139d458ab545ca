#pragma once

#include <ticktimer.h>

#include <QEvent>
#include <QObject>

// Notes when the timer's wake-up is taken from the event loop, before any tick work: installed
// on the tick timer's socket notifier (or its fallback timer).
class WakeUpWatch : public QObject
{
public:
    qint64 last = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::SockAct || event->type() == QEvent::Timer)
            last = TickTimer::bootTime();
        return QObject::eventFilter(watched, event);
    }
};
