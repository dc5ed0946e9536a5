/*
 * Pins down how text becomes a number: surrounding blanks and one leading sign are accepted, while
 * empty text, junk and values outside the type's range give no value. The 32-bit cases run as a
 * parameterised suite, one test for each IntCase, and the 64-bit, fallback and float forms have
 * plain tests.
 */
#include "core/base/csNumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct IntCase {
    const char* text;
    std::optional<std::int32_t> value;
};

class csNumberTextInt32 : public ::testing::TestWithParam<IntCase> {};

TEST_P(csNumberTextInt32, FollowsTheOneRule) {
    EXPECT_EQ(csNumberText::ParseInt32(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, csNumberTextInt32,
    ::testing::Values(IntCase{"42", 42}, IntCase{" \t42\r\n", 42}, IntCase{"-7", -7}, IntCase{"+7", 7},
                      IntCase{"", std::nullopt}, IntCase{"   ", std::nullopt}, IntCase{"+", std::nullopt},
                      IntCase{"-", std::nullopt}, IntCase{"+-1", std::nullopt}, IntCase{"12a", std::nullopt},
                      IntCase{"1 2", std::nullopt}, IntCase{"0x10", std::nullopt},
                      IntCase{"1.5", std::nullopt}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", INT32_MIN}, IntCase{"2147483648", std::nullopt},
                      IntCase{"99999999999999999999", std::nullopt}));

TEST(csNumberText, Int64AndFallback) {
    // 9000000000 is above 2147483647, so it needs the 64-bit form.
    EXPECT_EQ(csNumberText::ParseInt64(" 9000000000 "), 9000000000LL);
    EXPECT_EQ(csNumberText::ParseInt32Or("junk", -1), -1);
    EXPECT_EQ(csNumberText::ParseInt32Or(" 5", -1), 5);
}

TEST(csNumberText, FloatsTakeThePointAndExponentButNoJunk) {
    EXPECT_EQ(csNumberText::ParseFloat(" 2.5 "), 2.5f);
    EXPECT_EQ(csNumberText::ParseFloat("+10"), 10.0f);
    EXPECT_EQ(csNumberText::ParseFloat("1e2"), 100.0f);
    EXPECT_EQ(csNumberText::ParseFloat("1.5s"), std::nullopt);
    // The largest float is about 3.4e38, so 1e99 gives no value rather than infinity.
    EXPECT_EQ(csNumberText::ParseFloat("1e99"), std::nullopt);
    EXPECT_EQ(csNumberText::ParseFloat(""), std::nullopt);
}

} // namespace
