// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// What the alarm costs the main window, on a real X display with the session's sound server:
// for each round the count runs into time-up, the alarm plays for a while, and a stop (as the
// double-click does it) silences it and resets. Timed on the UI thread: the time-up tick from
// the timer's wake-up to "时间到！" drawn and taken by the X server, and the stop. Memory: the
// resident set before time-up, its peak while the alarm plays, and after the stop.
//
//   bench_alarm --sound FILE [--chosen FILE] [--rounds N] [--play MS] [--settle MS]
//
// Needs DISPLAY (run it under tests/e2e/session.sh). Prints one line per round and medians.
#include "alarm.h"
#include "form1.h"
#include "screensurface.h"
#include "wakeupwatch.h"

#include <countdownclock.h>
#include <globals.h>
#include <ticktimer.h>
#include <wavesound.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr qint64 NsPerMs = 1'000'000;

struct Options
{
    QString sound;
    // Played as the chosen sound (as --sound gives it), Sound.wav the fallback.
    QString chosen;
    int rounds = 5;
    int playMs = 1500;
    int settleMs = 500;
};

Options parse(int argc, char *argv[])
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sound") == 0)
            options.sound = QFile::decodeName(argv[i + 1]);
        else if (std::strcmp(argv[i], "--chosen") == 0)
            options.chosen = QFile::decodeName(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            options.rounds = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--play") == 0)
            options.playMs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--settle") == 0)
            options.settleMs = std::atoi(argv[i + 1]);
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

// A field of /proc/self/status in KiB.
long statusKib(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    }
    return -1;
}

// Starts the peak (VmHWM) afresh from the resident set now.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double ms(qint64 ns)
{
    return static_cast<double>(ns) / NsPerMs;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    const Options options = parse(argc, argv);
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || options.sound.isEmpty()) {
        std::fprintf(stderr, "bench_alarm --sound FILE needs an X display\n");
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid()
        || !QFile::link(QFileInfo(options.sound).absoluteFilePath(),
                        dir.filePath(QStringLiteral("Sound.wav")))) {
        std::fprintf(stderr, "bench_alarm: cannot use %s\n", qPrintable(options.sound));
        return 2;
    }
    SetAlarmDirectory(dir.path());

    Form1 form;
    if (!options.chosen.isEmpty())
        SetAlarmSoundFile(QFileInfo(options.chosen).absoluteFilePath());
    form.show();
    QElapsedTimer waited;
    waited.start();
    while (!(form.windowHandle() && form.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    TickTimer *timer = form.Timer1();
    WakeUpWatch watch;
    watch.watch(timer);

    CountdownClock &clock = form.clock();
    std::vector<double> timeUp, stop, before, peak, after;
    int round = 0;
    long rssBefore = 0;

    const auto startRound = [&] {
        PresetSeconds = 1;
        clock.ResetCount();
        rssBefore = statusKib("VmRSS");
        resetPeak();
        clock.ToggleStartPause();
    };

    // After Form1's own handler: the time-up tick has been drawn by now.
    QObject::connect(timer, &TickTimer::timeout, &form, [&] {
        roundTrip();
        const qint64 shownAt = TickTimer::bootTime();
        if (clock.RemainingSeconds() != 0)
            return;
        const double tick = ms(shownAt - watch.last);
        const bool playing = WaveIsPlaying();
        QTimer::singleShot(options.playMs, &form, [&, tick, playing] {
            const long peakKib = statusKib("VmHWM");
            const qint64 stopStart = TickTimer::bootTime();
            if (AlarmOn)
                form.SetAlarm(false);
            clock.ResetCount();
            roundTrip();
            const double stopMs = ms(TickTimer::bootTime() - stopStart);
            QTimer::singleShot(options.settleMs, &form, [&, tick, playing, peakKib, stopMs] {
                const long afterKib = statusKib("VmRSS");
                ++round;
                std::printf("round %d  time-up tick %8.3f ms  stop %8.3f ms  RSS before %ld KiB,"
                            " peak %ld KiB, after the stop %ld KiB%s\n",
                            round, tick, stopMs, rssBefore, peakKib, afterKib,
                            playing ? "" : "  (nothing played)");
                std::fflush(stdout);
                timeUp.push_back(tick);
                stop.push_back(stopMs);
                before.push_back(static_cast<double>(rssBefore));
                peak.push_back(static_cast<double>(peakKib));
                after.push_back(static_cast<double>(afterKib));
                if (round >= options.rounds)
                    QCoreApplication::quit();
                else
                    startRound();
            });
        });
    });

    startRound();
    QApplication::exec();
    std::printf("\nmedians of %d rounds: time-up tick %.3f ms, stop %.3f ms; RSS before %.0f KiB,"
                " peak %.0f KiB, after the stop %.0f KiB\n",
                round, median(timeUp), median(stop), median(before), median(peak), median(after));
    return 0;
}
