// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScreen>

#include <memory>
#include <vector>

class Form1;

// The windows of "all screens at once": a mirror of the main window on each screen the main
// window does not cover, made as a screen comes and dropped as it goes. A mirror has no clock,
// alarm or dialog of its own: it shows what the main window's clock says and hands its buttons,
// keys and menu to the main window.
class ScreenWindows : public QObject
{
    Q_OBJECT

public:
    explicit ScreenWindows(Form1 &leader);
    ~ScreenWindows() override;

    // The mirrors as they are now, one per other screen.
    QList<Form1 *> mirrors() const;
    // Makes and drops mirrors until there is one on each screen but the main window's: at each
    // change of the screens, and where the main window was put on another screen.
    void sync();

private:
    struct Mirror
    {
        QPointer<QScreen> screen;
        std::unique_ptr<Form1> window;
    };
    Form1 &m_leader;
    std::vector<Mirror> m_mirrors;
};
