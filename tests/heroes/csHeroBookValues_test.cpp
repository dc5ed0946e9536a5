/*
 * Checks the HP, attack, gold and critical figures that the hero book shows, both for an owned
 * hero and for the preview of a fully grown one. One value object keeps the level, star, ability
 * and carving parts apart, and the totals and the coloured texts are both read from it. The tests
 * run on the store fixture because the maximum level also depends on a wallet counter.
 */
#include "heroes/csHeroBookValues.h"

#include <gtest/gtest.h>

#include "tests/state/StoreTestSupport.h"

namespace {

// Cells are given as text, numbers included, and a column that is not listed is simply not set on
// the row.
csTableRow Row(std::initializer_list<std::pair<const char*, const char*>> cells) {
    csTableRow row;
    for (const auto& [column, value] : cells)
        row.Set(column, value);
    return row;
}

// MaxHp 100, Att 33, Money 25, MaxLevel 11: HPmax 200, ATKmax 66.
const csTableRow kRow = Row({{"Class", "A"},
                             {"MaxHp", "100"},
                             {"Att", "33"},
                             {"Money", "25"},
                             {"Cri", "5.5"},
                             {"MaxLevel", "11"},
                             {"GradeMax", "4"}});

class csHeroBookValuesTest : public store_test::StoreTest {};

// Each level adds a tenth of the table value, so level 5 gives 100 + 4 × 10 = 140 HP. In the last
// case the ability parts are shares too: 0.1 of HPmax 200 is 20, 0.05 of ATKmax 66 is 3.3 and
// rounds up to 4, and 0.5 of gold 25 is 12.5 and rounds up to 13. The star's half of 25 gold
// rounds down to 12.
TEST_F(csHeroBookValuesTest, OwnedHeroAddsLevelStarAbilityAndCarvingParts) {
    const struct {
        const char* name;
        csRecord hero;
        int carving;
        int hp, attack, gold;
        float cri;
        const char* hpText;
    } cases[] = {
        {"level 1 is the table's values",
         {{"Level", "1"}, {"HeroUpGradeCount", "0"}},
         0,
         100,
         33,
         25,
         5.5f,
         "100"},
        // 33 × 0.4 = 13.2 rounds up to 14.
        {"levels round up", {{"Level", "5"}, {"HeroUpGradeCount", "0"}}, 0, 140, 47, 25, 5.5f, "140"},
        {"no stars still carve: attack from 30",
         {{"Level", "1"}, {"HeroUpGradeCount", "0"}},
         30,
         100,
         33 + 6,
         25,
         5.5f,
         "100"},
        {"carving 70 adds the HP part, above 100 counts as 100",
         {{"Level", "1"}, {"HeroUpGradeCount", "0"}},
         140,
         130,
         39,
         25,
         5.5f,
         "100 <Color=#06B6FD>(+30)</Color>"},
        // Two stars: 20 % of HPmax 200 and of ATKmax 66 (13.2 → 14), gold 2 × 12.
        {"stars take a tenth of the maximum values each",
         {{"Level", "1"}, {"HeroUpGradeCount", "2"}},
         0,
         140,
         47,
         49,
         5.5f,
         "100 <Color=#FFC83D> +40</Color>"},
        {"abilities count only with a star",
         {{"Level", "1"},
          {"HeroUpGradeCount", "0"},
          {"StatusCount", "3"},
          {"StatusHp", "0.1"},
          {"StatusCri", "2"}},
         0,
         100,
         33,
         25,
         5.5f,
         "100"},
        {"abilities with a star",
         {{"Level", "1"},
          {"HeroUpGradeCount", "1"},
          {"StatusCount", "3"},
          {"StatusHp", "0.1"},
          {"StatusAtk", "0.05"},
          {"StatusGold", "0.5"},
          {"StatusCri", "2"}},
         0,
         100 + 20 + 20,
         33 + 7 + 4,
         25 + 12 + 13,
         7.5f,
         "100 <Color=#FFC83D> +20</Color> <Color=#FF8AFF>(+20)</Color>"},
    };
    // The level part has no colour of its own: it is merged into the first number, which is why
    // level 5 reads as a plain 140.
    for (const auto& c : cases) {
        const auto v = csHeroBookValues::Owned(c.hero, kRow, c.carving);
        EXPECT_EQ(v.Hp(), c.hp) << c.name;
        EXPECT_EQ(v.Attack(), c.attack) << c.name;
        EXPECT_EQ(v.Gold(), c.gold) << c.name;
        EXPECT_FLOAT_EQ(v.Cri(), c.cri) << c.name;
        EXPECT_EQ(v.HpBreakdown(), c.hpText) << c.name;
    }
}

// The first attack number takes its colour from the attack type, AD or AP; the star, ability and
// carving parts keep one colour each. The ability's critical chance counts here because the hero
// has a star.
TEST_F(csHeroBookValuesTest, BreakdownsShowEachPartInItsColour) {
    const csRecord hero{
        {"Level", "1"}, {"HeroUpGradeCount", "1"}, {"StatusCount", "1"}, {"StatusCri", "2.5"}};
    const auto v = csHeroBookValues::Owned(hero, kRow, 30);
    EXPECT_EQ(v.AttackBreakdown("AD"),
              "<Color=#FF7B23>33</Color> <Color=#FFC83D> +7</Color> <Color=#06B6FD>(+6)</Color>");
    EXPECT_EQ(csHeroBookValues::AttackText(40, "AP"), "<Color=#58BBFF>40</Color>");
    EXPECT_EQ(v.CriBreakdown(), "5.5%<Color=#FF8AFF> (+2.5%)</Color>");
    EXPECT_EQ(v.GoldBreakdown(), "25<Color=#FFC83D> +12</Color>");
}

// Four stars add 4 × 20 = 80 HP, 66 × 0.4 = 26.4 rounded up to 27 attack, and 4 × 12 = 48 gold.
// The preview paints the gold part in the colour that an owned hero's abilities use.
TEST_F(csHeroBookValuesTest, PreviewIsTheMaximumLevelWithEveryStar) {
    const auto v = csHeroBookValues::Preview(kRow);
    EXPECT_EQ(v.mHpMax + v.mStarHp, 200 + 80);
    EXPECT_EQ(v.PreviewAttackBreakdown("AD"), "<Color=#FF7B23>66</Color><Color=#FFC83D> +27</Color>");
    EXPECT_EQ(v.PreviewGoldText(), "25<Color=#FF8AFF> +48</Color>");

    // With no stars to gain, the bonus part is left out of the text instead of showing as +0.
    csTableRow noStars = kRow;
    noStars.Set("GradeMax", "0");
    const auto plain = csHeroBookValues::Preview(noStars);
    EXPECT_EQ(plain.PreviewHpBreakdown(), "200");
    EXPECT_EQ(plain.PreviewGoldText(), "25");
}

// The counter's key carries the row's grade, A. Ten more levels make the maximum 21, which is 20
// steps of 10 HP above the first: 100 + 200 = 300.
TEST_F(csHeroBookValuesTest, GradesExtraMaximumLevelRaisesTheMaximumValues) {
    Wallet().SetItemCount("Class_A_MaxLevelPlus", BigAmount(10));
    const auto v = csHeroBookValues::Preview(kRow);
    EXPECT_EQ(v.mHpMax, 300);
}

} // namespace
