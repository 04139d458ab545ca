// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// How punctually the main window's count moves, on a real X display: the window counts down as
// the program does, and every tick is timed against its due time, start + k seconds on
// CLOCK_BOOTTIME. "delivered" is when the tick's wake-up reaches the event loop, "shown" when
// the window has drawn the new time and the X server has taken it. Optionally busy-loop
// processes load the CPUs meanwhile, and the event loop stalls once to see the count recover.
//
//   bench_ticks [--ticks N] [--busy N] [--stall MS]
//
// Needs DISPLAY (run it under tests/e2e/session.sh). Prints one line per tick and a summary.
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

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr qint64 NsPerMs = 1'000'000;
constexpr qint32 Preset = 3600;

struct Options
{
    int ticks = 40;
    int busy = 0;
    int stallMs = 0;
};

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--ticks") == 0)
            options.ticks = value;
        else if (std::strcmp(argv[i], "--busy") == 0)
            options.busy = value;
        else if (std::strcmp(argv[i], "--stall") == 0)
            options.stallMs = value;
    }
    return options;
}

void roundTrip()
{
    // What was drawn reaches the window at the present, due once the event loop has handled
    // what it has now; made here at once.
    ScreenSurface::present();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Busy loops as separate processes, as other programs would load the machine.
std::vector<pid_t> startBusyLoops(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", "while :; do :; done", static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid > 0)
            pids.push_back(pid);
    }
    return pids;
}

void stopBusyLoops(const std::vector<pid_t> &pids)
{
    for (pid_t pid : pids)
        kill(pid, SIGKILL);
    for (pid_t pid : pids)
        waitpid(pid, nullptr, 0);
}

double ms(qint64 ns)
{
    return static_cast<double>(ns) / NsPerMs;
}

void summarise(const char *what, std::vector<qint64> lateness)
{
    if (lateness.empty())
        return;
    std::sort(lateness.begin(), lateness.end());
    const qint64 median = lateness[lateness.size() / 2];
    std::printf("%s: median %.3f ms, min %.3f ms, max %.3f ms (%zu ticks)\n", what, ms(median),
                ms(lateness.front()), ms(lateness.back()), lateness.size());
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parse(argc, argv);
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        std::fprintf(stderr, "bench_ticks needs an X display\n");
        return 2;
    }

    Form1 form;
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    TickTimer *timer = form.Timer1();
    WakeUpWatch watch;
    watch.watch(timer);

    const std::vector<pid_t> busy = startBusyLoops(options.busy);
    std::vector<qint64> delivered;
    std::vector<qint64> shown;
    int ticks = 0;
    bool stalled = false;
    qint64 stallEnd = 0;
    qint64 rightAgain = -1;
    int wrongAfterStall = 0;
    int caughtUp = 0;
    CountdownClock &clock = form.clock();

    // After Form1's own handler: the tick has been drawn by now.
    QObject::connect(timer, &TickTimer::timeout, &form, [&](qint64 count) {
        roundTrip();
        const qint64 now = TickTimer::bootTime();
        ticks += static_cast<int>(count);
        const qint64 due = timer->startTime() + ticks * timer->interval() * NsPerMs;
        const qint32 expected
                = Preset - static_cast<qint32>((now - timer->startTime()) / (1000 * NsPerMs));
        const bool right = clock.RemainingSeconds() == expected;
        const qint64 wakeUp = watch.last;
        std::printf("tick %3d  delivered %+8.3f ms  shown %+8.3f ms  count %d%s\n", ticks,
                    ms(wakeUp - due), ms(now - due), clock.RemainingSeconds(),
                    right ? "" : "  (behind the clock)");
        if (stalled && !right)
            ++wrongAfterStall;
        if (stalled && right && rightAgain < 0)
            rightAgain = now - stallEnd;
        // Ticks that fell due during the stall say nothing of punctuality; they are counted
        // apart.
        if (stalled && due < stallEnd) {
            caughtUp += static_cast<int>(count);
        } else {
            delivered.push_back(wakeUp - due);
            shown.push_back(now - due);
        }
        if (options.stallMs > 0 && !stalled && ticks == 5) {
            stalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(options.stallMs));
            stallEnd = TickTimer::bootTime();
            std::printf("stalled the event loop for %d ms\n", options.stallMs);
        }
        if (ticks >= options.ticks)
            QCoreApplication::quit();
    });

    PresetSeconds = Preset;
    clock.ResetCount();
    clock.ToggleStartPause();
    QApplication::exec();
    stopBusyLoops(busy);

    std::printf("\n%d busy loop(s)%s\n", options.busy, options.stallMs > 0 ? ", one stall" : "");
    summarise("delivered after due", delivered);
    summarise("shown after due", shown);
    if (options.stallMs > 0) {
        if (rightAgain >= 0)
            std::printf("after the stall the count was right again %.3f ms after it ended;"
                        " %d tick(s) fell due during it, %d of them delivered with the count"
                        " still behind\n",
                        ms(rightAgain), caughtUp, wrongAfterStall);
        else
            std::printf("after the stall the count was never right again\n");
    }
    return 0;
}
