// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "shownclocktext.h"

#include <countdownclock.h>

#include <QCoreApplication>

QString ShownTimeUpText()
{
    // The source text is the clock's TimeUpText.
    return QCoreApplication::translate("CountdownClock", "时间到！");
}

QString ShownClockText(const QString &clockText)
{
    return clockText == QStringView(TimeUpText) ? ShownTimeUpText() : clockText;
}
