// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "ticktimer.h"

#include "schedulinghint.h"
#include "tickwakeup.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

constexpr qint64 NanosecondsPerMillisecond = 1'000'000;

} // namespace

// The wake-up is the system's own where it has one (TickWakeup); a QTimer stands in elsewhere.
class TickTimer::Private
{
public:
    std::unique_ptr<TickWakeup> wakeup;
    QTimer *fallback = nullptr;
    qint64 start = 0;
    qint64 delivered = 0;
    // Bumped by every start and stop, so that after a slot that restarts or stops the timer
    // the delivery leaves the wake-up as the slot set it.
    quint64 generation = 0;
};

TickTimer::TickTimer(QObject *parent)
    : QObject(parent)
    , d(new Private)
{
    // The ticks wake this thread: on a busy machine its tick should reach the screen in one
    // go.
    SchedulingHint::applyToCurrentThread();
    d->wakeup = TickWakeup::create(this, [this] { deliverDueTicks(); });
    if (!d->wakeup) {
        d->fallback = new QTimer(this);
        d->fallback->setSingleShot(true);
        d->fallback->setTimerType(Qt::PreciseTimer);
        connect(d->fallback, &QTimer::timeout, this, &TickTimer::deliverDueTicks);
    }
}

TickTimer::~TickTimer()
{
    delete d;
}

void TickTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_intervalMs)
        return;
    m_intervalMs = milliseconds;
    if (m_enabled)
        restart();
}

void TickTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

qint64 TickTimer::startTime() const
{
    return d->start;
}

qint64 TickTimer::bootTime()
{
    return TickWakeup::now();
}

qint64 TickTimer::now() const
{
    return bootTime();
}

void TickTimer::restart()
{
    ++d->generation;
    if (m_enabled) {
        d->start = now();
        d->delivered = 0;
    }
    arm();
}

// Sets the wake-up for the next tick not yet delivered, or clears it while no tick is wanted.
void TickTimer::arm()
{
    qint64 delay = 0;
    if (m_enabled && m_intervalMs > 0) {
        const qint64 due = d->start + (d->delivered + 1) * m_intervalMs * NanosecondsPerMillisecond;
        // At least a nanosecond: zero clears the wake-up.
        delay = std::max<qint64>(due - now(), 1);
    }
    if (d->wakeup) {
        d->wakeup->arm(delay);
    } else if (delay == 0) {
        d->fallback->stop();
    } else {
        // Rounded up: a QTimer never fires before its time, so neither does the tick.
        const qint64 ms = (delay + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond;
        d->fallback->start(std::chrono::milliseconds(ms));
    }
}

void TickTimer::deliverDueTicks()
{
    if (!m_enabled || m_intervalMs <= 0)
        return;

    const qint64 intervalNs = m_intervalMs * NanosecondsPerMillisecond;
    const qint64 due = std::max<qint64>((now() - d->start) / intervalNs, 0);
    const qint64 owed = due - d->delivered;
    if (owed > 0) {
        // Every owed tick in one go: after a long stall or a suspend the count is right at once
        // and the window repaints once, instead of once for every tick.
        d->delivered = due;
        const quint64 generation = d->generation;
        QPointer<TickTimer> alive(this);
        Q_EMIT timeout(owed);
        if (!alive || d->generation != generation)
            return;
    }
    arm();
}
