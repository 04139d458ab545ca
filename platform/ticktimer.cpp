#include "ticktimer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr qint64 NanosecondsPerMillisecond = 1'000'000;
constexpr qint64 NanosecondsPerSecond = 1'000'000'000;

} // namespace

// The wake-up comes from a timerfd on CLOCK_BOOTTIME: it counts suspended time like the due
// times do, so a tick that fell due during a suspend arrives right at the resume, and it wakes
// the event loop to the nanosecond rather than the millisecond. A QTimer stands in where the
// kernel has no such timer.
class TickTimer::Private
{
public:
    int fd = -1;
    QSocketNotifier *notifier = nullptr;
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
    d->fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (d->fd >= 0) {
        d->notifier = new QSocketNotifier(d->fd, QSocketNotifier::Read, this);
        connect(d->notifier, &QSocketNotifier::activated, this, &TickTimer::deliverDueTicks);
    } else {
        d->fallback = new QTimer(this);
        d->fallback->setSingleShot(true);
        d->fallback->setTimerType(Qt::PreciseTimer);
        connect(d->fallback, &QTimer::timeout, this, &TickTimer::deliverDueTicks);
    }
}

TickTimer::~TickTimer()
{
    delete d->notifier;
    if (d->fd >= 0)
        ::close(d->fd);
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
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<qint64>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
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
        // At least a nanosecond: a zero it_value would disarm the timerfd.
        delay = std::max<qint64>(due - now(), 1);
    }
    if (d->fd >= 0) {
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(delay / NanosecondsPerSecond);
        spec.it_value.tv_nsec = static_cast<long>(delay % NanosecondsPerSecond);
        timerfd_settime(d->fd, 0, &spec, nullptr);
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
    if (d->fd >= 0) {
        std::uint64_t expirations = 0;
        // Non-blocking; only empties the counter so that the notifier goes quiet.
        [[maybe_unused]] const ssize_t read = ::read(d->fd, &expirations, sizeof expirations);
    }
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
