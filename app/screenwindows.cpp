// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "screenwindows.h"

#include "form1.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

ScreenWindows::ScreenWindows(Form1 &leader)
    : QObject(&leader)
    , m_leader(leader)
{
    // Connected before any mirror's own follower: a mirror whose screen went is dropped before
    // it would look for another.
    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenWindows::sync);
    connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenWindows::sync);
    // The main window may move to another screen once the change has been told.
    connect(qApp, &QGuiApplication::primaryScreenChanged, this,
            [this] { QTimer::singleShot(0, this, &ScreenWindows::sync); });
    sync();
}

ScreenWindows::~ScreenWindows() = default;

QList<Form1 *> ScreenWindows::mirrors() const
{
    QList<Form1 *> windows;
    for (const Mirror &mirror : m_mirrors)
        windows.append(mirror.window.get());
    return windows;
}

void ScreenWindows::sync()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const QScreen *covered = m_leader.coveredScreen();
    // Gone, or now the main window's own.
    std::erase_if(m_mirrors, [&](const Mirror &mirror) {
        return mirror.screen == nullptr || mirror.screen == covered
               || !screens.contains(mirror.screen.data());
    });
    for (QScreen *screen : screens) {
        const bool mirrored = std::any_of(m_mirrors.begin(), m_mirrors.end(),
                                          [screen](const Mirror &m) { return m.screen == screen; });
        if (screen == covered || mirrored)
            continue;
        auto window = std::make_unique<Form1>(nullptr, nullptr, &m_leader);
        window->setScreenChoice(screen->name());
        m_leader.addMirror(window.get());
        window->show();
        m_mirrors.push_back({screen, std::move(window)});
    }
}
