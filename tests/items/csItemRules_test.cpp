/*
 * Pins the item formulas: level-up prices and chances, range gains, shown values, enchant options,
 * inventory rows, breaking and development. Most tests are tables of inputs and expected results
 * placed on the edges where a rule changes. The tests of options and breaking script the random
 * source, so the order of the scripted values must match the order in which the rule draws them.
 * The rules read no player state here, so no fixture is needed.
 */
#include "items/csItemRules.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Random.h"

namespace {

TEST(csItemRules, GoldLevelUpPriceGrowsByItsStepAndTheChanceFallsToTwo) {
    struct Case {
        int level;
        std::int64_t price;
        int chance;
    };
    // The price is the base plus one step for each level above the first: level 5 costs 400 + 4 *
    // 200 = 1200. The chance drops by 10 a level, from 100 at level 1 to 10 at level 10, and stays
    // at 2 from level 11.
    const Case cases[] = {{1, 400, 100},  {2, 600, 90},  {5, 1200, 60},
                          {10, 2200, 10}, {11, 2400, 2}, {30, 6200, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(csItemRules::LevelUpPrice(400, 200, c.level), c.price);
        EXPECT_EQ(csItemRules::LevelUpChance(c.level), c.chance);
    }
    // Level 1 always succeeds; from level 11 only the draws 1 and 2 do.
    EXPECT_TRUE(csItemRules::LevelUpSucceeds(1, 100));
    // The draw wins when it does not exceed the chance, so 90 succeeds at level 2 and 91 fails.
    EXPECT_TRUE(csItemRules::LevelUpSucceeds(2, 90));
    EXPECT_FALSE(csItemRules::LevelUpSucceeds(2, 91));
    EXPECT_TRUE(csItemRules::LevelUpSucceeds(11, 2));
    EXPECT_FALSE(csItemRules::LevelUpSucceeds(11, 3));
    EXPECT_FALSE(csItemRules::LevelUpSucceeds(20, 3));
}

TEST(csItemRules, GemLevelUpPricesGoByGrade) {
    // "C" and an empty grade both cost 1.
    const std::pair<const char*, int> prices[] = {{"B", 2},   {"A", 4}, {"S", 10},
                                                  {"SS", 15}, {"C", 1}, {"", 1}};
    for (const auto& [grade, price] : prices)
        EXPECT_EQ(csItemRules::GemLevelUpPrice(grade), price) << grade;
}

TEST(csItemRules, ARangeGainIsSnappedUpToTheGridTwice) {
    struct Case {
        float drawn, before;
        const char* after;
    };
    // The draw is raised to the next tenth, added to the old value, and the sum is raised again.
    // From 0, a draw of 0.51 becomes 0.6, while 0.5 is already on the grid and stays.
    const Case cases[] = {
        {0.5f, 0.0f, "0.5"},  {0.51f, 0.0f, "0.6"}, {0.5f, 0.7f, "1.2"},
        {1.01f, 1.2f, "2.4"}, {0.1f, 0.0f, "0.1"},  {1.5f, 3.3f, "4.8"},
    };
    // In single precision 1.1 + 1.2 lies just above 2.3, so the second snap takes it to 2.4.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawn) + " onto " + std::to_string(c.before));
        // Compared as text, because the tenths have no exact float form.
        EXPECT_EQ(csItemRules::FloatText(csItemRules::RangeGain(c.drawn, c.before)), c.after);
    }
    const auto bounds = csItemRules::RangeBounds("0.5-1.5");
    ASSERT_TRUE(bounds);
    EXPECT_FLOAT_EQ(bounds->first, 0.5f);
    EXPECT_FLOAT_EQ(bounds->second, 1.5f);
    // A range needs a number on both sides of its dash. A lone dash and a single number both give
    // no bounds, so callers must test the result before reading it.
    EXPECT_FALSE(csItemRules::RangeBounds("-"));
    EXPECT_FALSE(csItemRules::RangeBounds("1"));
}

TEST(csItemRules, ShownValuesKeepTwoDecimalsInTheirShortestForm) {
    // 0.125 is exactly halfway and goes to the even digit, giving 0.12. As a float, 1.005 lies
    // just below its written value, so it rounds to 1.00 and loses its zeros.
    const std::pair<float, const char*> values[] = {{2.0f, "2"},     {1.5f, "1.5"},    {0.35f, "0.35"},
                                                    {12.0f, "12"},   {0.125f, "0.12"}, {1.005f, "1"},
                                                    {7.777f, "7.78"}};
    for (const auto& [total, text] : values)
        EXPECT_EQ(csItemRules::ShownValue(total), text) << total;
    // Value 1.5 with 0.25 a level, at level 3.
    EXPECT_EQ(csItemRules::ShownValue(1.5f + 0.25f * 2), "2");
}

TEST(csItemRules, EnchantOptionsDrawTheTypeThenTheirOwnRange) {
    struct Case {
        int type;
        int intDraw;
        float floatDraw;
        const char* name;
        const char* value;
        const char* nameKey;
    };
    // The type draw runs from 0 to 4. Atk, Hp and AtkSpeed take their value from the second int,
    // Cri and SkillPer from the float, which is raised to the next tenth: 0.11 becomes 0.2 and
    // 0.21 becomes 0.3.
    const Case cases[] = {
        {0, 6, 0, "Atk", "6", "Text_1_402"},
        {0, 1, 0, "Atk", "1", "Text_1_402"},
        {1, 0, 0.1f, "Cri", "0.1", "Text_1_403"},
        {1, 0, 0.11f, "Cri", "0.2", "Text_1_403"},
        {1, 0, 0.6f, "Cri", "0.6", "Text_1_403"},
        {2, 16, 0, "Hp", "16", "Text_1_404"},
        {2, 5, 0, "Hp", "5", "Text_1_404"},
        {3, 7, 0, "AtkSpeed", "7", "Text_1_405"},
        {4, 0, 0.5f, "SkillPer", "0.5", "Text_1_406"},
        {4, 0, 0.21f, "SkillPer", "0.3", "Text_1_406"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        // A new source for each case keeps scripted values that a type does not use from reaching
        // the next case.
        eng::Random random;
        random.scriptInts({c.type, c.intDraw});
        random.scriptFloats({c.floatDraw});
        const auto option = csItemRules::RollOption(random);
        EXPECT_EQ(option.type, c.name);
        EXPECT_EQ(csItemRules::OptionValueText(option), c.value);
        EXPECT_EQ(csItemRules::OptionNameKey(option.type), c.nameKey);
    }
    // Drawn freely, every value stays in its range.
    eng::Random random(7);
    for (int i = 0; i < 500; ++i) {
        const auto option = csItemRules::RollOption(random);
        const float low = option.type == "Hp"                                 ? 5
                          : option.type == "Cri" || option.type == "SkillPer" ? 0.1f
                                                                              : 1;
        const float high = option.type == "Atk"        ? 6
                           : option.type == "Cri"      ? 0.6f
                           : option.type == "Hp"       ? 16
                           : option.type == "AtkSpeed" ? 7
                                                       : 0.5f;
        // The small slack allows for float error in values such as 0.1 and 0.6 after snapping.
        EXPECT_GE(option.value, low - 1e-6f) << option.type;
        EXPECT_LE(option.value, high + 1e-6f) << option.type;
    }
    // A type that is no enchant option has an empty name key.
    EXPECT_EQ(csItemRules::OptionNameKey("Gold"), "");
}

TEST(csItemRules, InventoryRowsCostMoreAfterTheFourth) {
    // Up to the fourth row each one adds 20, from 40 to 100. After that each adds 50, so the price
    // at 10 is 100 + 6 * 50 = 400.
    const std::pair<int, std::int64_t> prices[] = {{1, 40},  {2, 60},  {3, 80},  {4, 100},
                                                   {5, 150}, {6, 200}, {7, 250}, {10, 400}};
    for (const auto& [rows, price] : prices)
        EXPECT_EQ(csItemRules::InventoryRowPrice(rows), price) << rows;
}

TEST(csItemRules, BreakDrawsTheChanceThenTheGoldThenTheCount) {
    struct Case {
        const char* grade;
        int chance, gold, count;
        bool won;
        int rainbow;
    };
    // The break is won when the draw lies below the grade's percent: for "SS" 69 wins and 70 does
    // not. Gold and rainbow gems are paid either way. The gold draws sit on the ends of their
    // ranges, such as 8000 and 37999 for "SS".
    const Case cases[] = {
        {"SS", 69, 37999, 4, true, 4}, {"SS", 70, 8000, 4, false, 4}, {"S", 19, 3000, 3, true, 3},
        {"S", 20, 13999, 1, false, 1}, {"A", 4, 1999, 2, true, 2},    {"A", 5, 300, 1, false, 1},
        {"B", 0, 599, 1, true, 1},     {"B", 1, 100, 1, false, 1},    {"C", 0, 100, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.chance));
        eng::Random random;
        random.scriptInts({c.chance, c.gold, c.count});
        const auto yield = csItemRules::RollBreak(c.grade, random);
        EXPECT_EQ(yield.won, c.won);
        EXPECT_EQ(yield.gold, c.gold);
        EXPECT_EQ(yield.rainbow, c.rainbow);
    }
    // Scripted draws are clamped into the asked range: an "A" item never yields 2000 gold, a "B"
    // item never more than one rainbow gem.
    eng::Random random;
    random.scriptInts({0, 5000, 9});
    EXPECT_EQ(csItemRules::RollBreak("A", random).gold, 1999);
    random.scriptInts({0, 0, 9});
    EXPECT_EQ(csItemRules::RollBreak("B", random).rainbow, 1);
    // The label repeats the chance used in the roll, so the two must be changed together.
    EXPECT_STREQ(csItemRules::BreakTableOf("SS").chanceLabel, "/ 70%");
    EXPECT_STREQ(csItemRules::BreakTableOf("A").countLabel, " 1 - 2");
    // Grade "C" has no count label and the pointer is null, so code that shows it must check
    // first.
    EXPECT_EQ(csItemRules::BreakTableOf("C").countLabel, nullptr);
}

TEST(csItemRules, DevelopmentPricesGoByTheirCurrency) {
    struct Case {
        const char* type;
        std::int64_t base;
        int level;
        std::int64_t price;
    };
    // Level 0 costs the plain base for Gold, Honor and Gem. Above it, Gold and Honor cost 140
    // percent of the base plus 12 percent for each level: 1000 at level 2 is 1400 + 240 = 1640,
    // and 800 at level 3 is 1120 + 288 = 1408. Gem adds 1 a level. Another type pays the 140
    // percent already at level 0.
    const Case cases[] = {
        {"Gold", 1000, 0, 1000}, {"Gold", 1000, 1, 1520}, {"Gold", 1000, 2, 1640},
        {"Honor", 800, 0, 800},  {"Honor", 800, 3, 1408}, {"Gem", 5, 0, 5},
        {"Gem", 5, 1, 6},        {"Gem", 5, 2, 7},        {"Other", 1000, 0, 1400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.level));
        EXPECT_EQ(csItemRules::DevelopPrice(c.type, c.base, c.level), c.price);
    }
}

} // namespace
