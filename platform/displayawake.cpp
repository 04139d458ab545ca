// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "displayawake.h"

#include "displayawakemechanisms.h"
#include "programlog.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// How long a process about to end waits for the bus to give the hold back.
constexpr int FinishWaitMs = 500;

struct Wanted
{
    bool on = false;
    bool applied = false;
    bool posted = false;
    quint32 window = 0;
};

Wanted &wanted()
{
    static Wanted state;
    return state;
}

// Each mechanism's problem, once known; the line is said when both are known to fail.
struct Problems
{
    std::mutex mutex;
    QString x11;
    QString bus;
    bool said = false;
};

Problems &problems()
{
    // Never destroyed: a problem may still be reported while the process ends.
    static auto *state = new Problems;
    return *state;
}

void sayIfNeither()
{
    Problems &p = problems();
    if (p.said || p.x11.isEmpty() || p.bus.isEmpty())
        return;
    p.said = true;
    qCWarning(lcTidewell, "cannot keep the display awake: %s; %s", qUtf8Printable(p.x11),
              qUtf8Printable(p.bus));
}

void busProblem(const QString &problem)
{
    std::lock_guard lock(problems().mutex);
    problems().bus = problem;
    sayIfNeither();
}

void apply()
{
    Wanted &state = wanted();
    state.posted = false;
    if (state.on == state.applied)
        return;
    state.applied = state.on;
    const QString x11 = SuspendX11ScreenSaver(state.applied);
    if (state.applied && !x11.isEmpty()) {
        std::lock_guard lock(problems().mutex);
        problems().x11 = x11;
        sayIfNeither();
    }
    InhibitOnSessionBus(state.applied, state.window, busProblem);
}

} // namespace

void KeepDisplayAwake(bool on, quint32 window)
{
    Wanted &state = wanted();
    state.on = on;
    if (on)
        state.window = window;
    // A count that reaches time-up stops before the alarm starts: one turn later it is awake
    // all along, and nothing is given back only to be taken again.
    if (!state.posted && QCoreApplication::instance()) {
        state.posted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &apply, Qt::QueuedConnection);
    } else if (!QCoreApplication::instance()) {
        apply();
    }
}

bool FinishDisplayAwake()
{
    apply();
    return WaitForSessionBus(FinishWaitMs);
}
