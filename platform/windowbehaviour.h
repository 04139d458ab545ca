// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;
class QWidget;

// Stacking and moving of the program's top-level windows. They check nothing and report
// nothing; a window system that refuses leaves the window as it was.

// Puts form into the topmost band and raises and activates it, keeping place and size. Changes
// the live native window; never hides or re-creates it.
void SetTopmost(QWidget *form);
// As SetTopmost, but leaves the keyboard focus where it is: for a change the user did not make
// in this window, such as a change of the screen.
void RestoreTopmost(QWidget *form);
// Takes form out of the topmost band, leaving it above the ordinary windows and active.
void ClearTopmost(QWidget *form);
// Starts an interactive move of form, called from a mouse press: the window manager's own move
// where it takes it, otherwise the window follows the pointer until the button is released.
void DragWindow(QWidget *form);
// Keeps form off the taskbar and pager (_NET_WM_STATE_SKIP_TASKBAR on X11).
void SetSkipTaskbar(QWidget *form);
// Gives form its taskbar and pager entries back, for good: what SetSkipTaskbar set is undone.
void ClearSkipTaskbar(QWidget *form);
// Sets form's title (QWidget::setWindowTitle) for task switchers. On X11 the title's property
// writes are not reported back to this program: each would wake it twice (the toolkit's X
// thread, then the main thread), and the window manager's own answer to the change wakes it
// once more. Elsewhere, or before form has its native window, a plain setWindowTitle.
void SetTitleQuietly(QWidget *form, const QString &title);
// Gives form the keyboard back whenever the window that had it goes and the window manager
// leaves it to nobody, as openbox does for a window off the taskbar: the keys would otherwise do
// nothing until a click. It never takes the keyboard from another window; an open modal dialog
// of the program's takes it instead of form.
void ReturnFocusWhenFreed(QWidget *form);
