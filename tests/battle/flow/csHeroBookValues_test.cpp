/*
 * Builds one hero at a time in the player stores and computes its values twice, through the
 * battle's HeroValueSetting and the book's Owned. Both calls read the same roster record, so the
 * two results can be compared within the rounding that the book is allowed. The wallet supplies
 * the carving and extra levels to the battle side, while the book takes the carving as an
 * argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/flow/csHeroBattleValues.h"
#include "heroes/csHeroBookValues.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

// The hero book shows the values a hero fights with: the same parts, each rounded up to a whole
// number (the carving's part cut down), so book and battle differ by less than one per part.
TEST(csHeroBookValues, BookShowsTheBattleValuesOfTheSameHero) {
    battletest::Field f;
    const struct {
        const char* name;
        const char* hero;
        csRecord fields;
        int carving;
        int maxLevelPlus;
    } cases[] = {
        {"level 1", "Hero_19", {{"Level", "1"}, {"HeroUpGradeCount", "0"}}, 0, 0},
        {"level 7", "Hero_19", {{"Level", "7"}, {"HeroUpGradeCount", "0"}}, 0, 0},
        {"three stars", "Hero_03", {{"Level", "10"}, {"HeroUpGradeCount", "3"}}, 0, 0},
        {"abilities",
         "Hero_41",
         {{"Level", "33"},
          {"HeroUpGradeCount", "5"},
          {"StatusCount", "2"},
          {"StatusHp", "0.1"},
          {"StatusAtk", "0.05"},
          {"StatusGold", "0.5"},
          {"StatusCri", "2.5"}},
         0,
         0},
        {"carving 30 without stars", "Hero_25", {{"Level", "4"}, {"HeroUpGradeCount", "0"}}, 30, 0},
        {"carving 70 with stars", "Hero_22", {{"Level", "12"}, {"HeroUpGradeCount", "2"}}, 70, 0},
        {"full carving and the grade's extra levels",
         "Hero_12",
         {{"Level", "20"}, {"HeroUpGradeCount", "4"}},
         150,
         10},
    };
    // These stores are singletons shared by the cases, so the loop resets the roster and
    // overwrites the wallet counts before it computes anything.
    auto* roster = csPlayerInfoManager::GetInstance();
    auto* wallet = csCashItemInfoManager::GetInstance();
    for (const auto& c : cases) {
        roster->ResetHeroInfo();
        // The hero must be in the roster before its fields are set, because the record made here
        // is what Owned later reads.
        roster->AddHeroCount(c.hero);
        for (const auto& [field, value] : c.fields)
            roster->SetHeroInfo(c.hero, field, value);
        wallet->SetItemCount(std::string("CarvingValue_") + c.hero, BigAmount(c.carving));
        const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(
            csTableInfoManager::TABLEKEY_TableSoldier, c.hero);
        ASSERT_NE(row, nullptr) << c.name;
        // The extra levels are stored per class, not per hero, so the key needs the class from the
        // hero's table row. Writing 0 matters too, as it clears what an earlier hero of that class
        // left.
        wallet->SetItemCount("Class_" + *row->Find("Class") + "_MaxLevelPlus", BigAmount(c.maxLevelPlus));

        const auto battle = csHeroBattleValues::HeroValueSetting(c.hero);
        ASSERT_TRUE(battle) << c.name;
        const auto book = csHeroBookValues::Owned(*roster->GetHeroInfo(c.hero), *row, c.carving);
        // Cutting the carving's part down can lose just under 1, and rounding other parts up can
        // add just under 3, which gives the open range from -1 to +3.
        EXPECT_GT(book.Hp(), battle->mHp - 1) << c.name;
        EXPECT_LT(book.Hp(), battle->mHp + 3) << c.name;
        EXPECT_GT(book.Attack(), battle->mAttack - 1) << c.name;
        EXPECT_LT(book.Attack(), battle->mAttack + 3) << c.name;
        // Gold may be equal or up to one higher, but not lower: no part of it is cut down.
        EXPECT_GE(book.Gold(), battle->mMaxMoney) << c.name;
        EXPECT_LT(book.Gold(), battle->mMaxMoney + 1) << c.name;
        EXPECT_FLOAT_EQ(book.Cri(), battle->mCri) << c.name;
    }
}

} // namespace
