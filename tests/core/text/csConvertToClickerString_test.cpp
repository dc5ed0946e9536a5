#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"

TEST(csConvertToClickerString, MyriadUnits) {
    eng::Engine e;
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
    ASSERT_EQ(units.size(), 25u);
    EXPECT_EQ(units.at(4), "만");
    EXPECT_EQ(units.at(64), "불가사의");
    EXPECT_EQ(units.at(100), "무량대수9");
}

TEST(csConvertToClickerString, OutsideTheTables) {
    eng::Engine e;
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(std::numeric_limits<double>::quiet_NaN()), "0");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(-12345), "-1만2345");
    EXPECT_EQ(csConvertToClickerString::DoubleToStringNumber(1e104), "1.000000000000E+104");
}
