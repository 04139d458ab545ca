// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// How punctually the main window's count moves, on a real X display: the window counts down as
// the program does, and every tick is timed against its due time, start + k seconds on
// CLOCK_BOOTTIME. "delivered" is when the tick's wake-up reaches the event loop; "drawn" when
// the window's tick handler is done (it has presented the new second by then); "on screen"
// when the X server's answer to a request made right after that handler arrives (the server
// has carried the present out by then), asked and timed by a probe thread, so that neither
// the asking nor the answer waits for the program's thread to get a core again; "shown" when
// the program's thread has that answer, which also holds its own wait for a core after the
// present, no part of what the screen shows. Optionally busy-loop processes load the CPUs
// meanwhile, and the event loop stalls once to see the count recover. Each tick's line also
// gives the time the program's thread and the X server waited for a core since the tick
// before (the scheduler's run-queue wait, /proc/.../schedstat).
//
//   bench_ticks [--ticks N] [--busy N] [--stall MS] [--default-slice] [--warm]
//
// --default-slice runs the tick's thread on the system's default time slice instead of the
// longer one the tick timer asks for. --warm shows every second the run will count once
// before the count starts, untimed, so that each glyph's cell is made and kept in the X
// server before the first timed tick (as if made ahead of its second).
//
// Needs DISPLAY (run it under tests/e2e/session.sh). Prints one line per tick, the percentiles
// of the latenesses, and PASS or FAIL for "on screen" at the 99th percentile against 5 ms (the
// second as the screen shows it); the exit status is 1 on FAIL.
#include "form1.h"
#include "screensurface.h"
#include "wakeupwatch.h"

#include <countdownclock.h>
#include <globals.h>
#include <schedulinghint.h>
#include <ticktimer.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr qint64 NsPerMs = 1'000'000;
constexpr qint32 Preset = 3600;
constexpr qint64 OnScreenTargetNs = 5 * NsPerMs;
constexpr double TargetPercentile = 99.0;

struct Options
{
    int ticks = 40;
    int busy = 0;
    int stallMs = 0;
    bool defaultSlice = false;
    bool warm = false;
};

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--default-slice") == 0) {
            options.defaultSlice = true;
            continue;
        }
        if (std::strcmp(argv[i], "--warm") == 0) {
            options.warm = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        const int value = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--ticks") == 0)
            options.ticks = value;
        else if (std::strcmp(argv[i], "--busy") == 0)
            options.busy = value;
        else if (std::strcmp(argv[i], "--stall") == 0)
            options.stallMs = value;
        ++i;
    }
    return options;
}

// Times the X server's answer to a request made after the present, from a thread of its own
// at real-time priority where that is allowed: the answer's arrival is then timed when it
// comes, not when the program's thread next gets a core, which is no part of the screen's
// lateness. The program's thread waits for the answer too, and times its own return.
class ServerProbe
{
public:
    explicit ServerProbe(xcb_connection_t *connection)
        : m_connection(connection)
        , m_thread([this] { run(); })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started; });
    }

    ~ServerProbe()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    ServerProbe(const ServerProbe &) = delete;
    ServerProbe &operator=(const ServerProbe &) = delete;

    bool realTime() const { return m_realTime; }

    // Starts the round trip on the probe's thread and returns at once: the probe, at real-time
    // priority, makes the request as soon as it is told, not when the program's thread next
    // runs.
    void ask()
    {
        const std::lock_guard lock(m_mutex);
        m_asked = true;
        m_changed.notify_all();
    }

    // Waits for the round trip asked for last and returns when its answer came, on the tick
    // clock.
    qint64 answer()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_asked; });
        return m_answeredAt;
    }

private:
    void run()
    {
        sched_param param{};
        param.sched_priority = 1;
        const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
        std::unique_lock lock(m_mutex);
        m_realTime = realTime;
        m_started = true;
        m_changed.notify_all();
        for (;;) {
            m_changed.wait(lock, [this] { return m_asked || m_stop; });
            if (m_stop)
                return;
            lock.unlock();
            std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                                nullptr));
            const qint64 at = TickTimer::bootTime();
            lock.lock();
            m_answeredAt = at;
            m_asked = false;
            m_changed.notify_all();
        }
    }

    xcb_connection_t *m_connection;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_realTime = false;
    bool m_asked = false;
    bool m_stop = false;
    qint64 m_answeredAt = 0;
    std::thread m_thread;
};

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

// Nearest rank: the smallest value that at least p percent of the values do not exceed.
qint64 percentile(const std::vector<qint64> &sorted, double p)
{
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

// Returns the 99th percentile; lateness must not be empty.
qint64 summarise(const char *what, std::vector<qint64> lateness)
{
    std::sort(lateness.begin(), lateness.end());
    const qint64 p99 = percentile(lateness, TargetPercentile);
    const auto over = std::count_if(lateness.begin(), lateness.end(),
                                    [](qint64 late) { return late > OnScreenTargetNs; });
    std::printf("%s: p50 %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms, min %.3f ms"
                " (%zu ticks, %td above 5 ms)\n",
                what, ms(percentile(lateness, 50)), ms(percentile(lateness, 90)), ms(p99),
                ms(lateness.back()), ms(lateness.front()), lateness.size(), over);
    return p99;
}

// The run-queue wait of a thread or process so far, in nanoseconds (the second field of
// schedstat); -1 where it cannot be read.
qint64 waitedFor(const std::string &schedstat)
{
    std::ifstream in(schedstat);
    long long ran = 0;
    long long waited = -1;
    in >> ran >> waited;
    return in ? waited : -1;
}

// The X server's process, as the socket's peer; 0 where unknown (a server over TCP).
pid_t serverPid(xcb_connection_t *connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

// The waits of the program's thread and the X server since the last sample, in nanoseconds.
class WaitWatch
{
public:
    explicit WaitWatch(pid_t server)
        : m_own("/proc/self/task/" + std::to_string(gettid()) + "/schedstat")
        , m_server(server > 0 ? "/proc/" + std::to_string(server) + "/schedstat" : std::string())
    {
        sample();
    }

    void sample()
    {
        const qint64 own = waitedFor(m_own);
        const qint64 server = m_server.empty() ? -1 : waitedFor(m_server);
        ownDelta = own >= 0 && m_ownLast >= 0 ? own - m_ownLast : -1;
        serverDelta = server >= 0 && m_serverLast >= 0 ? server - m_serverLast : -1;
        m_ownLast = own;
        m_serverLast = server;
    }

    qint64 ownDelta = -1;
    qint64 serverDelta = -1;

private:
    std::string m_own;
    std::string m_server;
    qint64 m_ownLast = -1;
    qint64 m_serverLast = -1;
};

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
    // The window's tick timer asked for its slice on this thread; this drops it again.
    if (options.defaultSlice)
        SchedulingHint::dropFromCurrentThread();
    std::printf("the tick's thread: time slice %.3f ms\n", ms(SchedulingHint::currentSlice()));
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    TickTimer *timer = form.Timer1();
    WakeUpWatch watch;
    watch.watch(timer);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    WaitWatch waits(serverPid(x11->connection()));
    ServerProbe probe(x11->connection());
    if (!probe.realTime())
        std::printf("note: the probe runs without real-time priority; \"on screen\" then holds"
                    " its own wait for a core\n");

    const std::vector<pid_t> busy = startBusyLoops(options.busy);
    std::vector<qint64> delivered;
    std::vector<qint64> reached;
    std::vector<qint64> shown;
    int ticks = 0;
    bool stalled = false;
    qint64 stallEnd = 0;
    qint64 rightAgain = -1;
    int wrongAfterStall = 0;
    int caughtUp = 0;
    CountdownClock &clock = form.clock();

    // After Form1's own handler, which draws the tick and presents it: the probe's request
    // follows the present on the connection at once. The rest of the tick is timed when the
    // event loop has handled what else it has, as in the program.
    qint64 owed = 0;
    qint64 drawn = 0;
    qint64 sent = 0;
    QObject::connect(timer, &TickTimer::timeout, &form, [&](qint64 count) {
        drawn = TickTimer::bootTime();
        // Whatever the handler left unsent goes first (nothing, where it presented).
        ScreenSurface::present();
        sent = TickTimer::bootTime();
        probe.ask();
        owed += count;
    });
    const auto finishTick = [&] {
        if (owed == 0)
            return;
        const qint64 count = std::exchange(owed, 0);
        const qint64 onScreen = probe.answer();
        const qint64 now = TickTimer::bootTime();
        ticks += static_cast<int>(count);
        const qint64 due = timer->startTime() + ticks * timer->interval() * NsPerMs;
        const qint32 expected
                = Preset - static_cast<qint32>((now - timer->startTime()) / (1000 * NsPerMs));
        const bool right = clock.RemainingSeconds() == expected;
        const qint64 wakeUp = watch.last;
        waits.sample();
        std::printf("tick %3d  delivered %+8.3f  drawn %+8.3f  sent %+8.3f  on screen %+8.3f"
                    "  shown %+8.3f ms  waited: program %6.3f, X %6.3f ms  count %d%s\n",
                    ticks, ms(wakeUp - due), ms(drawn - due), ms(sent - due), ms(onScreen - due),
                    ms(now - due), ms(waits.ownDelta), ms(waits.serverDelta),
                    clock.RemainingSeconds(), right ? "" : "  (behind the clock)");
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
            reached.push_back(onScreen - due);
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
    };
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &form, finishTick);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, &form, finishTick);

    if (options.warm) {
        // From the last second the run shows up to the first: each drawn and shown once.
        for (qint32 seconds = Preset - options.ticks - 1; seconds <= Preset; ++seconds) {
            PresetSeconds = std::max(seconds, 0);
            clock.ResetCount();
            ScreenSurface::present();
        }
        QCoreApplication::processEvents();
        std::printf("warmed: %d seconds shown before the count\n", options.ticks + 2);
    }
    PresetSeconds = Preset;
    clock.ResetCount();
    clock.ToggleStartPause();
    QApplication::exec();
    stopBusyLoops(busy);

    std::printf("\n%d busy loop(s)%s\n", options.busy, options.stallMs > 0 ? ", one stall" : "");
    if (shown.empty()) {
        std::printf("FAIL: no tick measured\n");
        return 1;
    }
    summarise("delivered after due", delivered);
    const qint64 onScreenP99 = summarise("on screen after due", reached);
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
    const bool pass = onScreenP99 <= OnScreenTargetNs;
    std::printf("%s: on screen p99 %.3f ms against %.0f ms\n", pass ? "PASS" : "FAIL",
                ms(onScreenP99), ms(OnScreenTargetNs));
    return pass ? 0 : 1;
}
