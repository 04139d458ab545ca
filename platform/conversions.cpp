// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Far beyond any double's decimal exponent; a longer exponent adds nothing.
constexpr long ExponentCap = 1'000'000;

template<typename Int>
std::optional<Int> roundToInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default;
    // doing it by hand keeps the result independent of whatever a library may have set.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (whole < lowest || whole > highest)
        return std::nullopt;
    return static_cast<Int>(whole);
}

} // namespace

double LeadingNumber(const QString &text)
{
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // Only ASCII takes part in a number; anything else ends it, so map it to a stopper.
        s.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x7f');
    }

    size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    const size_t mantissaStart = i;
    size_t digits = 0;
    // The decimal order of the first digit that is not 0, for a value beyond the range.
    long order = 0;
    bool significant = false;
    while (i < s.size() && isDigit(s[i])) {
        significant = significant || s[i] != '0';
        if (significant)
            order = std::min(order + 1, ExponentCap);
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            significant = significant || s[i] != '0';
            if (!significant)
                order = std::max(order - 1, -ExponentCap);
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    std::string number = s.substr(mantissaStart, i - mantissaStart);

    // The exponent counts only when it has digits: "1e" and "1e+" are just 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exponent.push_back(s[j++]);
        const size_t exponentDigits = j;
        long power = 0;
        while (j < s.size() && isDigit(s[j])) {
            power = std::min(power * 10 + (s[j] - '0'), ExponentCap);
            exponent.push_back(s[j++]);
        }
        if (j > exponentDigits) {
            number += exponent;
            order += exponent[1] == '-' ? -power : power;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow: infinity or zero, by the
        // order, so that a huge text still compares above every limit. Not strtod: it reads
        // the point of the locale Qt sets from the environment, a comma in many.
        value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

QString TwoDigitText(double number)
{
    const double rounded = std::round(number);
    if (!std::isfinite(rounded))
        return QString::number(rounded);
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    if (digits.size() < 2)
        digits.prepend(u'0');
    // A negative zero (from -0.4, say) reads as plain 00.
    return rounded < 0 ? u'-' + digits : digits;
}

std::optional<qint32> RoundToInt32(double value)
{
    return roundToInt<qint32>(value);
}

std::optional<qint16> RoundToInt16(double value)
{
    return roundToInt<qint16>(value);
}
