// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cuestate.h>

#include <QRgb>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The least contrast of large text against its ground, and the high-contrast theme's.
inline constexpr double LargeTextContrast = 3.0;
inline constexpr double HighContrast = 7.0;

// The colours the window is drawn in: its ground, the text (the time, its captions and the
// buttons' drawings), and the grounds of the warnings (amber for the first, red for a later one,
// the flash and time over the end). Colours are opaque QRgb values.
class Theme
{
public:
    QString name;
    QRgb ground = 0;
    QRgb text = 0;
    QRgb amber = 0;
    QRgb red = 0;

    // The themes by name: "sky" (the default), "dark" and "light"; empty for another name.
    static std::optional<Theme> named(const QString &name);
    // The names --theme and ui/theme take: the named themes and "custom".
    static QStringList names();
    static Theme sky();

    // A copy with the colours given over this theme's: the warning grounds not given are this
    // theme's, moved in lightness until they hold LargeTextContrast (or the theme's own ratio)
    // against the text. Empty, with the reason in *error, where the ground or a warning ground
    // given is below LargeTextContrast against the text.
    std::optional<Theme> withColours(std::optional<QRgb> ground, std::optional<QRgb> text,
                                     std::optional<QRgb> amber, std::optional<QRgb> red,
                                     QString *error = nullptr) const;

    // A colour as the form stores colours (0x00BBGGRR).
    static qint32 colorRef(QRgb colour);
    // The ground of a cue, as the form stores colours.
    qint32 groundColour(CueGround ground) const;
    // The least ratio this theme keeps between each ground and the text.
    double leastContrast() const;

    bool operator==(const Theme &) const = default;

    // Relative luminance of an sRGB colour, 0 (black) to 1 (white).
    static double luminance(QRgb colour);
    // The contrast ratio of two colours by relative luminance: 1 (the same) to 21 (black and
    // white).
    static double contrast(QRgb first, QRgb second);
    // colour with its HSL lightness moved away from text, in the least steps, until the
    // contrast holds ratio; the end of the scale (black or white) where no step does.
    static QRgb withContrast(QRgb colour, QRgb text, double ratio);
};

// A colour as #RRGGBB (the hash optional, either case); empty for anything else.
std::optional<QRgb> ReadColour(const QString &text);
QString ColourText(QRgb colour);

// The keys of the theme's settings, as group/name.
inline constexpr char16_t ThemeKey[] = u"ui/theme";
inline constexpr char16_t GroundKey[] = u"ui/ground";
inline constexpr char16_t TextKey[] = u"ui/text";
inline constexpr char16_t Warn1Key[] = u"ui/warn1";
inline constexpr char16_t Warn2Key[] = u"ui/warn2";

// The custom theme the settings hold: the sky theme with each colour key that is set over it.
// Empty where none of them is set, or where they cannot be used; a key that cannot be read, or
// colours below the least contrast, are said in *errors, one line each.
std::optional<Theme> CustomTheme(const std::function<QString(const QString &)> &setting,
                                 QStringList *errors);

// The theme a start shows: name ("custom" or a named theme; the sky one where empty). A custom
// theme that cannot be used is the sky one, with its reasons in *errors.
Theme ChooseTheme(const QString &name, const std::optional<Theme> &custom, QStringList *errors);
