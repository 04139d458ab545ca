#include "dialogfont.h"

#include <fontlookup.h>

#include <QStringList>

using namespace Qt::StringLiterals;

QString DialogFamilyOrFallback(const QString &wanted)
{
    InstalledFamily installed;
    if (FindInstalledFamily(wanted, &installed))
        return installed.name;
    const QStringList fallbacks{u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s,
                                u"Noto Sans Mono CJK SC"_s};
    for (const QString &fallback : fallbacks) {
        if (FindInstalledFamily(fallback, &installed))
            return installed.name;
    }
    return wanted;
}

QFont DialogFont(qreal pointSize)
{
    QFont font(DialogFamilyOrFallback(QString::fromUtf16(DialogFamily)));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    return font;
}
