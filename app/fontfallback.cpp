#include "fontfallback.h"

#include <fontlookup.h>

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

bool IsFamilyInstalled(const QString &family)
{
    InstalledFamily installed;
    return FindInstalledFamily(family, &installed);
}

QString InstalledFamilyOrFallback(const QString &family)
{
    InstalledFamily installed;
    if (FindInstalledFamily(family, &installed))
        return family;
    // Monospaced first, so the digits do not shift from second to second.
    const QStringList fallbacks{u"Noto Sans Mono CJK SC"_s, u"WenQuanYi Micro Hei Mono"_s,
                                u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s};
    for (const QString &fallback : fallbacks) {
        if (FindInstalledFamily(fallback, &installed))
            return installed.name;
    }
    // Digits at least, in whatever fixed font the system has.
    if (FindInstalledFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                            &installed))
        return installed.name;
    return family;
}
