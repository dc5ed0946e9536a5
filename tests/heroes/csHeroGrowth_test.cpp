/*
 * Pins what a hero's next star costs in gold, gems and copies, and how much skill chance the stars
 * add, as pure functions of the star count.
 */
#include "heroes/csHeroGrowth.h"

#include <gtest/gtest.h>

namespace {

// Prices land on whole tens, so a single-precision product just above 360 at 13 stars becomes 370.
TEST(csHeroGrowth, GoldPriceRisesTwentyPercentAStarWithTheSinglePrecisionSteps) {
    // G = 100; the steps at 13, 21, 26 and 31 stars come out one step dearer in single precision.
    const struct {
        int stars;
        int price;
    } cases[] = {{0, 100},  {1, 120},  {2, 140},  {5, 200},  {9, 280},  {12, 340},
                 {13, 370}, {14, 380}, {20, 500}, {21, 530}, {26, 630}, {31, 730}};
    for (const auto& c : cases)
        EXPECT_EQ(csHeroGrowth::UpgradePrice(c.stars, 100.0f, false), c.price) << c.stars;
    // Another base price scales the same way: 250 × 1.6 = 400.
    EXPECT_EQ(csHeroGrowth::UpgradePrice(3, 250.0f, false), 400);
}

// Up to eight stars each one adds 10 gems; the ninth jumps from 130 to 230, and later ones add 20.
// The gold base of 999 has no influence on the result.
TEST(csHeroGrowth, GemPriceOfSsHeroesSteepensFromNineStars) {
    const struct {
        int stars;
        int gems;
    } cases[] = {{0, 50}, {1, 60}, {8, 130}, {9, 230}, {10, 250}, {11, 270}};
    for (const auto& c : cases)
        EXPECT_EQ(csHeroGrowth::UpgradePrice(c.stars, 999.0f, true), c.gems) << c.stars;
}

// Both kinds need one copy more than the star count up to nine copies. From nine stars an honor
// hero needs five more each time (14, 19, 24), while the others stay at 10.
TEST(csHeroGrowth, CopiesNeededGrowByOneThenByBadgeRule) {
    const struct {
        int stars;
        int honor;
        int other;
    } cases[] = {{0, 1, 1}, {1, 2, 2}, {8, 9, 9}, {9, 14, 10}, {10, 19, 10}, {11, 24, 10}, {12, 29, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(csHeroGrowth::CopiesNeeded(c.stars, true), c.honor) << c.stars;
        EXPECT_EQ(csHeroGrowth::CopiesNeeded(c.stars, false), c.other) << c.stars;
    }
    // Every remaining star: 10 + 10 from 10 stars to 12; none at the cap.
    EXPECT_EQ(csHeroGrowth::CopiesToMax(10, 12, false), 20);
    EXPECT_EQ(csHeroGrowth::CopiesToMax(7, 9, true), 8 + 9);
    EXPECT_EQ(csHeroGrowth::CopiesToMax(12, 12, true), 0);
}

// Nine full steps of 2 make 18, and the two stars after them add 1 each, giving 20.
TEST(csHeroGrowth, SkillChanceTakesHalfStepsAfterNineStars) {
    EXPECT_FLOAT_EQ(csHeroGrowth::AddSkillPer(0, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(csHeroGrowth::AddSkillPer(4, 2.0f), 8.0f);
    EXPECT_FLOAT_EQ(csHeroGrowth::AddSkillPer(9, 2.0f), 18.0f);
    EXPECT_FLOAT_EQ(csHeroGrowth::AddSkillPer(11, 2.0f), 20.0f);
}

} // namespace
