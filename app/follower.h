// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <followedcount.h>
#include <followlink.h>

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <optional>

class Form1;

// Makes a window show a controller's count: each second changes at the controller's second,
// converted to this display's clock, the cues and the alarm follow from the count as the
// window's own would, and the window's reset, start/pause and steps go to the controller (or
// nowhere without its token). Without the controller it counts on from the last anchor with a
// mark that it is on its own, and follows again once the link is back.
class Follower : public QObject
{
    Q_OBJECT

public:
    Follower(Form1 &window, const QUrl &url, QObject *parent = nullptr);

    void start();
    FollowLink &link() { return m_link; }
    // The mark shown under the time while the controller is not there.
    static QString onItsOwnMark();

private:
    void takeState(const FollowedState &state);
    void takeSettings(const FollowedState &state);
    // Shows the count at the controller moment t and arms the timer for the next change.
    void showAt(double t);
    void schedule(double t);
    void onBoundary();
    void showMessage();
    void route(int command, qint32 seconds);

    Form1 &m_window;
    FollowLink m_link;
    FollowedCount m_count;
    // An anchor stamped ahead: shown from its moment on.
    std::optional<Anchor> m_pending;
    // The last anchor come before the clocks were compared.
    std::optional<Anchor> m_unsynced;
    bool m_timeUp = false;
    QString m_message;
    QTimer m_boundary;
    // The controller moment the timer is armed for.
    double m_target = 0;
};
