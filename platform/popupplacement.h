// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

// A full-screen window's pop-ups (its menu and the menu's submenus, the set-time dialog, the
// About box) where a compositor draws the window.
//
// weston's X window manager stacks the full-screen window over every override-redirect window
// (a menu's), and opens a managed window where it likes, whatever place it asked for. There a
// pop-up's X window is put inside the owner's, at the same place on the screen, each time it is
// shown: drawn as a part of the owner, where the toolkit put it. Elsewhere nothing changes.
// Natively the toolkit's own transient parent is used: the pop-up gets one where it has none.

// Call before the pop-up is shown; the popups among its children are taken as well.
void PlaceOverParent(QWidget *popup, QWidget *owner);
