// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QString>

// The X display as the program checks it before and while the toolkit runs. Qt's xcb plugin
// aborts with advice to reinstall where it cannot open the display, and drops a lost
// connection with a message about a dead server; the program says it in one line instead.

// Whether the toolkit will try the xcb plugin and nothing else, given QT_QPA_PLATFORM and
// XDG_SESSION_TYPE: only then is an unusable display certain to stop it. A Wayland session
// may start the Wayland plugin instead, so there the toolkit is left to decide.
bool XcbIsTheOnlyPlatform(QByteArrayView platformVariable, QByteArrayView sessionType);
// Opens and closes a connection to $DISPLAY. Empty where it opens; otherwise what went wrong,
// naming the display. Always empty where the program is built without the X client library.
QString XDisplayProblem();
// $DISPLAY in quotes, as the messages name it.
QString QuotedDisplayName();
// What the program says when a running connection to $DISPLAY breaks.
QString XConnectionLostText();
// Whether a toolkit message reports that the running connection to the X server broke.
bool IsXConnectionLostMessage(const QString &message);
