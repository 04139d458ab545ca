#include "conversions.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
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
        while (j < s.size() && isDigit(s[j]))
            exponent.push_back(s[j++]);
        if (j > exponentDigits)
            number += exponent;
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow; keep what strtod gives,
        // infinity or zero, so a huge text still compares above every limit.
        value = std::strtod(number.c_str(), nullptr);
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
