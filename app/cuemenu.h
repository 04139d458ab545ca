// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cuesettings.h>

#include <QMenu>
#include <QString>

// The main window's right-click menu of cues: flash at time-up, repeat the alarm, warnings
// before the end (offered ones, or typed as --warn takes them) and their sound, the paused
// caption, the count over the end, the lock. Each choice is said at once with the
// settings it makes; the menu shows them as given when built.
class CueMenu : public QMenu
{
    Q_OBJECT

public:
    explicit CueMenu(const CueSettings &settings, QWidget *parent = nullptr);
    // A submenu of the screens there are, by name and size, with the primary one as the
    // default; choice is the one covered now (see ScreenFollower::setChoice). Then the choice
    // of a window of its own, checked where windowed, and of all screens at once.
    void addScreens(const QString &choice, bool windowed, bool allScreens = false);
    // The switch of the pointer's hiding over the clock, checked where on.
    void addPointerHiding(bool hide);
    // A submenu of the themes, current checked, with the custom one where the settings have
    // one; then one of the time's sizes, as TimeSizeText names them, current checked.
    void addLooks(const QString &current, bool customOffered, const QString &currentSize);

Q_SIGNALS:
    // key is the setting the choice changed.
    void chosen(const CueSettings &settings, const QString &key);
    // A screen was chosen: its name, or empty for the primary one.
    void screenChosen(const QString &choice);
    // A window of its own (true) or full screen was chosen.
    void windowedChosen(bool windowed);
    // All screens at once (true) or one was chosen.
    void allScreensChosen(bool all);
    void hidePointerChosen(bool hide);
    void themeChosen(const QString &name);
    void timeSizeChosen(const QString &text);

private:
    void addSwitch(const QString &text, bool CueSettings::*member, const char16_t *key);
    void addTypedWarnings(QMenu *warn);
    QAction *addChoice(QMenu *menu, QActionGroup *group, const QString &text, bool checked);

    CueSettings m_settings;
};
