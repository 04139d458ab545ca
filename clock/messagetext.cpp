// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "messagetext.h"

#include <QList>
#include <QStringView>

// Filters, trims and cuts by code point rather than by UTF-16 unit, so a surrogate pair counts as
// one character and is never split.
QString MessageText(const QString &text)
{
    QList<uint> kept;
    for (const uint c : QStringView(text).toUcs4())
        if (QChar::category(c) != QChar::Other_Control)
            kept.append(c);
    const QString trimmed
            = QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size())
                      .trimmed();
    const QList<uint> characters = QStringView(trimmed).toUcs4();
    if (characters.size() <= MaxMessageCharacters)
        return trimmed;
    // The cut can land just after a space, so the end is trimmed again.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                             MaxMessageCharacters)
            .trimmed();
}
