// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "windowbehaviour.h"

// Where the program knows no way to keep a window off the taskbar, it keeps its entry.
void SetSkipTaskbar(QWidget *) {}
void ClearSkipTaskbar(QWidget *) {}
void ReturnFocusWhenFreed(QWidget *) {}
