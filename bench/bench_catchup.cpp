// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Catching up after a suspend: the main window's tick timer owes a stretch of ticks at once, as
// after a resume, and the figure is the time from the timer's wake-up reaching the event loop
// to the window showing the new count (on X, taken by the server). The timer's clock is
// replaced, so that a day passes at once; the wake-up itself still comes from the real timer,
// up to one interval later. Runs on X (under tests/e2e/session.sh) or offscreen.
#include "form1.h"
#include "screensurface.h"
#include "wakeupwatch.h"

#include <countdownclock.h>
#include <globals.h>
#include <ticktimer.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr qint64 NsPerSecond = 1'000'000'000;
constexpr qint32 TwoDays = 2 * 86400;

// Real time plus a jump the benchmark adds: a suspend of any length takes no time.
class JumpingTimer : public TickTimer
{
public:
    qint64 jump = 0;

protected:
    qint64 now() const override { return bootTime() + jump; }
};

Form1 *theForm = nullptr;
JumpingTimer *theTimer = nullptr;
WakeUpWatch *theWatch = nullptr;

void roundTrip()
{
    // What was drawn reaches the window at the present, due once the event loop has handled
    // what it has now; made here at once.
    ScreenSurface::present();
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Owed ticks on a running count of two days: every owed tick counts, none ends it.
void catchUp(benchmark::State &state)
{
    const qint64 owed = state.range(0);
    CountdownClock &clock = theForm->clock();
    for (auto _ : state) {
        PresetSeconds = TwoDays;
        clock.ResetCount();
        clock.ToggleStartPause();
        roundTrip();
        // Just before the first tick falls due: the wake-up brings it and the jump.
        theTimer->jump += owed * NsPerSecond - NsPerSecond;
        const qint32 before = clock.RemainingSeconds();
        while (clock.RemainingSeconds() == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        roundTrip();
        const qint64 done = TickTimer::bootTime();
        state.SetIterationTime(static_cast<double>(done - theWatch->last) / NsPerSecond);
        if (clock.RemainingSeconds() != TwoDays - owed)
            state.SkipWithError("the count is not where the owed ticks put it");
        clock.ToggleStartPause();
    }
}
BENCHMARK(catchUp)->Arg(3600)->Arg(86400)->UseManualTime()->Iterations(1)->Unit(
        benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    theTimer = new JumpingTimer;
    Form1 form(nullptr, theTimer);
    theForm = &form;
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    roundTrip();

    WakeUpWatch watch;
    theWatch = &watch;
    watch.watch(theTimer);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
