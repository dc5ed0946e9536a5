/*
 * Checks how very large whole amounts are shortened to a number with a letter unit, and how they
 * are written with thousands separators. Amounts arrive as text or as BigAmount, and the
 * shortening must give the same result for both. Percent and division helpers are covered at the
 * end, with results cut and not rounded.
 */
#include <gtest/gtest.h>

#include "core/text/csStringNumberConverter.h"
#include "engine/Engine.h"

using C = csStringNumberConverter;

TEST(csStringNumberConverter, UnitTable) {
    const auto& units = C::sAlphabetContainer();
    // One empty unit plus three runs of 26 letters makes 79. The index is the number of thousands
    // groups cut off, so 27 is the first double letter.
    ASSERT_EQ(units.size(), 79u);
    EXPECT_EQ(units[0], "");
    EXPECT_EQ(units[1], "A");
    EXPECT_EQ(units[26], "Z");
    EXPECT_EQ(units[27], "AA");
    EXPECT_EQ(units[52], "ZZ");
    EXPECT_EQ(units[53], "AAA");
    EXPECT_EQ(units[78], "ZZZ");
}

TEST(csStringNumberConverter, UnitLetters) {
    eng::Engine e;
    // A unit stands for three digits: 1234567 has two groups after the first, so it is 1 with unit
    // B, and .23 is cut from 234. A 1 with 81 zeros has 27 groups and gives AA. Decimals of 3 show
    // none and 5 show two, as 0 and 2 do. Empty or unreadable text counts as 0.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"0", 2, "0"},
        {"999", 2, "999"},
        {"1000", 0, "1A"},
        {"1000", 2, "1.00A"},
        {"123456", 0, "123A"},
        {"123456", 1, "123.4A"},
        {"1234567", 2, "1.23B"},
        {"1234567", 0, "1B"},
        {"1234567", 3, "1B"},
        {"1234567", 5, "1.23B"},
        {"12345678", 1, "12.3B"},
        {"999999999", 2, "999.99B"},
        {"1" + std::string(78, '0'), 0, "1Z"},
        {"1" + std::string(81, '0'), 0, "1AA"},
        {"1" + std::string(159, '0'), 0, "1AAA"},
        {std::string(237, '9'), 0, "999ZZZ"},
        {"", 2, "0"},
        {"junk", 2, "0"},
        {"-1234567", 2, "-1.23B"},
    };
    for (const auto& [amount, decimals, text] : cases) {
        EXPECT_EQ(C::ConvertStringToAlphabet(amount, decimals), text) << amount << " " << decimals;
        EXPECT_EQ(C::ConvertStringToAlphabet(BigAmount::Parse(amount), decimals), text) << amount;
    }
    // Past the last unit the plain number is shown rather than a wrong unit.
    const std::string huge = "1" + std::string(237, '0');
    EXPECT_EQ(C::ConvertStringToAlphabet(huge, 0), huge);
}

TEST(csStringNumberConverter, ThousandsSeparators) {
    eng::Engine e;
    const std::pair<std::string, std::string> cases[] = {
        {"0", "0"},
        {"7", "7"},
        {"999", "999"},
        {"1000", "1,000"},
        {"1234567", "1,234,567"},
        {"3000000000", "3,000,000,000"},
        {"-1234", "-1,234"},
        {"123456789012345678901", "123,456,789,012,345,678,901"},
    };
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(C::CreateDigitString(BigAmount::Parse(amount), true), text) << amount;
        EXPECT_EQ(C::CreateDigitString(BigAmount::Parse(amount), false), text) << amount;
    }
    // The text form accepts only what fits a 32-bit int, with spaces around it or a plus sign
    // allowed. 2147483648 is one too many and gives "0", although a BigAmount of 3000000000 is
    // shown in full.
    const std::pair<std::string, std::string> texts[] = {
        {"1234567", "1,234,567"},
        {" 42 ", "42"},
        {"+1000", "1,000"},
        {"-2147483648", "-2,147,483,648"},
        {"2147483647", "2,147,483,647"},
        {"2147483648", "0"},
        {"", "0"},
        {"12a", "0"},
        {"1.5", "0"},
    };
    for (const auto& [text, shown] : texts)
        EXPECT_EQ(C::CreateDigitString(text), shown) << text;
}

TEST(csStringNumberConverter, PercentAndDivision) {
    eng::Engine e;
    EXPECT_EQ(C::MultiplyBigIntegerPercent(200, 15), BigAmount(230));
    // 199 × 150 / 100 is 298.5, and the half is dropped.
    EXPECT_EQ(C::MultiplyBigIntegerPercent(199, 50), BigAmount(298));
    EXPECT_EQ(C::MultiplyBigIntegerPercent(BigAmount::Parse("100000000000000000000"), 1),
              BigAmount::Parse("101000000000000000000"));
    EXPECT_EQ(C::MultiplyBigIntegerPercent(7, -100), BigAmount(0));

    // The last argument is the number of decimals kept. 10 / 3 with two gives 3.33, and 1 / 200
    // with two is 0.005, which is cut to 0.
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(10, 3, 2), 3.33f);
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(2, 3, 2), 0.66f); // cut, not rounded
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(1, 40, 3), 0.025f);
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(1, 200, 2), 0.0f);
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(7, 2, 0), 3.0f);
    EXPECT_FLOAT_EQ(C::GetDevideBigInteger(5, 0, 2), 0.0f); // a zero divisor is logged and gives 0
}
