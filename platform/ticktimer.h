// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

// A periodic timer that stays in step with real time: tick k after setEnabled(true) is due at
// start + k intervals on CLOCK_BOOTTIME, which also runs while the machine is suspended (a
// steady clock where the system has no such clock). A late tick does not push later ones
// back, and ticks missed during a stall or a suspend are delivered together, in one timeout
// carrying their number, as soon as the event loop runs again. The thread that makes it asks
// the scheduler for a longer time slice (SchedulingHint), so that on a busy machine a tick is
// not cut off the core half done.
class TickTimer : public QObject
{
    Q_OBJECT

public:
    explicit TickTimer(QObject *parent = nullptr);
    ~TickTimer() override;

    int interval() const { return m_intervalMs; }
    // A change while enabled starts a fresh interval; 0 or less stops the ticks.
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    // Switching on starts a fresh interval; switching off drops any tick still owed.
    void setEnabled(bool enabled);

    // The clock's reading at the last start, in nanoseconds: tick k is due at
    // startTime() + k * interval.
    qint64 startTime() const;
    // The tick clock in nanoseconds: CLOCK_BOOTTIME on Linux (TickWakeup::now()).
    static qint64 bootTime();

Q_SIGNALS:
    // ticks >= 1: how many fell due since the last timeout. A slot that switches the timer off
    // or restarts it leaves none of them owed.
    void timeout(qint64 ticks);

protected:
    // The clock the ticks follow, in nanoseconds; bootTime() unless a test replaces it.
    virtual qint64 now() const;

private:
    void restart();
    void arm();
    void deliverDueTicks();

    int m_intervalMs = 1000;
    bool m_enabled = false;
    class Private;
    Private *d = nullptr;
};
