#include "fontlookup.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet *set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet *set) const { FcFontSetDestroy(set); }
};

const FcChar8 *asFcString(const QByteArray &utf8)
{
    return reinterpret_cast<const FcChar8 *>(utf8.constData());
}

// The font configuration's own comparison of family names: blanks and case do not count.
QString comparable(const QString &name)
{
    QString folded = name.toCaseFolded();
    folded.remove(u' ');
    return folded;
}

} // namespace

bool FindInstalledFamily(const QString &name, InstalledFamily *family)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.isEmpty())
        return false;

    // FcFontList, unlike FcFontMatch, applies no configuration substitutions: a family matches
    // only when one of its own names equals the request.
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, asFcString(utf8)))
        return false;
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
            FcObjectSetBuild(FC_FAMILY, static_cast<char *>(nullptr)));
    if (!objects)
        return false;
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
            FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts || fonts->nfont <= 0)
        return false;

    const QString wanted = comparable(name);
    InstalledFamily found;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8 *value = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, k, &value) == FcResultMatch;
             ++k) {
            const QString alias = QString::fromUtf8(reinterpret_cast<const char *>(value));
            if (found.name.isEmpty() && comparable(alias) == wanted)
                found.name = alias;
            if (!found.allNames.contains(alias))
                found.allNames.append(alias);
        }
    }
    // Where case folding differs in some script, the family's first name still names it.
    if (found.name.isEmpty())
        found.name = found.allNames.value(0);
    if (found.name.isEmpty())
        return false;
    if (family)
        *family = std::move(found);
    return true;
}

QString InstalledFamilyOrFallback(const QString &family)
{
    InstalledFamily installed;
    if (FindInstalledFamily(family, &installed))
        return installed.name;
    // Monospaced first, so the digits do not shift from second to second; both windows then
    // share one face.
    const QStringList fallbacks{
            QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Micro Hei Mono"),
            QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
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
