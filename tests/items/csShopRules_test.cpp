/*
 * Checks the shop's number rules as plain static functions, with no engine, popup or player data.
 * Fixed inputs go in and prices, labels or drawn goods come out, so the tests are independent of
 * each other and of their order. Inputs at and just past the limits show where a rule changes.
 */
#include "items/csShopRules.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(csShopRules, SpeedUpOffersCostAndLast) {
    const struct {
        int gems;
        const char* time;
        bool always;
    } cases[] = {{3, "Time_1200", false}, {100, "Time_259200", false}, {400, "Time_0", true}};
    for (int i = 0; i < 3; ++i) {
        const auto offer = csShopRules::SpeedUpOffer(i);
        EXPECT_EQ(offer.gems, cases[i].gems) << i;
        EXPECT_STREQ(offer.time, cases[i].time) << i;
        EXPECT_EQ(offer.always, cases[i].always) << i;
    }
}

// The draws 3 to 38 are 36 numbers. Those from 24 to 27 all end as 24, which gives it four chances
// against one for 3 or 38. Numbers below ten are padded to two digits.
TEST(csShopRules, TheThreeTimeItemIsNever25To27And24WeighsFour) {
    std::map<int, int> seen;
    for (int draw = 3; draw < 39; ++draw)
        ++seen[csShopRules::ThreeTimeItemNumber(draw)];
    EXPECT_EQ(seen.count(25) + seen.count(26) + seen.count(27), 0u);
    EXPECT_EQ(seen[24], 4);
    EXPECT_EQ(seen[3], 1);
    EXPECT_EQ(seen[38], 1);
    EXPECT_EQ(csShopRules::NumberText(5), "05");
    EXPECT_EQ(csShopRules::NumberText(24), "24");
}

TEST(csShopRules, LadderExtraGemsNeedThePackageTheStepAndNoClaim) {
    const int gems[] = {150, 155, 160, 170, 180, 200, 220, 240, 260, 280, 300, 400, 500, 600, 800, 1000};
    for (int step = 0; step < 16; ++step)
        EXPECT_EQ(csShopRules::LadderExtraGems(step), gems[step]) << step;
    // Steps outside 0 to 15 are worth 0 gems, so a bad index pays nothing.
    EXPECT_EQ(csShopRules::LadderExtraGems(16), 0);
    EXPECT_EQ(csShopRules::LadderExtraGems(-1), 0);
    // The two numbers are the total reached and the step's threshold; being equal is enough. Each
    // refusal below changes one argument from this case.
    EXPECT_TRUE(csShopRules::LadderExtraOpen(true, 10, 10, false));
    EXPECT_FALSE(csShopRules::LadderExtraOpen(false, 10, 10, false)) << "no package";
    EXPECT_FALSE(csShopRules::LadderExtraOpen(true, 9, 10, false)) << "step not reached";
    EXPECT_FALSE(csShopRules::LadderExtraOpen(true, 10, 10, true)) << "already taken";
}

TEST(csShopRules, FreeChestCountdown) {
    // The input is the seconds remaining, and anything below zero shows as zero: 61 is one minute
    // and one second, -4 is 00:00:00.
    const std::pair<long long, const char*> cases[] = {{28799, "07:59:59"}, {3600, "01:00:00"},
                                                       {3599, "00:59:59"},  {61, "00:01:01"},
                                                       {0, "00:00:00"},     {-4, "00:00:00"}};
    for (const auto& [remaining, text] : cases)
        EXPECT_EQ(csShopRules::FreeBoxLabel(remaining), text) << remaining;
}

TEST(csShopRules, BlackMarketGoodsAsksAndExchanges) {
    std::map<std::string, int> goods;
    // Running through all ten draws gives the exact weights, 6 to 3 to 1, without randomness.
    for (int draw = 0; draw < 10; ++draw)
        ++goods[csShopRules::MarketGood(draw)];
    EXPECT_EQ(goods["Devil"], 6);
    EXPECT_EQ(goods["Angel"], 3);
    EXPECT_EQ(goods["Hero"], 1);
    EXPECT_EQ(csShopRules::MarketHonorAsk(0), 3000);
    EXPECT_EQ(csShopRules::MarketHonorAsk(2), 9000);
    EXPECT_EQ(csShopRules::MarketGemAsk(1), 20);
    EXPECT_EQ(csShopRules::MarketGemAsk(7), 80);
    // The exchanges follow from the asks: 9000 / 3000 = 3 and 80 * 50 = 4000.
    EXPECT_EQ(csShopRules::MarketRainbowFor(9000), 3);
    EXPECT_EQ(csShopRules::MarketBadgesFor(80), 4000);
    EXPECT_EQ(csShopRules::kMarketStockSeconds, 5400);
    EXPECT_EQ(csShopRules::kMarketRestockGems, 10);
}

TEST(csShopRules, BlackMarketRestockCountdown) {
    // Here the input is the time passed, not the time left: 5400 - 1801 = 3599 gives 00:59:59, and
    // 6000 is past the end and stays at zero.
    const std::pair<long long, const char*> cases[] = {{0, "01:30:00"},    {1, "01:29:59"},
                                                       {1800, "01:00:00"}, {1801, "00:59:59"},
                                                       {5399, "00:00:01"}, {6000, "00:00:00"}};
    for (const auto& [passed, text] : cases)
        EXPECT_EQ(csShopRules::MarketLabel(passed, 5400), text) << passed;
}

} // namespace
