/*
 * Checks how a sealed memory turns into a hero: one draw picks a grade band, a second picks among
 * the heroes of that grade. When the grade has no hero, the walk moves on to the next one. The key
 * and chip rules are checked on their own.
 */
#include "items/csMemoryRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(csMemoryRulesTest, AMemoryKeyNamesItsHero) {
    EXPECT_EQ(csMemoryRules::HeroKeyOf("Memory_Hero_03"), "Hero_03");
    EXPECT_EQ(csMemoryRules::HeroKeyOf("Memory_Hero_41"), "Hero_41");
    // A key without a hero part gives an empty string.
    EXPECT_EQ(csMemoryRules::HeroKeyOf("Memory_Unknown"), "");
}

TEST(csMemoryRulesTest, UnsealDrawsFallInTheirGradeBands) {
    const struct {
        // Both ends of each band are tried; the bands are 7, 10, 13, 30 and 40 draws wide, from
        // "SS" to "C".
        int r;
        const char* grade;
    } cases[] = {{0, "SS"}, {6, "SS"}, {7, "S"},  {16, "S"}, {17, "A"},
                 {29, "A"}, {30, "B"}, {59, "B"}, {60, "C"}, {99, "C"}};
    for (const auto& c : cases)
        EXPECT_EQ(csMemoryRules::UnsealGrade(c.r), c.grade) << c.r;
}

TEST(csMemoryRulesTest, BreakingYieldsItsChipRange) {
    // The top is twice the bottom, and the flag triples both: 4 to 8 becomes 12 to 24.
    EXPECT_EQ(csMemoryRules::ChipRange(4, false), (std::pair{4, 8}));
    EXPECT_EQ(csMemoryRules::ChipRange(4, true), (std::pair{12, 24}));
    EXPECT_EQ(csMemoryRules::ChipRange(1, true), (std::pair{3, 6}));
}

TEST(csMemoryRulesTest, AnEmptyGradePassesTheDrawToTheNextGrade) {
    const std::vector<std::pair<std::string, std::string>> heroes = {
        {"Hero_01", "C"}, {"Hero_02", "B"}, {"Hero_03", "B"}, {"Hero_04", "SS"}};
    eng::Random random;
    // 10 draws "S", which no hero holds: the next grade that has one, "A", has none either, so "B".
    random.scriptInts({10, 1});
    // The second int is an index among the "B" heroes, so 1 gives the second.
    EXPECT_EQ(csMemoryRules::UnsealHero(heroes, random), "Hero_03");
    // 65 draws "C": its only hero.
    random.scriptInts({65, 0});
    EXPECT_EQ(csMemoryRules::UnsealHero(heroes, random), "Hero_01");
    // Past "C" the walk wraps to "SS".
    const std::vector<std::pair<std::string, std::string>> topOnly = {{"Hero_09", "SS"}};
    random.scriptInts({80});
    EXPECT_EQ(csMemoryRules::UnsealHero(topOnly, random), "Hero_09");
    // With no heroes the walk ends with an empty key.
    EXPECT_EQ(csMemoryRules::UnsealHero({}, random), "");
}

TEST(csMemoryRulesTest, EveryHeroOfTheDrawnGradeCanCome) {
    const std::vector<std::pair<std::string, std::string>> heroes = {
        {"Hero_01", "C"}, {"Hero_02", "C"}, {"Hero_03", "C"}};
    eng::Random random(3);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(csMemoryRules::UnsealHero(heroes, random));
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
