// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <messagebox.h>

#include <QString>
#include <QtGlobal>

// The program-wide start-up of the drawing layer, from the main window's Load to its Unload.
extern quint32 GdipToken;

// Starts the drawing layer into GdipToken unless it is running already (then 0 at once). On a
// failed start it shows prompt (style, title) when showMessage is set and then, when endProgram
// is set, ends the process at once. Returns the layer's status.
qint32 InitGDIPlus(bool showMessage, bool endProgram, const QString &prompt, MessageStyle style,
                   const QString &title);

// Shuts the program-wide start-up down if there is one.
void TerminateGDIPlus();
