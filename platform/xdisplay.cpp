// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "xdisplay.h"

#include <QByteArrayList>

using namespace Qt::StringLiterals;

bool XcbIsTheOnlyPlatform(QByteArrayView platformVariable, QByteArrayView sessionType)
{
    if (platformVariable.isEmpty())
        return sessionType != "wayland";
    // "name:option=value;fallback": plugins tried in turn, each with its options; the toolkit
    // takes the names as they are, in any case.
    const QByteArrayList candidates = platformVariable.toByteArray().split(';');
    return candidates.size() == 1 && candidates.front().split(':').front().toLower() == "xcb";
}

QString QuotedDisplayName()
{
    return u'"' + QString::fromLocal8Bit(qgetenv("DISPLAY")) + u'"';
}

QString XConnectionLostText()
{
    return u"lost the connection to display "_s + QuotedDisplayName();
}

bool IsXConnectionLostMessage(const QString &message)
{
    // Both of the xcb plugin's wordings; it ends the process with status 1 after either.
    return message.startsWith(u"The X11 connection broke"_s);
}
