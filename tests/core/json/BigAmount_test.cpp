/*
 * Checks the whole-number type for amounts of unlimited size: reading and printing decimal text,
 * arithmetic, comparison and conversion to built-in types. Most values go in as text through B and
 * are compared again as text, since many of them fit no built-in integer. Neither junk text nor
 * division by zero throws; both give zero, and TryParse alone tells junk from a real zero.
 */
#include "core/json/BigAmount.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Parse turns junk into zero without complaint, so a mistyped literal in a test would quietly
// count as 0.
BigAmount B(const char* text) {
    return BigAmount::Parse(text);
}

} // namespace

TEST(BigAmount, ReadsAndPrintsDecimalText) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"0", "0"},
        {"42", "42"},
        {"-42", "-42"},
        {"+42", "42"},
        {"  17  ", "17"},
        {"\t\r\n-5\n", "-5"},
        {"000123", "123"},
        {"-0", "0"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"-99999999999999999999999999999999999999", "-99999999999999999999999999999999999999"},
    };
    // Printing gives the plain form: a plus sign, blanks and leading zeros are dropped, and minus
    // zero becomes 0.
    for (const auto& [text, printed] : cases) {
        BigAmount amount;
        EXPECT_TRUE(BigAmount::TryParse(text, amount)) << text;
        EXPECT_EQ(amount.ToString(), printed) << text;
        EXPECT_EQ(BigAmount::Parse(text).ToString(), printed) << text;
    }
}

TEST(BigAmount, EmptyTextReadsAsZero) {
    for (const char* text : {"", " ", "\t\n"}) {
        // Starting from 5 shows that TryParse really writes the zero. Empty or blank text counts
        // as a successful read, unlike the junk below.
        BigAmount amount = 5;
        EXPECT_TRUE(BigAmount::TryParse(text, amount)) << '"' << text << '"';
        EXPECT_EQ(amount, 0);
        EXPECT_EQ(BigAmount::Parse(text).ToString(), "0");
    }
}

TEST(BigAmount, JunkReadsAsZeroAndFails) {
    for (const char* text :
         {"abc", "12a", "1.5", "1e3", "1,000", "+", "-", "+-1", "- 1", "1 2", "0x10", "Count_5"}) {
        BigAmount amount = 5;
        EXPECT_FALSE(BigAmount::TryParse(text, amount)) << text;
        // The output is overwritten on failure too, so a caller cannot keep a default in it.
        EXPECT_EQ(amount, 0) << text;
        EXPECT_EQ(BigAmount::Parse(text), 0) << text;
    }
}

TEST(BigAmount, Arithmetic) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // Division cuts toward zero and the remainder takes the sign of the dividend: -7 / 2 is -3, -7
    // % 3 is -1 and 7 % -3 is 1. Dividing by zero gives 0 for both operators.
    const std::vector<Case> cases = {
        {"99999999999999999999", '+', "1", "100000000000000000000"},
        {"5", '-', "8", "-3"},
        {"-5", '-', "-8", "3"},
        {"123456789123456789", '*', "1000000000000", "123456789123456789000000000000"},
        {"-4", '*', "3", "-12"},
        {"7", '/', "2", "3"},
        {"-7", '/', "2", "-3"},
        {"7", '/', "-2", "-3"},
        {"7", '%', "3", "1"},
        {"-7", '%', "3", "-1"},
        {"7", '%', "-3", "1"},
        {"100000000000000000000", '/', "3", "33333333333333333333"},
        {"5", '/', "0", "0"},
        {"5", '%', "0", "0"},
    };
    for (const Case& c : cases) {
        BigAmount a = B(c.a), b = B(c.b), r;
        switch (c.op) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        case '/':
            r = a / b;
            break;
        case '%':
            r = a % b;
            break;
        }
        EXPECT_EQ(r.ToString(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

TEST(BigAmount, MixesWithIntegers) {
    BigAmount gold = 1000;
    gold += 500;
    gold -= 2000LL;
    // 1000 + 500 - 2000 = -500, reached with both an int and a long long operand.
    EXPECT_EQ(gold, -500);
    EXPECT_EQ((gold * 2).ToString(), "-1000");
    EXPECT_EQ((gold + 500u), 0);
    EXPECT_EQ((-gold).ToString(), "500");
    EXPECT_EQ((+gold).ToString(), "-500");
    // The lowest 64-bit value has no positive counterpart in its own type, and the highest
    // unsigned one does not fit the signed type, so both are edges for the constructors.
    EXPECT_EQ(BigAmount(std::numeric_limits<std::int64_t>::min()).ToString(), "-9223372036854775808");
    EXPECT_EQ(BigAmount(std::numeric_limits<std::uint64_t>::max()).ToString(), "18446744073709551615");
}

TEST(BigAmount, Comparisons) {
    EXPECT_LT(B("-1"), B("0"));
    // The first number has fewer digits but a larger leading one, so comparing them as text would
    // order them the wrong way round.
    EXPECT_LT(B("99999999999999999999"), B("100000000000000000000"));
    EXPECT_GT(B("100000000000000000000"), 5);
    EXPECT_TRUE(5 < B("6"));
    EXPECT_TRUE(B("6") >= 6);
    EXPECT_TRUE(B("6") <= 6);
    EXPECT_NE(B("6"), 7);
    EXPECT_EQ(B("0"), B("-0"));
    EXPECT_EQ(B("12").Sign(), 1);
    EXPECT_EQ(B("-12").Sign(), -1);
    EXPECT_TRUE(B("").IsZero());
}

TEST(BigAmount, ConvertsToInt64Clamped) {
    EXPECT_EQ(B("123").ToInt64(), 123);
    EXPECT_EQ(B("-9223372036854775808").ToInt64(), std::numeric_limits<std::int64_t>::min());
    // These two stand on either side of the upper limit: the last value that fits, and the first
    // that does not and is clamped to the maximum.
    EXPECT_TRUE(B("9223372036854775807").FitsInt64());
    EXPECT_FALSE(B("9223372036854775808").FitsInt64());
    EXPECT_EQ(B("9223372036854775808").ToInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(B("-99999999999999999999").ToInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_DOUBLE_EQ(B("1000000000000000000000").ToDouble(), 1e21);
}

TEST(BigAmount, Streams) {
    std::ostringstream out;
    out << B("-77");
    EXPECT_EQ(out.str(), "-77");
}
