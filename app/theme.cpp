// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "theme.h"

#include <QColor>

#include <algorithm>
#include <cctype>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The program's own grounds and text, as QRgb.
constexpr QRgb SkyBlue = 0xFF33CCFF;
constexpr QRgb Amber = 0xFFCC7000;
constexpr QRgb Red = 0xFFCC2020;
constexpr QRgb White = 0xFFFFFFFF;
// Black doubles as the opaque mask: OR-ing it into a colour sets alpha to 0xFF and leaves red,
// green and blue as they are.
constexpr QRgb Black = 0xFF000000;
// Relative luminance above which black text gives more contrast than white.
constexpr double EvenLuminance = 0.179;
// HSL lightness runs 0 to this in QColor's integer form.
constexpr int LightnessSteps = 255;
constexpr int RgbDigits = 6;
constexpr int Hex = 16;
// A value the user gave is quoted up to this length in a message.
constexpr qsizetype QuotedColourLength = 40;

// sRGB channel 0-255 to linear light.
double linear(int channel)
{
    const double c = channel / 255.0;
    // Channel 10 (0.0392) still falls on the straight piece near black; 11 (0.0431) is the first
    // on the power curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

QString ratioText(double ratio)
{
    // Rounded down, not to the nearest: a ratio of 2.996 reads "2.99:1", so a message never says
    // that 3.00:1 is less than 3:1.
    return QString::number(std::floor(ratio * 100.0) / 100.0, 'f', 2) + u":1"_s;
}

} // namespace

Theme Theme::sky()
{
    return {u"sky"_s, SkyBlue, White, Amber, Red};
}

QStringList Theme::names()
{
    return {u"sky"_s, u"dark"_s, u"light"_s, u"custom"_s};
}

qint32 Theme::colorRef(QRgb colour)
{
    // Red goes into the lowest byte and alpha is dropped, so the result is never negative:
    // 0xFF33CCFF becomes 0x00FFCC33.
    return static_cast<qint32>(qRed(colour) | (qGreen(colour) << 8) | (qBlue(colour) << 16));
}

std::optional<Theme> Theme::named(const QString &name)
{
    if (name == u"sky")
        return sky();
    if (name == u"dark") {
        // White on black; the warnings darkened until they hold the theme's ratio too.
        Theme dark{name, Black, White, 0, 0};
        // White text gives the shared amber about 3.6:1 and the red about 5.5:1, both short of 7,
        // so both come out darker here.
        dark.amber = withContrast(Amber, White, HighContrast);
        dark.red = withContrast(Red, White, HighContrast);
        return dark;
    }
    if (name == u"light") {
        Theme light{name, White, Black, 0, 0};
        // Under black text both shared colours already hold 3:1 (about 5.9 and 3.8), so they come
        // back unchanged.
        light.amber = withContrast(Amber, Black, LargeTextContrast);
        light.red = withContrast(Red, Black, LargeTextContrast);
        return light;
    }
    // "custom" ends here too, although names() lists it: its colours come from the settings
    // through CustomTheme.
    return std::nullopt;
}

double Theme::leastContrast() const
{
    // This goes by the name alone, so a dark theme that withColours has renamed "custom" asks for
    // 3:1 from then on.
    return name == u"dark" ? HighContrast : LargeTextContrast;
}

std::optional<Theme> Theme::withColours(std::optional<QRgb> ground, std::optional<QRgb> text,
                                        std::optional<QRgb> amber, std::optional<QRgb> red,
                                        QString *error) const
{
    // Ground and text are settled first, because the warning grounds below are measured against
    // result.text, not against this theme's text.
    Theme result = *this;
    if (ground)
        result.ground = *ground | Black;
    if (text)
        result.text = *text | Black;
    // The theme's own ground is kept as it is: the sky blue is the program's look.
    if ((ground || text) && contrast(result.ground, result.text) < LargeTextContrast) {
        if (error != nullptr)
            *error = u"ui/ground "_s + ColourText(result.ground) + u" and ui/text "_s
                     + ColourText(result.text) + u" have a contrast of "_s
                     + ratioText(contrast(result.ground, result.text)) + u", less than 3:1"_s;
        return std::nullopt;
    }
    // A theme's own stricter ratio holds only with its own text; with a text given, the warnings
    // it did not choose need just 3:1.
    const double least = text ? LargeTextContrast : leastContrast();
    // A colour the user gave is taken as it is or refused, never adjusted; only the theme's own
    // colour is moved to fit. A given one needs 3:1 even in the dark theme. The refused colour is
    // already in *out, which does no harm as the whole result is then dropped.
    const auto warning = [&](std::optional<QRgb> given, QRgb own, const char16_t *key, QRgb *out) {
        if (!given) {
            *out = withContrast(own, result.text, least);
            return true;
        }
        *out = *given | Black;
        if (contrast(*out, result.text) >= LargeTextContrast)
            return true;
        if (error != nullptr)
            *error = QString::fromUtf16(key) + u" "_s + ColourText(*out) + u" has a contrast of "_s
                     + ratioText(contrast(*out, result.text)) + u" with the text "_s
                     + ColourText(result.text) + u", less than 3:1"_s;
        return false;
    };
    // The second warning is not looked at when the first is refused, so *error holds the reason
    // for one key only.
    if (!warning(amber, this->amber, u"ui/warn1", &result.amber)
        || !warning(red, this->red, u"ui/warn2", &result.red))
        return std::nullopt;
    if (ground || text || amber || red)
        result.name = u"custom"_s;
    return result;
}

qint32 Theme::groundColour(CueGround cue) const
{
    switch (cue) {
    case CueGround::Amber:
        return colorRef(amber);
    case CueGround::Red:
        return colorRef(red);
    case CueGround::Sky:
        break;
    }
    // Reached for Sky, and for a value outside the three cases.
    return colorRef(ground);
}

double Theme::luminance(QRgb colour)
{
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour))
           + 0.0722 * linear(qBlue(colour));
}

double Theme::contrast(QRgb first, QRgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QRgb Theme::withContrast(QRgb colour, QRgb text, double ratio)
{
    // Darker under light text, lighter under dark text; hue and saturation stay.
    const int step = luminance(text) > EvenLuminance ? -1 : 1;
    const QColor start = QColor::fromRgb(colour);
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
    // A grey has no hue and gives -1 here; fromHsl takes that value back, so greys stay grey as
    // they move.
    start.getHsl(&hue, &saturation, &lightness);
    // The first check is on the colour itself, not on one rebuilt from HSL, so a colour that
    // already holds the ratio is returned without any rounding.
    QRgb moved = colour | Black;
    while (contrast(moved, text) < ratio) {
        lightness += step;
        // This bounds the loop to the 256 lightness steps. The end colour is returned without
        // another check and can miss a high ratio: a text of luminance 0.179 reaches only about
        // 4.6:1 against black or white. A ratio of 3 is within reach for every text.
        if (lightness < 0 || lightness > LightnessSteps)
            return step < 0 ? Black : White;
        // Built from the starting hue and saturation each time, so rounding does not add up from
        // step to step.
        moved = QColor::fromHsl(hue, saturation, lightness).rgb();
    }
    return moved;
}

std::optional<QRgb> ReadColour(const QString &text)
{
    const QString digits
            = text.trimmed().startsWith(u'#') ? text.trimmed().sliced(1) : text.trimmed();
    // The digits are checked one by one because toUInt alone would let forms such as "0x12AB"
    // through. Only one hash is taken off, so "##12345" fails here on the second. The test for
    // ASCII comes first, since isxdigit is defined only for values an unsigned char can hold.
    if (digits.size() != RgbDigits || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return c.unicode() < 128 && std::isxdigit(c.unicode()) != 0;
        }))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok, Hex);
    if (!ok)
        return std::nullopt;
    return value | Black;
}

QString ColourText(QRgb colour)
{
    // Alpha is masked off before the number is written, and leading zeros are put back: 0xFF00000A
    // gives "#00000A".
    return u"#"_s
           + QString::number(colour & 0xFFFFFFu, Hex).rightJustified(RgbDigits, u'0').toUpper();
}

std::optional<Theme> CustomTheme(const std::function<QString(const QString &)> &setting,
                                 QStringList *errors)
{
    bool any = false;
    const auto colour = [&](const char16_t *key) -> std::optional<QRgb> {
        const QString text = setting(QString::fromUtf16(key));
        if (text.isEmpty())
            return std::nullopt;
        // Set before the text is read, so a key that holds an unreadable colour still counts as
        // set.
        any = true;
        const std::optional<QRgb> read = ReadColour(text);
        if (!read && errors != nullptr)
            errors->append(QString::fromUtf16(key) + u" takes a colour as #RRGGBB, not \""_s
                           + text.left(QuotedColourLength) + u"\"; it is left out"_s);
        // An unreadable colour goes on as if not given, so the other keys still take effect.
        return read;
    };
    // The order of these four calls is the order of the messages in *errors.
    const std::optional<QRgb> ground = colour(GroundKey);
    const std::optional<QRgb> text = colour(TextKey);
    const std::optional<QRgb> amber = colour(Warn1Key);
    const std::optional<QRgb> red = colour(Warn2Key);
    // With no key set there is no custom theme and nothing to report.
    if (!any)
        return std::nullopt;
    QString error;
    std::optional<Theme> custom = Theme::sky().withColours(ground, text, amber, red, &error);
    if (!custom && errors != nullptr)
        errors->append(error + u"; the custom colours are left out"_s);
    // withColours keeps the name "sky" when it is given no colour, which happens when every key
    // that is set is unreadable; the theme is called custom all the same.
    if (custom)
        custom->name = u"custom"_s;
    return custom;
}

Theme ChooseTheme(const QString &name, const std::optional<Theme> &custom, QStringList *errors)
{
    if (name == u"custom") {
        if (custom)
            return *custom;
        // Where the colours were said to be unusable, that line is enough.
        if (errors != nullptr && errors->isEmpty())
            errors->append(u"the custom theme has no usable colours in ui/ground and ui/text; "
                           u"the sky theme is shown"_s);
        return Theme::sky();
    }
    // No name means no choice was made, so the default comes without a message.
    if (name.isEmpty())
        return Theme::sky();
    // Names are compared exactly: "Dark" is not "dark" and ends in the message below.
    if (const std::optional<Theme> named = Theme::named(name))
        return *named;
    if (errors != nullptr)
        errors->append(u"there is no theme \""_s + name.left(QuotedColourLength)
                       + u"\"; the themes are "_s + Theme::names().join(u", "_s));
    return Theme::sky();
}
