// SPDX-FileCopyrightText: 2026 Tidewell developers
// SPDX-License-Identifier: MIT

#include "conversions.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

// Checks, one table row at a time, how text is read as a number, how a number is written with at
// least two digits, and how a double is rounded to a 32-bit or 16-bit integer. Qt Test runs each
// slot once for every row its _data slot adds, and the slot fetches the columns by name, makes one
// call and compares the result. The process's C locale is the one thing shared between the cases,
// so the slot that changes it must put it back.
class TestConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leadingNumber_data();
    void leadingNumber();
    // The same table serves both slots, so a row added to leadingNumber_data is read under the
    // comma locale too.
    void leadingNumberUnderACommaLocale_data() { leadingNumber_data(); }
    void leadingNumberUnderACommaLocale();
    void twoDigitText_data();
    void twoDigitText();
    void roundToInt32_data();
    void roundToInt32();
    void roundToInt16_data();
    void roundToInt16();
};

// The rows settle what is skipped and what ends the reading. Blanks, tabs and line feeds vanish
// even between digits, so "1 2" is 12, while a carriage return ends the number, so "1\r2" is 1.
// Text that starts with no number gives 0.
void TestConversions::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("plain") << u"7"_s << 7.0;
    QTest::newRow("leading zero") << u"07"_s << 7.0;
    QTest::newRow("unit after") << u"7h"_s << 7.0;
    QTest::newRow("bare fraction") << u".5"_s << 0.5;
    QTest::newRow("negative") << u"-3"_s << -3.0;
    QTest::newRow("blank inside") << u"1 2"_s << 12.0;
    QTest::newRow("tab and line feed inside") << u"\t1\n2 "_s << 12.0;
    QTest::newRow("two points") << u"1.5.2"_s << 1.5;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("word") << u"abc"_s << 0.0;
    QTest::newRow("bare sign") << u"-"_s << 0.0;
    QTest::newRow("bare plus") << u"+"_s << 0.0;
    QTest::newRow("bare point") << u"."_s << 0.0;
    QTest::newRow("sign and point") << u"-."_s << 0.0;
    QTest::newRow("plus sign") << u"+4"_s << 4.0;
    QTest::newRow("negative fraction") << u"-.25"_s << -0.25;
    QTest::newRow("trailing point") << u"5."_s << 5.0;
    QTest::newRow("exponent e") << u"1e3"_s << 1000.0;
    QTest::newRow("exponent E") << u"1E3"_s << 1000.0;
    QTest::newRow("exponent d") << u"2d2"_s << 200.0;
    QTest::newRow("exponent D") << u"2D2"_s << 200.0;
    QTest::newRow("exponent negative") << u"15e-1"_s << 1.5;
    QTest::newRow("exponent plus") << u"1.5e+1x"_s << 15.0;
    // An exponent mark with no digits after it is dropped and the mantissa stands: "1e" and "1e+"
    // both give 1.
    QTest::newRow("dangling exponent") << u"1e"_s << 1.0;
    QTest::newRow("exponent with bare sign") << u"1e+"_s << 1.0;
    QTest::newRow("exponent blank inside") << u"1 e 2"_s << 100.0;
    QTest::newRow("two signs") << u"--1"_s << 0.0;
    QTest::newRow("carriage return stops") << u"1\r2"_s << 1.0;
    QTest::newRow("full-width digit stops") << u"1\uFF12"_s << 1.0;
    QTest::newRow("underflow") << u"1e-400"_s << 0.0;
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("overflow") << u"1e999"_s << infinity;
    QTest::newRow("overflow after a point") << u"1.5e999"_s << infinity;
    QTest::newRow("negative overflow") << u"-2.5e400"_s << -infinity;
    QTest::newRow("underflow after a point") << u"1.5e-400"_s << 0.0;
    // The exponent alone does not decide: six places after the point take 6 from 315, leaving 309,
    // one more than the largest power of ten a double holds.
    QTest::newRow("overflow from leading zeros") << u"0.000001e315"_s << infinity; // 1e309
    QTest::newRow("underflow from a long mantissa") << u"1000e-330"_s << 0.0;      // 1e-327
    // Found by fuzz_leadingnumber under de_DE.UTF-8, where it read as 4.
    QTest::newRow("below the smallest denormal") << u"4.9e-334"_s << 0.0;
    // The exponent has twenty digits, so an integer that collected them would have to stop or
    // saturate, not wrap round to a small value.
    QTest::newRow("exponent beyond 64 bits") << u"1e99999999999999999999"_s << infinity;
    // The smallest denormal is about 4.94e-324, so this text rounds to it and not to zero.
    QTest::newRow("smallest denormal")
            << u"4.9e-324"_s << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest double")
            << u"1.7976931348623157e308"_s << std::numeric_limits<double>::max();
}

void TestConversions::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a tiny relative difference, but none where 0 is expected; a negative
    // zero still passes as 0.
    QCOMPARE(LeadingNumber(text), value);
}

// Qt sets the C library's locale from the environment, and many write the decimal point as a
// comma: the reading must not change with it.
void TestConversions::leadingNumberUnderACommaLocale()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // Copied into a string because the next setlocale call may overwrite the text the pointer
    // leads to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // A null return leaves the locale as it was, so the skip has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed (scripts/setup-deps.sh makes it)");
    const double result = LeadingNumber(text);
    // Restored before the comparison: a failing QCOMPARE returns at once and would leave the comma
    // locale to the cases after it.
    std::setlocale(LC_NUMERIC, before.c_str());
    QCOMPARE(result, value);
}

// Halves go away from zero, and zeros pad the digits to two without counting the sign, so -5 is
// "-05".
void TestConversions::twoDigitText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("5") << 5.0 << u"05"_s;
    QTest::newRow("0") << 0.0 << u"00"_s;
    QTest::newRow("half rounds up") << 0.5 << u"01"_s;
    QTest::newRow("1.5") << 1.5 << u"02"_s;
    // Tells the rounding apart from half-to-even, which would give "02" here; 1.5 gives "02"
    // either way.
    QTest::newRow("2.5 away from zero") << 2.5 << u"03"_s;
    QTest::newRow("below half") << 9.49 << u"09"_s;
    QTest::newRow("ten") << 10.0 << u"10"_s;
    QTest::newRow("three digits") << 123.0 << u"123"_s;
    QTest::newRow("negative") << -5.0 << u"-05"_s;
    QTest::newRow("negative half") << -0.5 << u"-01"_s;
    // Rounding -0.4 gives a negative zero, whose sign must not show.
    QTest::newRow("negative zero") << -0.4 << u"00"_s;
    // Above the 64-bit integer range, which ends near 9.2e18, so the text cannot come by way of a
    // qint64.
    QTest::newRow("beyond 64 bits") << 1e20 << u"100000000000000000000"_s;
}

void TestConversions::twoDigitText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(TwoDigitText(number), text);
}

// Ties go to the even neighbour, and the range is judged after rounding. Where fits is false the
// result column is not compared.
void TestConversions::roundToInt32_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint32>("result");

    QTest::newRow("2.5 to even") << 2.5 << true << 2;
    QTest::newRow("3.5 to even") << 3.5 << true << 4;
    QTest::newRow("-2.5 to even") << -2.5 << true << -2;
    QTest::newRow("-3.5 to even") << -3.5 << true << -4;
    QTest::newRow("0.5") << 0.5 << true << 0;
    QTest::newRow("-0.5") << -0.5 << true << 0;
    QTest::newRow("below half") << 10.49 << true << 10;
    QTest::newRow("above half") << 10.51 << true << 11;
    QTest::newRow("highest") << 2147483647.0 << true << 2147483647;
    QTest::newRow("highest plus 0.4") << 2147483647.4 << true << 2147483647;
    // A tie between 2147483646 and 2147483647 goes to the even one, which is in range.
    QTest::newRow("ties down into range") << 2147483646.5 << true << 2147483646;
    // Here the even neighbour is 2147483648, one above the highest, so nothing fits.
    QTest::newRow("ties up out of range") << 2147483647.5 << false << 0;
    QTest::newRow("first too high") << 2147483648.0 << false << 0;
    // Written as a subtraction because the literal 2147483648 does not fit an int and would have a
    // wider type.
    QTest::newRow("lowest") << -2147483648.0 << true << qint32(-2147483647 - 1);
    QTest::newRow("lowest tie stays") << -2147483648.5 << true << qint32(-2147483647 - 1);
    QTest::newRow("first too low") << -2147483649.0 << false << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << 0;
    // Every ordered comparison with NaN is false, so a check for "too low or too high" alone would
    // let it through.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << 0;
}

void TestConversions::roundToInt32()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(qint32, result);
    const std::optional<qint32> rounded = RoundToInt32(value);
    QCOMPARE(rounded.has_value(), fits);
    // An empty optional must not be dereferenced; the comparison above has already returned if
    // fits and the optional disagree.
    if (fits)
        QCOMPARE(*rounded, result);
}

void TestConversions::roundToInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<qint16>("result");

    QTest::newRow("17.5 to even") << 17.5 << true << qint16(18);
    QTest::newRow("16.5 to even") << 16.5 << true << qint16(16);
    QTest::newRow("highest") << 32767.0 << true << qint16(32767);
    // The tie goes to the even 32768, one above the highest 16-bit value.
    QTest::newRow("tie out of range") << 32767.5 << false << qint16(0);
    QTest::newRow("lowest") << -32768.0 << true << qint16(-32768);
    QTest::newRow("first too low") << -32769.0 << false << qint16(0);
}

void TestConversions::roundToInt16()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(qint16, result);
    const std::optional<qint16> rounded = RoundToInt16(value);
    QCOMPARE(rounded.has_value(), fits);
    if (fits)
        QCOMPARE(*rounded, result);
}

// No application object is made, so the conversions have to work without one.
QTEST_APPLESS_MAIN(TestConversions)
#include "tst_conversions.moc"
