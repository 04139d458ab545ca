// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class QWheelEvent;
class QWidget;

// Takes every vertical wheel event that reaches a window or any of its children, while
// installed, and turns it into exactly one step, whatever its size: nothing else in the window
// sees it. All other events, horizontal scrolls without Alt included, pass untouched. It stands
// in for a replaced window procedure: installing it is the replacement, removing it puts the old
// handling back.
class WheelHook : public QObject
{
    Q_OBJECT

public:
    explicit WheelHook(QWidget *window);
    ~WheelHook() override;

    void install();
    void remove();
    bool isInstalled() const { return m_installed; }

    // The vertical distance that decides the direction: the angle where the event has one,
    // otherwise the pixels (some touchpads report only those). 0 is no wheel turn. With Alt
    // held, Qt on X11 hands a vertical turn on as a horizontal one (y moved into x, sign kept),
    // so a purely horizontal event that carries Alt counts as that vertical turn.
    static int verticalDistance(const QWheelEvent &event);

Q_SIGNALS:
    void turnedDown();
    void turnedUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_installed = false;
};
