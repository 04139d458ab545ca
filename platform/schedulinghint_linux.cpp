// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "schedulinghint.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The kernel's struct sched_attr (first version); the C library declares no wrapper for it.
struct SchedAttr
{
    std::uint32_t size;
    std::uint32_t sched_policy;
    std::uint64_t sched_flags;
    std::int32_t sched_nice;
    std::uint32_t sched_priority;
    std::uint64_t sched_runtime;
    std::uint64_t sched_deadline;
    std::uint64_t sched_period;
};

// Children and threads made later start from the default again (linux/sched.h).
constexpr std::uint64_t ResetOnFork = 0x01;

bool readAttr(SchedAttr &attr)
{
    attr = SchedAttr{};
    return syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) == 0;
}

// 0 asks for the default slice.
bool setSlice(qint64 slice)
{
    SchedAttr attr;
    if (!readAttr(attr) || attr.sched_policy != SCHED_OTHER)
        return false;
    // The nice value read back is set again as it was.
    attr.size = sizeof attr;
    attr.sched_flags = ResetOnFork;
    attr.sched_runtime = static_cast<std::uint64_t>(slice);
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

} // namespace

// On a fair policy, sched_runtime is the thread's slice (Linux 6.12 and later, no privileges
// needed): the earliest-deadline-first scheduler lets a thread run until its slice is used up
// before it gives the core to another thread of the same weight. Older kernels ignore the
// field.
bool SchedulingHint::applyToCurrentThread()
{
    return setSlice(TickSliceNs);
}

void SchedulingHint::dropFromCurrentThread()
{
    setSlice(0);
}

qint64 SchedulingHint::currentSlice()
{
    SchedAttr attr;
    if (!readAttr(attr) || attr.sched_policy != SCHED_OTHER)
        return 0;
    return static_cast<qint64>(attr.sched_runtime);
}
