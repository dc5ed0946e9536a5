/*
 * Checks the recruit draw step by step and then as a whole. A percent draw becomes a grade through
 * GradeWalk over one level's odds, the grade names a pool in DrawPools, and an index into that
 * pool gives the hero. The first tests pin each step alone, and the top-level test chains them and
 * compares the outcome with the soldier table. The last test covers the mileage exchange, which
 * has its own limited pools.
 */
#include "heroes/csRandomRecruit.h"

#include <gtest/gtest.h>

#include <set>

#include "core/assets/csTableInfoManager.h"
#include "engine/Random.h"
#include "heroes/csHeroGrowth.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using namespace csRandomRecruit;

class RandomRecruitTest : public store_test::StoreTest {};

TEST_F(RandomRecruitTest, GradeWalkTakesTheFirstRunningSumAboveTheDraw) {
    // The running sums are 50, 80, 95, 99, 99.9, 99.97 and 100. A draw equal to a sum already
    // belongs to the next grade, so 80 gives "A", and 100 lies below no sum and gives an empty
    // grade.
    const std::array<float, 7> odds = {50, 30, 15, 4, 0.9f, 0.07f, 0.03f};
    const struct {
        float r;
        const char* grade;
    } cases[] = {
        {0, "C"},     {49.99f, "C"}, {50, "B"},     {79.9f, "B"},   {80, "A"}, {95, "S"},
        {98.9f, "S"}, {99, "SS"},    {99.95f, "L"}, {99.98f, "LH"}, {100, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GradeWalk(c.r, odds), c.grade) << c.r;
    // A row whose percents fall short of 100 leaves the rest to no grade.
    EXPECT_EQ(GradeWalk(60, {10, 10, 10, 10, 10, 0, 0}), "");
}

TEST_F(RandomRecruitTest, EveryLevelHasItsOddsSummingToAHundred) {
    for (int level = 1; level <= 7; ++level) {
        const auto odds = LevelOdds(level);
        ASSERT_TRUE(odds) << level;
        float sum = 0;
        for (float p : *odds)
            sum += p;
        // The percents are floats such as 0.07, so their sum is compared with a small tolerance.
        EXPECT_NEAR(sum, 100.0f, 0.001f) << level;
    }
    EXPECT_FALSE(LevelOdds(8));
}

TEST_F(RandomRecruitTest, PoolsTakeGradesBelowSsWhateverTheirKindAndSplitSsByKind) {
    const Pools pools = DrawPools();
    // Asks for exactly one entry, so a hero listed twice in its pool fails as well as a missing
    // one.
    auto has = [&](const char* pool, const char* hero) {
        auto it = pools.find(pool);
        return it != pools.end() && std::count(it->second.begin(), it->second.end(), hero) == 1;
    };
    EXPECT_TRUE(has("C", "Hero_01"));
    EXPECT_TRUE(has("S", "Hero_30"));
    EXPECT_TRUE(has("SS", "Hero_36"));
    EXPECT_TRUE(has("L", "Hero_43"));
    EXPECT_TRUE(has("LH", "Hero_44"));
    EXPECT_FALSE(has("SS", "Hero_43"));
    // The "U" hero is never recruited.
    for (const auto& [grade, keys] : pools)
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "Hero_45"), 0) << grade;
}

TEST_F(RandomRecruitTest, RollingTheTopLevelReachesEveryHeroTheTableOffers) {
    // Every ordinary or limited hero of the table is offered.
    std::set<std::string> offered;
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    ASSERT_NE(rows, nullptr);
    for (const auto& key : rows->Keys()) {
        const std::string limited = csHeroGrowth::Cell(*rows->Find(key), "Limited");
        if (limited == "N" || limited == "L" || limited == "LR") offered.insert(key);
    }
    // Without this floor, an empty table would leave both sets empty and the final comparison
    // would pass.
    EXPECT_GE(offered.size(), 18u);

    const Pools pools = DrawPools();
    const auto odds = LevelOdds(7);
    ASSERT_TRUE(odds);
    // The fixed seed repeats the same draws on each run, so a hero that is missed stays missed
    // until the pools, odds or roll count change.
    eng::Random random(7);
    std::set<std::string> drawn;
    for (int i = 0; i < 20000; ++i) {
        auto pool = pools.find(GradeWalk(random.range(0.0f, 100.0f), *odds));
        if (pool == pools.end() || pool->second.empty()) continue;
        // The int range leaves out its top, so the pool's size can serve as the bound.
        drawn.insert(pool->second[random.range(0, static_cast<int>(pool->second.size()))]);
    }
    // Equality works both ways: an offered hero that no roll reaches fails, and so does a drawn
    // hero the table does not offer.
    EXPECT_EQ(drawn, offered);
}

TEST_F(RandomRecruitTest, MileagesOpenTheLhExchangeFirst) {
    // Each mileage is one short of its mark here: the first opens L at 100, the second LH at 200.
    // With 150 and 210 both marks are met and LH wins.
    EXPECT_EQ(OpenExchange(99, 199), Exchange::None);
    EXPECT_EQ(OpenExchange(100, 199), Exchange::L);
    EXPECT_EQ(OpenExchange(150, 210), Exchange::LH);
    EXPECT_EQ(OpenExchange(0, 200), Exchange::LH);
    EXPECT_EQ(LimitedPool("L"), (std::vector<std::string>{"Hero_43"}));
    EXPECT_EQ(LimitedPool("LR"), (std::vector<std::string>{"Hero_44"}));
}

} // namespace
