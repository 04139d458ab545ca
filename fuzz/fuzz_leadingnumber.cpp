// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

// Feeds any text to LeadingNumber and checks it against a separate reading of its rule: the
// value of the longest prefix that is a decimal number once blanks, tabs and line feeds are gone.

#include "conversions.h"

#include <QString>

#include <locale.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isExponentLetter(char16_t c)
{
    return c == u'e' || c == u'E' || c == u'd' || c == u'D';
}

// A small automaton for [+-]? (digits [. digits?] | . digits) ([eEdD] [+-]? digits)?; the
// last position it accepted at ends the number. strtod in the C locale then gives the value.
double referenceValue(const QString &text)
{
    enum State { Start, Sign, Whole, Point, BarePoint, Fraction, Exponent, ExponentSign, Power };
    std::string kept;
    std::string accepted;
    State state = Start;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isBlank(c))
            continue;
        State next;
        switch (state) {
        case Start:
            next = (c == u'+' || c == u'-') ? Sign
                   : isDigit(c)             ? Whole
                   : c == u'.'              ? BarePoint
                                            : Start;
            if (next == Start)
                return 0.0;
            break;
        case Sign:
            next = isDigit(c) ? Whole : c == u'.' ? BarePoint : Start;
            break;
        case Whole:
            next = isDigit(c) ? Whole : c == u'.' ? Point : isExponentLetter(c) ? Exponent : Start;
            break;
        case Point:
        case Fraction:
            next = isDigit(c) ? Fraction : isExponentLetter(c) ? Exponent : Start;
            break;
        case BarePoint:
            next = isDigit(c) ? Fraction : Start;
            break;
        case Exponent:
            next = (c == u'+' || c == u'-') ? ExponentSign : isDigit(c) ? Power : Start;
            break;
        case ExponentSign:
        case Power:
            next = isDigit(c) ? Power : Start;
            break;
        }
        if (next == Start)
            break;
        state = next;
        kept.push_back(isExponentLetter(c) ? 'e' : static_cast<char>(c));
        if (state == Whole || state == Point || state == Fraction || state == Power)
            accepted = kept;
    }
    if (accepted.empty())
        return 0.0;
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(accepted.c_str(), nullptr, c);
}

bool sameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

[[noreturn]] void fail(const char *what, const QString &text, double got, double expected)
{
    std::fprintf(stderr, "%s: \"%s\" gave %.17g, expected %.17g\n", what, text.toUtf8().constData(),
                 got, expected);
    std::abort();
}

// The text in a buffer of exactly its own length, with no terminator, so that any read past
// the end meets the address sanitizer.
double leadingNumberOfExactBuffer(const QString &text)
{
    const auto size = static_cast<size_t>(text.size());
    const std::unique_ptr<char16_t[]> buffer(new char16_t[size]);
    std::memcpy(buffer.get(), text.utf16(), size * sizeof(char16_t));
    return LeadingNumber(
            QString::fromRawData(reinterpret_cast<const QChar *>(buffer.get()), text.size()));
}

} // namespace

// Qt sets the C library's locale from the environment; the reading must not depend on it, so
// it runs under one that writes the decimal point as a comma where that is installed.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::fprintf(stderr, "de_DE.UTF-8 is not installed: running in the C locale\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text
            = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const double value = leadingNumberOfExactBuffer(text);
    if (std::isnan(value))
        fail("NaN", text, value, referenceValue(text));
    const double expected = referenceValue(text);
    if (!sameValue(value, expected))
        fail("not the value of the longest number prefix", text, value, expected);

    // What follows a number cannot change it: neither a stopper after the text nor blanks
    // anywhere inside it.
    const double stopped = leadingNumberOfExactBuffer(text + u'x');
    if (!sameValue(stopped, value))
        fail("changed by a letter after it", text, stopped, value);
    if (!text.isEmpty()) {
        QString spaced = text;
        spaced.insert(static_cast<qsizetype>(data[0] % (text.size() + 1)), u" \t\n"_s);
        const double spacedValue = leadingNumberOfExactBuffer(spaced);
        if (!sameValue(spacedValue, value))
            fail("changed by blanks inside", spaced, spacedValue, value);
    }
    return 0;
}
