// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowbehaviour.h"

#include <QWidget>

// Where the program knows no way to keep a window off the taskbar, it keeps its entry.
void SetSkipTaskbar(QWidget *) {}
void ClearSkipTaskbar(QWidget *) {}
void ReturnFocusWhenFreed(QWidget *) {}
void SetTitleQuietly(QWidget *form, const QString &title)
{
    if (form)
        form->setWindowTitle(title);
}
