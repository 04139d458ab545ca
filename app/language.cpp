// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// Where the build puts the program's .qm files among its resources.
constexpr char16_t ProgramTranslationsPath[] = u":/i18n";

// Gives the translator to application as its parent, so one that loads lives as long as the
// application does. Where no file is found it returns false and the texts stay as they were.
bool loadInto(QCoreApplication *application, const QString &file, const QString &directory)
{
    auto *translator = new QTranslator(application);
    if (!translator->load(file, directory)) {
        // Being a child of application, an unloaded translator would otherwise linger until the
        // program ends.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

// Lowers the case and turns hyphens into underscores, so "zh-Hant" and "zh_hant" split alike. The
// first part decides the language and the later ones only the script of Chinese.
std::optional<QString> LanguageOfName(const QString &name)
{
    // "zh_TW.UTF-8@latin" -> "zh", "tw": the encoding and the modifier say nothing of it.
    QString base = name.section(u'.', 0, 0).section(u'@', 0, 0).toLower();
    base.replace(u'-', u'_');
    const QStringList parts = base.split(u'_', Qt::SkipEmptyParts);
    // Text such as "" or ".UTF-8" leaves no parts, and first() needs at least one.
    if (parts.isEmpty())
        return std::nullopt;
    if (parts.first() == u"en")
        return QString::fromUtf16(EnglishLanguage);
    if (parts.first() != u"zh")
        return std::nullopt;
    // The first part that is known wins: "zh-Hant-CN" gives zh, hant, cn and stops at hant, so it
    // means Traditional Chinese.
    for (const QString &part : parts.sliced(1)) {
        if (part == u"tw" || part == u"hk" || part == u"mo" || part == u"hant")
            return QString::fromUtf16(TraditionalChineseLanguage);
        if (part == u"cn" || part == u"sg" || part == u"hans")
            return QString::fromUtf16(SourceLanguage);
    }
    // Plain "zh", or one with parts not known here, counts as Simplified.
    return QString::fromUtf16(SourceLanguage);
}

QString SystemLanguage(const QProcessEnvironment &environment)
{
    const QStringList listed = environment.value(u"LANGUAGE"_s).split(u':', Qt::SkipEmptyParts);
    // Entries in other languages are passed over: "fr:zh_TW" gives zh_TW.
    for (const QString &entry : listed)
        if (const std::optional<QString> language = LanguageOfName(entry))
            return *language;
    // Here the first variable that is not empty settles it, even in a language the program lacks:
    // LC_ALL=fr_FR with LANG=zh_CN gives English.
    for (const QString &variable : {u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s}) {
        const QString locale = environment.value(variable);
        if (!locale.isEmpty())
            return LanguageOfName(locale).value_or(QString::fromUtf16(EnglishLanguage));
    }
    return QString::fromUtf16(EnglishLanguage);
}

std::optional<QString> ChosenLanguage(const QString &text, const QProcessEnvironment &environment)
{
    const QString trimmed = text.trimmed();
    // Tested ahead of LanguageOfName, which returns nothing for empty text and would make the
    // default look like a mistake.
    if (trimmed.isEmpty())
        return QString::fromUtf16(SourceLanguage);
    if (trimmed.compare(QStringView(SystemLanguageWord), Qt::CaseInsensitive) == 0)
        return SystemLanguage(environment);
    return LanguageOfName(trimmed);
}

void InstallLanguage(const QString &language, bool explicitChoice)
{
    QCoreApplication *application = QCoreApplication::instance();
    const bool source = language == QStringView(SourceLanguage);
    if (source && !explicitChoice)
        return;
    if (!source)
        loadInto(application, u"tidewell_"_s + language,
                 QString::fromUtf16(ProgramTranslationsPath));
    // Where the toolkit's translations are not installed its buttons stay as they are.
    loadInto(application, u"qtbase_"_s + language,
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
