// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "starttrace.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>

bool StartTraceOn()
{
    static const bool on = std::getenv(StartTraceVariable) != nullptr;
    return on;
}

void TraceStartStep(const char *step)
{
    if (!StartTraceOn())
        return;
    // steady_clock is CLOCK_MONOTONIC here, the clock a probe outside the process can read too.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const double ms = std::chrono::duration<double, std::milli>(now).count();
    // Unbuffered and without the toolkit, which may not exist yet.
    std::fprintf(stderr, "tidewell: start %.3f %s\n", ms, step);
}

namespace {

// Lives with the window, as its child, and leaves it after the first expose.
class FirstExposeWatch : public QObject
{
public:
    explicit FirstExposeWatch(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            TraceStartStep("exposed");
            watched->removeEventFilter(this);
            // The expose is handled, and the picture drawn, before the next turn.
            QTimer::singleShot(0, this, [this] {
                TraceStartStep("exposed drawn");
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void TraceFirstExpose(QWindow *window)
{
    if (StartTraceOn() && window)
        new FirstExposeWatch(window);
}
