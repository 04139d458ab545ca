// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// The languages of the window's texts: the source texts are Simplified Chinese (the default),
// translated into Traditional Chinese and English.
inline constexpr char16_t SourceLanguage[] = u"zh_CN";
inline constexpr char16_t TraditionalChineseLanguage[] = u"zh_TW";
inline constexpr char16_t EnglishLanguage[] = u"en";
// Follow the locale instead of naming a language.
inline constexpr char16_t SystemLanguageWord[] = u"system";
// The forms --language and ui/language take, for messages.
inline constexpr char16_t LanguageFormsText[] = u"zh_CN, zh_TW, en or system";

// The language a code or locale name means ("zh_TW", "zh-Hant", "en_GB.UTF-8", "zh"), as one of
// the three above; nothing for "system" or a language the program does not have. Hong Kong,
// Macau and the Hant script read Traditional Chinese; Singapore and the Hans script Simplified.
std::optional<QString> LanguageOfName(const QString &name);

// What "system" means: the first entry of LANGUAGE (a colon-separated list) that names one of
// the program's languages, else the locale of messages (LC_ALL, LC_MESSAGES, LANG, the first
// one set). A locale in another language, C, POSIX or none gets English, which its user is
// likelier to read than Chinese.
QString SystemLanguage(const QProcessEnvironment &environment
                       = QProcessEnvironment::systemEnvironment());

// The language a --language value or ui/language setting asks for ("system" resolved); nothing
// where the text is neither a language of the program's nor "system". Empty text is the default.
std::optional<QString> ChosenLanguage(const QString &text,
                                      const QProcessEnvironment &environment
                                      = QProcessEnvironment::systemEnvironment());

// Loads the program's translation and the toolkit's own (its standard buttons) for language
// into the application; the source language with explicit true loads the toolkit's alone, and
// nothing at all by default, as before there were languages. Needs the application object.
void InstallLanguage(const QString &language, bool explicitChoice);
