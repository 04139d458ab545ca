// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// The work of one tick of the main window on a real X display, as the program does it: the
// clock's Tick, DrawTime with its partial clear and redraw, the repaint of the changed region
// into the window and a round trip to the X server, so that the server has put the pixels on
// the screen before the clock stops. Needs DISPLAY (run it under tests/e2e/session.sh).
#include "form1.h"
#include "screensurface.h"

#include <countdownclock.h>
#include <cuesettings.h>
#include <globals.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

Form1 *theForm = nullptr;

// Returns once the X server has carried out every request sent before.
void roundTrip()
{
    // What was drawn reaches the window at the present, due once the event loop has handled
    // what it has now; made here at once.
    ScreenSurface::present();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Stops the count and makes remaining the count the next Tick starts from, drawn.
void startFrom(qint32 remaining)
{
    PresetSeconds = remaining;
    CountdownClock &clock = theForm->clock();
    clock.ResetCount();
    clock.ToggleStartPause();
    QCoreApplication::processEvents();
    roundTrip();
}

// Consecutive ticks of a long count: mostly the last digit changes, every tenth tick two.
void tick(benchmark::State &state)
{
    startFrom(359999);
    CountdownClock &clock = theForm->clock();
    for (auto _ : state) {
        clock.Tick();
        roundTrip();
        if (clock.RemainingSeconds() < 10) {
            state.PauseTiming();
            startFrom(359999);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(tick)->Unit(benchmark::kMillisecond);

// The tick on which every digit changes: 10:00:00 to 09:59:59.
void tickAllDigits(benchmark::State &state)
{
    CountdownClock &clock = theForm->clock();
    for (auto _ : state) {
        state.PauseTiming();
        startFrom(36000);
        state.ResumeTiming();
        clock.Tick();
        roundTrip();
    }
}
BENCHMARK(tickAllDigits)->Unit(benchmark::kMillisecond);

// Consecutive ticks as in tick, with every cue chosen: the cue state's work on an ordinary second,
// no threshold passed.
void tickWithCues(benchmark::State &state)
{
    CueSettings settings;
    settings.warnSeconds = {300, 60};
    settings.flash = true;
    settings.showPaused = true;
    theForm->setCueSettings(settings);
    tick(state);
    theForm->setCueSettings(CueSettings());
}
BENCHMARK(tickWithCues)->Unit(benchmark::kMillisecond);

// The tick that passes a warning threshold, 00:05:01 to 00:05:00: a new ground, so the whole
// window is drawn and put on the screen; with the bytes of pixels it sends, once both grounds
// were seen.
void tickAtThreshold(benchmark::State &state)
{
    CueSettings settings;
    settings.warnSeconds = {300};
    theForm->setCueSettings(settings);
    CountdownClock &clock = theForm->clock();
    startFrom(301);
    clock.Tick();
    roundTrip();
    std::uint64_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startFrom(301);
        const std::uint64_t before = ScreenSurface::sentPixelBytes();
        state.ResumeTiming();
        clock.Tick();
        roundTrip();
        sent += ScreenSurface::sentPixelBytes() - before;
    }
    state.counters["pixel_bytes"]
            = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
    theForm->setCueSettings(CueSettings());
}
BENCHMARK(tickAtThreshold)->Unit(benchmark::kMillisecond);

// For comparison: the whole window painted from the persistent image and put on the screen.
void fullRepaint(benchmark::State &state)
{
    for (auto _ : state) {
        theForm->repaint();
        roundTrip();
    }
}
BENCHMARK(fullRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "bench_mainwindow needs an X display\n");
        return 2;
    }
    Form1 form;
    theForm = &form;
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    roundTrip();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
