// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "dialogfont.h"

#include <fontlookup.h>

// Builds a bold font on whichever family the lookup returns, asked anew each call.
QFont DialogFont(qreal pointSize)
{
    QFont font(InstalledFamilyOrFallback(QString::fromUtf16(DialogFamily)));
    // Qt ignores a size of zero or less.
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}
