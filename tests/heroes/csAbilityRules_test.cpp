/*
 * Pins the arithmetic of hero abilities: what a purchase and a re-roll cost, which stat and amount
 * a roll yields, and how the amount is folded into a hero record. Stats and amounts travel as
 * decimal text, so results are compared as exact strings rather than as floats.
 */
#include "heroes/csAbilityRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With a star, prices climb by 100 up to the tenth purchase, then by 200, then by 500: 1000 + 9 ×
// 100 = 1900, 2100 + 9 × 200 = 3900, 3900 + 500 = 4400. Without a star even 25 purchases leave the
// price at 1000.
TEST(csAbilityRulesTest, PurchasePriceClimbsByTheLadder) {
    const struct {
        int count, stars, price;
    } cases[] = {{0, 0, 1000},  {25, 0, 1000}, {0, 1, 1000},  {9, 3, 1900}, {10, 3, 2100},
                 {19, 3, 3900}, {20, 3, 4400}, {29, 3, 8900}, {30, 3, 9400}};
    for (const auto& c : cases)
        EXPECT_EQ(csAbilityRules::OpenPrice(c.count, c.stars), c.price)
            << c.count << " purchases, " << c.stars;
}

// HP, gold and attack amounts are percentages stored as fractions, so 2.5 adds 0.025; a critical
// amount is added unscaled, 1.2 + 1.5 = 2.7.
TEST(csAbilityRulesTest, ApplyingARollRoundsEachStatToItsStep) {
    const struct {
        const char* key;
        const char* old;
        const char* amount;
        const char* result;
    } cases[] = {
        // The single-precision quotient lies just above 6 before the ceil.
        {"StatusHp", "0.05", "1", "0.07"},
        // Ten hundredths in single precision are 0.099999994, kept to seven digits.
        {"StatusHp", "0", "10", "0.09999999"},
        {"StatusGold", "0", "5", "0.05"},
        {"StatusGold", "0.2", "20", "0.4"},
        {"StatusAtk", "0", "2.5", "0.025"},
        {"StatusAtk", "0.025", "0.5", "0.03"},
        {"StatusCri", "0", "0.7", "0.7"},
        {"StatusCri", "1.2", "1.5", "2.7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csAbilityRules::ApplyStat(c.key, c.old, c.amount), c.result)
            << c.key << " " << c.old << " + " << c.amount;
}

// HP wins although the roll lists gold first; a roll with no known stat leaves the record as it
// was.
TEST(csAbilityRulesTest, OnlyTheFirstStatOfARollIsApplied) {
    csRecord hero{{"StatusHp", "0"}, {"StatusGold", "0"}, {"StatusCri", "0"}};
    hero = csAbilityRules::AddHeroStat(hero, {{"StatusGold", "10"}, {"StatusHp", "3"}});
    EXPECT_EQ(csRecordJson::Field(hero, "StatusHp"), "0.03");
    EXPECT_EQ(csRecordJson::Field(hero, "StatusGold"), "0");
    const csRecord unchanged = csAbilityRules::AddHeroStat(hero, {{"Other", "3"}});
    EXPECT_EQ(csRecordJson::Field(unchanged, "StatusHp"), "0.03");
}

// The fixed seed keeps the 2000 draws repeatable. Four equally likely stats come up about 500
// times each, so the bound of 300 leaves a wide margin.
TEST(csAbilityRulesTest, RollsStayInsideTheirRanges) {
    eng::Random random(7);
    int seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        const csInfoMap roll = csAbilityRules::Roll(random);
        ASSERT_EQ(roll.size(), 1u);
        const auto& [key, text] = *roll.begin();
        const float n = std::stof(text);
        if (key == "StatusHp") {
            ++seen[0];
            EXPECT_TRUE(n >= 1 && n <= 10 && text.find('.') == std::string::npos) << text;
        } else if (key == "StatusGold") {
            ++seen[1];
            EXPECT_TRUE(n >= 5 && n <= 20 && text.find('.') == std::string::npos) << text;
        } else if (key == "StatusAtk") {
            ++seen[2];
            // Three characters mean exactly one decimal place, as in 0.5.
            EXPECT_TRUE(n >= 0.5f && n <= 5.0f && text.size() == 3) << text;
        } else {
            ASSERT_EQ(key, "StatusCri");
            ++seen[3];
            EXPECT_TRUE(n >= 0.1f && n <= 1.5f && text.size() == 3) << text;
        }
    }
    for (int count : seen)
        EXPECT_GT(count, 300);
}

// The price is 30000 doubled once for each earlier re-roll: 30000 × 2^2 = 120000.
TEST(csAbilityRulesTest, RetryPriceDoublesWithoutOverflowing) {
    EXPECT_EQ(csAbilityRules::RetryPrice(0).ToString(), "30000");
    EXPECT_EQ(csAbilityRules::RetryPrice(2).ToString(), "120000");
    // 30000 × 2^17 no longer fits 32 bits; the price stays exact.
    EXPECT_EQ(csAbilityRules::RetryPrice(17).ToString(), "3932160000");
    EXPECT_EQ(csAbilityRules::RetryPrice(40).ToString(), "32985348833280000");
}

} // namespace
