// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "tickwakeup.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace {

constexpr qint64 NanosecondsPerSecond = 1'000'000'000;

// A timerfd on CLOCK_BOOTTIME: it counts suspended time like the due times do, so a tick that
// fell due during a suspend arrives right at the resume, and it wakes the event loop to the
// nanosecond rather than the millisecond.
class TimerFdWakeup : public TickWakeup
{
public:
    TimerFdWakeup(int fd, QObject *owner, std::function<void()> fired)
        : m_fd(fd)
        , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, owner))
    {
        // The slot holds its own copy of fired: it may delete this wake-up while it runs.
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier,
                         [fd, fired = std::move(fired)] {
                             std::uint64_t expirations = 0;
                             // Non-blocking; only empties the counter so that the notifier
                             // goes quiet.
                             [[maybe_unused]] const ssize_t read
                                     = ::read(fd, &expirations, sizeof expirations);
                             fired();
                         });
    }

    ~TimerFdWakeup() override
    {
        delete m_notifier;
        ::close(m_fd);
    }

    TimerFdWakeup(const TimerFdWakeup &) = delete;
    TimerFdWakeup &operator=(const TimerFdWakeup &) = delete;

    void arm(qint64 delay) override
    {
        itimerspec spec{};
        if (delay > 0) {
            spec.it_value.tv_sec = static_cast<time_t>(delay / NanosecondsPerSecond);
            spec.it_value.tv_nsec = static_cast<long>(delay % NanosecondsPerSecond);
        }
        timerfd_settime(m_fd, 0, &spec, nullptr);
    }

private:
    int m_fd;
    QSocketNotifier *m_notifier;
};

} // namespace

std::unique_ptr<TickWakeup> TickWakeup::create(QObject *owner, std::function<void()> fired)
{
    const int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<TimerFdWakeup>(fd, owner, std::move(fired));
}

qint64 TickWakeup::now()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<qint64>(now.tv_sec) * NanosecondsPerSecond + now.tv_nsec;
}
