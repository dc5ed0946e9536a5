/*
 * Checks the text of a double in Korean number units, which step by ten thousand. Tables of known
 * results cover ordinary values, the unit names and values the units cannot express. The last test
 * feeds thousands of numbers to both DoubleToStringNumber and DoubleToStringNumberByText and
 * requires equal texts, so a change to one has to be matched in the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"

TEST(csConvertToClickerString, MyriadUnits) {
    eng::Engine e;
    // At most two groups of digits are shown and the rest is cut. 102345678 is 1억, then 234만, and
    // the last 5678 is dropped; in 1000012345 the middle group 0001 loses its zeros and gives
    // 10억1만. Fractions are cut too, so 1234.9 gives 1234.
    const std::pair<double, std::string> cases[] = {
        {0, "0"},
        {0.5, "0"},
        {1, "1"},
        {1234.9, "1234"},
        {9999, "9999"},
        {10000, "1만"},
        {12345, "1만2345"},
        {99999, "9만9999"},
        {123456, "12만3456"},
        {10000000, "1000만"},
        {100000000, "1억"},
        {102345678, "1억234만"},
        {123456789, "1억2345만"},
        {1000012345, "10억1만"},
        {1.2e12, "1조2000억"},
        {3.5e16, "3경5000조"},
        {1e68, "1무량대수"},
        {1.5e100, "1무량대수95000무량대수8"},
        {9999.99999999999, "1만"}, // rounds up in the exponent form
    };
    for (const auto& [number, text] : cases)
        EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(number), text) << number;
}

TEST(csConvertToClickerString, UnitTable) {
    const auto& units = csConvertToClickerString::digits();
    // One unit for every four decimal places from 4 to 100 makes 25. The key is the power of ten,
    // so 만 sits at 4.
    ASSERT_EQ(units.size(), 25u);
    EXPECT_EQ(units.at(4), "만");
    EXPECT_EQ(units.at(64), "불가사의");
    EXPECT_EQ(units.at(100), "무량대수9");
}

TEST(csConvertToClickerString, OutsideTheTables) {
    eng::Engine e;
    // NaN and infinity become "0", a negative number keeps its sign before the units, and 1e104,
    // four places past the last unit, falls back to exponent form.
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(-12345), "-1만2345");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(1e104), "1.000000000000E+104");
}

TEST(csConvertToClickerString, NumbersReadAsTheirPrintedExponentFormDoes) {
    eng::Engine e;
    std::vector<double> numbers = {
        0,         -0.0,         1,     9998.5,        9998.999, 9999,      9999.5,           9999.99999,
        10000,     10000.5,      12345, 99999,         100000,   123456789, 1000012345,       99999999,
        100000001, 999999999999, 1e12,  9999999999999, 1e13,     1e13 + 1,  12345678901234.0, 2.5e15,
        -54321,    -9999,        -1e12, 0.25,          1e-300};
    // Every number of digits up to 16, with the digits that most often round the wrong way in
    // the mantissa: long runs of 9s, a lone last digit, and a spread of others.
    for (double p = 1e4; p <= 1e16; p *= 10)
        for (double d : {1.0, 3.0, 7.0, 9.0})
            numbers.insert(numbers.end(), {p * d - 1, p * d, p * d + 1, p * d + 7});
    // The fixed seed makes every run test the same numbers, so a failure can be repeated. The
    // unsigned multiplication wraps by definition.
    unsigned long long seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int count = 5 + static_cast<int>(seed >> 60) % 10; // digits, 5 .. 14
        const double top = std::pow(10.0, count);
        // The top 53 bits divided by 2^53 give a fraction from 0 up to but not including 1, which
        // is scaled to the chosen number of digits.
        const double whole = std::floor(static_cast<double>(seed >> 11) / 9007199254740992.0 * top);
        numbers.push_back(whole);
        numbers.push_back(whole + 0.5);
        // Parts of a whole: ties and near-ties of the 13th digit, and unrounded quotients.
        const double part = static_cast<double>(seed & 0xFFFF) / 65536.0;
        numbers.push_back(whole + part);
        numbers.push_back(whole / 7.0);
        numbers.push_back(std::nextafter(whole + 0.5, 0.0));
    }
    // These lie on or just beside the places where rounding carries over. 9999.9999999995 has the
    // mantissa 9.9999999999995, halfway at twelve decimals, so its neighbour below may fall on the
    // other side.
    for (double p = 1e4; p <= 1e13; p *= 10)
        numbers.insert(numbers.end(), {std::nextafter(p, 0.0), p - 0.5, p - 5e-10, 9999.9999999995,
                                       std::nextafter(9999.9999999995, 0.0), 1.5e4 + 0.05, 123456.78125});
    // Seventeen significant digits identify a double exactly, so a failing value can be copied
    // from the message.
    for (const double number : numbers)
        EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(number),
                  csConvertToClickerString::DoubleToStringNumberByText(number))
            << std::setprecision(17) << number;
}
