#pragma once

#include <QObject>

// A periodic timer that stays in step with real time: tick k after setEnabled(true) is due at
// start + k intervals on CLOCK_BOOTTIME, which also runs while the machine is suspended. A
// late tick does not push later ones back, and ticks missed during a stall or a suspend are
// delivered one by one as soon as the event loop runs again.
class TickTimer : public QObject
{
    Q_OBJECT

public:
    explicit TickTimer(QObject *parent = nullptr);
    ~TickTimer() override;

    int interval() const { return m_intervalMs; }
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    // Switching on starts a fresh interval; switching off drops any tick still owed.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void timeout();

private:
    int m_intervalMs = 1000;
    bool m_enabled = false;
    class Private;
    Private *d = nullptr;
};
