// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "fontlookup.h"

#include <QHash>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>

using namespace Qt::StringLiterals;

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
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

std::atomic<bool> loadingStarted{false};

std::latch &configurationLoaded()
{
    // Never destroyed: the reading thread may count down while the process ends.
    static std::latch *const loaded = new std::latch(1);
    return *loaded;
}

// Where the configuration is being read on its own thread, waits until it has been: two first
// uses at once would each read it.
void awaitConfiguration()
{
    if (loadingStarted.load(std::memory_order_acquire))
        configurationLoaded().wait();
}

const FcChar8 *asFcString(const QByteArray &utf8)
{
    return reinterpret_cast<const FcChar8 *>(utf8.constData());
}

QString stringOf(FcPattern *pattern, const char *object, int k = 0)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, k, &value) != FcResultMatch)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

int integerOf(FcPattern *pattern, const char *object, int fallback)
{
    int value = fallback;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

// Family names compare as written, letter case aside.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

InstalledFace faceOf(FcPattern *pattern)
{
    InstalledFace face;
    face.file = stringOf(pattern, FC_FILE);
    face.index = integerOf(pattern, FC_INDEX, 0);
    face.engineFamily = stringOf(pattern, FC_FAMILY);
    // The text engine names a family that several foundries make "Family [foundry]", and takes
    // that spelling for any family.
    const QString foundry = stringOf(pattern, FC_FOUNDRY);
    if (!foundry.isEmpty())
        face.engineFamily += u" ["_s + foundry + u']';
    face.engineStyle = stringOf(pattern, FC_STYLE);
    face.weight = integerOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    face.slant = integerOf(pattern, FC_SLANT, FC_SLANT_ROMAN);
    face.width = integerOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcBool outline = FcTrue;
    FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline);
    face.outline = outline != FcFalse;
    return face;
}

// The text engine keeps one face for each family, foundry and style, the last one listed; so
// does this.
void addFace(std::vector<InstalledFace> *faces, InstalledFace face)
{
    for (InstalledFace &known : *faces) {
        if (sameName(known.engineFamily, face.engineFamily)
            && known.engineStyle == face.engineStyle) {
            known = std::move(face);
            return;
        }
    }
    faces->push_back(std::move(face));
}

bool charsetHas(const FcCharSet *charset, const QString &text)
{
    if (!charset)
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c) && !FcCharSetHasChar(charset, c))
            return false;
    }
    return true;
}

// A few families that have the digits, the colon and the Chinese texts of the windows;
// monospaced first, so that the digits do not shift from second to second.
const QStringList &standIns()
{
    static const QStringList families{u"Noto Sans Mono CJK SC"_s, u"WenQuanYi Micro Hei Mono"_s,
                                      u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s};
    return families;
}

// Every installed font, in the font configuration's order of preference for a monospaced font
// for Chinese: its own answer to "monospace" where it has one, then the rest.
FontSetPtr fontsByPreference()
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern
        || !FcPatternAddString(pattern.get(), FC_FAMILY,
                               reinterpret_cast<const FcChar8 *>("monospace"))
        || !FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8 *>("zh-cn"))
        || !FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern))
        return nullptr;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // Untrimmed, the sort keeps every font, also those that add no new characters.
    return FontSetPtr(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
}

// Looks name up in the font configuration, without the cache.
std::optional<InstalledFamily> listFamily(FcConfig *config, const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    // FcFontList, unlike FcFontMatch, applies no configuration substitutions; it does compare
    // names without regard to blanks, so the exact comparison is made below.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, asFcString(utf8)))
        return std::nullopt;
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FOUNDRY, FC_FILE, FC_INDEX,
                                          FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_OUTLINE,
                                          static_cast<char *>(nullptr)));
    if (!objects)
        return std::nullopt;
    FontSetPtr fonts(FcFontList(config, pattern.get(), objects.get()));
    if (!fonts || fonts->nfont <= 0)
        return std::nullopt;

    InstalledFamily found;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        QStringList names;
        QString spelling;
        for (int k = 0;; ++k) {
            const QString alias = stringOf(font, FC_FAMILY, k);
            if (alias.isEmpty())
                break;
            if (spelling.isEmpty() && sameName(alias, name))
                spelling = alias;
            names.append(alias);
        }
        if (spelling.isEmpty())
            continue;
        if (found.name.isEmpty())
            found.name = spelling;
        for (const QString &alias : std::as_const(names)) {
            if (!found.allNames.contains(alias))
                found.allNames.append(alias);
        }
        addFace(&found.faces, faceOf(font));
    }
    if (found.faces.empty())
        return std::nullopt;
    return found;
}

// The answers of the font configuration in force. The drawing routines look their family up
// on every call, and the listing is most of that work.
class LookupCache
{
public:
    ~LookupCache() { release(); }

    // The answer for name, looked up where the configuration has changed or not been asked.
    std::optional<InstalledFamily> find(const QString &name)
    {
        // What FcFontList does first: rescans the font folders where they changed, at most
        // every 30 s, and replaces the configuration then. Only for a name not answered yet:
        // the text engine reads the installed fonts once, at start, so a font added later could
        // not be drawn anyway, and a clock that asks every second would make fontconfig look at
        // every font folder twice a minute.
        if (!isAnswered(name))
            FcInitBringUptoDate();
        const std::lock_guard<std::mutex> lock(m_mutex);
        FcConfig *config = FcConfigReference(nullptr);
        if (!config)
            return std::nullopt;
        // Fonts an application adds go into the configuration itself.
        const FcFontSet *added = FcConfigGetFonts(config, FcSetApplication);
        const int addedCount = added ? added->nfont : 0;
        if (config == m_config && added == m_added && addedCount == m_addedCount) {
            // The reference held keeps the address from being reused by a later one.
            FcConfigDestroy(config);
        } else {
            release();
            m_config = config;
            m_added = added;
            m_addedCount = addedCount;
        }
        const auto known = m_answers.constFind(name);
        if (known != m_answers.constEnd())
            return *known;
        if (m_answers.size() >= maxAnswers)
            m_answers.clear();
        std::optional<InstalledFamily> answer = listFamily(m_config, name);
        m_answers.insert(name, answer);
        return answer;
    }

private:
    bool isAnswered(const QString &name)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_config && m_answers.contains(name);
    }

    // A few families are drawn in; the windows' choice looks up each installed one at most once.
    static constexpr qsizetype maxAnswers = 64;

    void release()
    {
        if (m_config)
            FcConfigDestroy(m_config);
        m_config = nullptr;
        m_answers.clear();
    }

    std::mutex m_mutex;
    FcConfig *m_config = nullptr;
    const FcFontSet *m_added = nullptr;
    int m_addedCount = 0;
    QHash<QString, std::optional<InstalledFamily>> m_answers;
};

} // namespace

void StartLoadingFontConfiguration()
{
    std::latch &loaded = configurationLoaded();
    if (loadingStarted.exchange(true, std::memory_order_acq_rel))
        return;
    // Detached: a process that ends before the reading does (a start that hands its request on)
    // need not wait for it.
    std::thread([&loaded] {
        FcInit();
        loaded.count_down();
    }).detach();
}

bool FindInstalledFamily(const QString &name, InstalledFamily *family)
{
    if (name.isEmpty())
        return false;
    awaitConfiguration();
    static LookupCache cache;
    std::optional<InstalledFamily> found = cache.find(name);
    if (!found)
        return false;
    if (family)
        *family = std::move(*found);
    return true;
}

const InstalledFace *FaceForStyle(const InstalledFamily &family, bool bold, bool italic)
{
    const int wantedWeight = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    const InstalledFace *best = nullptr;
    std::tuple<bool, bool, int, int> bestScore;
    for (const InstalledFace &face : family.faces) {
        // Lower is better, in this order; the first listed of equals wins.
        const std::tuple<bool, bool, int, int> score{
                !face.outline, (face.slant != FC_SLANT_ROMAN) != italic,
                std::abs(face.weight - wantedWeight), std::abs(face.width - FC_WIDTH_NORMAL)};
        if (!best || score < bestScore) {
            best = &face;
            bestScore = score;
        }
    }
    return best;
}

bool FaceHasGlyphs(const InstalledFace &face, const QString &text)
{
    awaitConfiguration();
    const QByteArray file = face.file.toUtf8();
    PatternPtr pattern(FcPatternCreate());
    if (file.isEmpty() || !pattern || !FcPatternAddString(pattern.get(), FC_FILE, asFcString(file))
        || !FcPatternAddInteger(pattern.get(), FC_INDEX, face.index))
        return false;
    ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_CHARSET, static_cast<char *>(nullptr)));
    if (!objects)
        return false;
    FontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return false;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet *charset = nullptr;
        // The listing compares file names without regard to case.
        if (stringOf(fonts->fonts[i], FC_FILE) == face.file
            && FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch)
            return charsetHas(charset, text);
    }
    return false;
}

QString FamilyWithGlyphs(const QString &family, const QString &text)
{
    awaitConfiguration();
    QStringList tried;
    QString chosen;
    const auto draws = [&](const QString &name) {
        if (name.isEmpty() || tried.contains(name, Qt::CaseInsensitive))
            return false;
        tried.append(name);
        InstalledFamily installed;
        if (!FindInstalledFamily(name, &installed))
            return false;
        const InstalledFace *face = FaceForStyle(installed, true, false);
        if (!face || !face->outline || !FaceHasGlyphs(*face, text))
            return false;
        chosen = installed.name;
        return true;
    };

    if (draws(family))
        return chosen;
    for (const QString &standIn : standIns()) {
        if (draws(standIn))
            return chosen;
    }
    const FontSetPtr fonts = fontsByPreference();
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcPattern *font = fonts->fonts[i];
        // A face without the glyphs does not make its family worth a look.
        FcCharSet *charset = nullptr;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch
            || !charsetHas(charset, text))
            continue;
        for (int k = 0;; ++k) {
            const QString name = stringOf(font, FC_FAMILY, k);
            if (name.isEmpty())
                break;
            if (draws(name))
                return chosen;
        }
    }
    return {};
}

QString InstalledFamilyOrFallback(const QString &family)
{
    const QString chosen = FamilyWithGlyphs(family, QString::fromUtf16(TimeGlyphs));
    return chosen.isEmpty() ? family : chosen;
}
