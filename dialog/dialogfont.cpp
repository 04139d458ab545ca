#include "dialogfont.h"

#include <fontlookup.h>

#include <QStringList>

using namespace Qt::StringLiterals;

QString DialogFamilyOrFallback(const QString &wanted)
{
    InstalledFamily installed;
    if (FindInstalledFamily(wanted, &installed))
        return installed.name;
    // The main window's stand-in face comes first: sharing it keeps a second CJK face (about
    // 2.5 MB) out of memory, and its digits and Chinese glyphs suit the boxes as well.
    const QStringList fallbacks{u"Noto Sans Mono CJK SC"_s, u"Noto Sans CJK SC"_s,
                                u"WenQuanYi Micro Hei"_s};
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
