/*
 * Checks how a hero's battle values are worked out from a table row, the player's hero record,
 * counters held by csCashItemInfoManager and the items owned. Most tests build a row and a record
 * here, set the counters and compare the result with numbers worked out by hand. Cases in a loop
 * set their counters every time, because a counter stays until it is set again. The last test
 * reads the loaded hero table instead and checks the columns of each row.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csHeroBattleValues.h"
#include "battle/units/csItemBattleValue.h"
#include "core/base/csNumberText.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

using Values = csHeroBattleValues::Values;

// A hero row with round numbers: attack 100, HP 1000, bag 15 (odd, to show the lost half unit).
csTableRow Row() {
    return csTableRow{{"Key", "Hero_T"},
                      {"Att", "100"},
                      {"MaxHp", "1000"},
                      {"Money", "15"},
                      {"Cri", "5"},
                      {"AttSpeed", "1.2"},
                      {"Range", "0.8"},
                      {"MoveSpeed", "0.5"},
                      {"Icon", "Icon_Hero_T"},
                      {"Class", "A"},
                      {"Type", "Class_4"},
                      {"MaxLevel", "30"},
                      {"SkillType", "Skill_1"},
                      {"SkillType2", "Skill_2"},
                      {"SkillType3", "NULL"},
                      {"Sub_Skill_1", "Skill_81"},
                      {"Sub_Skill_2", "NULL"},
                      {"Sub_Skill_3", "Skill_83"},
                      {"Skill_2_Level", "5"},
                      {"Skill_3_Level", "NULL"},
                      {"SkillPer", "5"},
                      {"SkillPerAdd", "0.5"},
                      {"Sub_Skill_1_Per", "8"},
                      {"Sub_Skill_1_Per_Add", "1"},
                      {"AttackType", "Short"},
                      {"Normal_Attack_Type", "Sword"},
                      {"AttackCount", "3"},
                      {"ImageIndex", "7"}};
}

csRecord Hero(int level, int stars) {
    return csRecord{{"Level", std::to_string(level)}, {"HeroUpGradeCount", std::to_string(stars)}};
}

// Carving and the grade's extra levels are plain item counts, kept under a key made from the
// hero's key or its class.
void SetCounter(const std::string& key, int value) {
    csCashItemInfoManager::GetInstance()->SetItemCount(key, BigAmount(value));
}

TEST(csHeroBattleValues, LevelStarsCarvingAndAbilitiesMakeAttackHpAndGold) {
    battletest::Field f;
    struct Case {
        const char* what;
        int level, stars, carving, plus;
        bool abilities;
        double attack, hp, gold;
        float cri;
    };
    // f = (L - 1) × 0.1; stars add u × 0.1 of the row at (MaxLevel + plus - 1) × 0.1.
    const Case cases[] = {
        {"plain", 1, 0, 0, 0, false, 100, 1000, 15, 5},
        {"level 11", 11, 0, 0, 0, false, 200, 2000, 15, 5},
        {"2 stars", 1, 2, 0, 0, false, 100 + 78, 1000 + 780, 15 + 7 * 2, 5},
        {"2 stars, grade cap +10", 1, 2, 0, 10, false, 100 + 98, 1000 + 980, 29, 5},
        {"carving 29", 1, 0, 29, 0, false, 100, 1000, 15, 5},
        {"carving 30", 1, 0, 30, 0, false, 120, 1000, 15, 5},
        {"carving 69", 11, 0, 69, 0, false, 240, 2000, 15, 5},
        {"carving 70", 11, 0, 70, 0, false, 240, 2600, 15, 5},
        {"abilities need stars", 1, 0, 0, 0, true, 100, 1000, 15, 5},
        {"abilities", 1, 2, 0, 0, true, 178 + 39, 1780 + 780, 29 + 3, 7},
    };
    for (const auto& c : cases) {
        SetCounter("CarvingValue_Hero_T", c.carving);
        SetCounter("Class_A_MaxLevelPlus", c.plus);
        csRecord hero = Hero(c.level, c.stars);
        // StatusAtk and StatusHp are shares of the row at its top level: 0.1 of 390 is 39 and 0.2
        // of 3900 is 780. StatusGold takes 0.2 of the row's 15, which is 3, and StatusCri is added
        // as it is, 5 + 2 = 7. Without a star none of them counts.
        if (c.abilities) {
            hero.Set("StatusCount", "1");
            hero.Set("StatusAtk", "0.1");
            hero.Set("StatusHp", "0.2");
            hero.Set("StatusGold", "0.2");
            hero.Set("StatusCri", "2");
        }
        const Values v = csHeroBattleValues::HeroValueSetting("Hero_T", hero, Row());
        EXPECT_NEAR(v.mAttack, c.attack, 1e-4) << c.what;
        EXPECT_NEAR(v.mHp, c.hp, 1e-3) << c.what;
        EXPECT_NEAR(v.mMaxMoney, c.gold, 1e-6) << c.what;
        EXPECT_FLOAT_EQ(v.mCri, c.cri) << c.what;
    }
}

TEST(csHeroBattleValues, TheBarShowsLevelAndStarsOnly) {
    battletest::Field f;
    // Enough carving to raise both values in battle, yet the figures below hold only the level's
    // part and the stars' part.
    SetCounter("CarvingValue_Hero_T", 100);
    const auto shown = csHeroBattleValues::ShownValues(Hero(11, 2), Row());
    EXPECT_NEAR(shown.mAttack, 200 + 78, 1e-4);
    EXPECT_NEAR(shown.mHp, 2000 + 780, 1e-3);
}

TEST(csHeroBattleValues, SkillChanceGrowsWithStarsAndCarving) {
    battletest::Field f;
    struct Case {
        int stars, carving;
        float chance;
    };
    // The row starts at 5 and adds 0.5 a star. Nine stars count in full and each later one half,
    // so ten give 4.5 + 0.25 = 4.75. Carving adds nothing at 9 and 1.5 at 10.
    const Case cases[] = {{0, 0, 5},          {1, 0, 5.5f}, {9, 0, 5 + 4.5f},
                          {10, 0, 5 + 4.75f}, {0, 9, 5},    {0, 10, 6.5f}};
    for (const auto& c : cases) {
        SetCounter("CarvingValue_Hero_T", c.carving);
        const Values v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(1, c.stars), Row());
        ASSERT_TRUE(v.mSkillPer.has_value());
        EXPECT_FLOAT_EQ(*v.mSkillPer, c.chance) << c.stars << " stars, carving " << c.carving;
    }
    EXPECT_FLOAT_EQ(csHeroBattleValues::AddSkillPer(12, 2.0f), 2.0f * 9 + 2.0f * 0.5f * 3);
}

TEST(csHeroBattleValues, SkillsUnlockByLevelAndSwitchToMemories) {
    battletest::Field f;
    Values v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(4, 0), Row());
    EXPECT_EQ(v.mSkillKey, "Skill_1");
    EXPECT_FALSE(v.mSkillKey_1.has_value()) << "the second skill opens at level 5";
    EXPECT_FALSE(v.mSkillKey_2.has_value()) << "no third skill without the memories";
    v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(5, 0), Row());
    EXPECT_EQ(v.mSkillKey_1, "Skill_2");

    // Carving 100 brings the memory skills where the row has none; switch 0 swaps the active one.
    SetCounter("CarvingValue_Hero_T", 100);
    battletest::Field::SetValue("Hero_T_IsSkillChange_0", "Y");
    // The hero is level 1 here, so the third skill from Sub_Skill_3 does not wait for a level.
    v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(1, 0), Row());
    EXPECT_EQ(v.mSkillKey, "Skill_81");
    EXPECT_EQ(v.mSkillKey_2, "Skill_83");
    // The chance now starts from the memory skill's 8 and not the row's 5; the 1.5 comes from the
    // carving.
    EXPECT_FLOAT_EQ(*v.mSkillPer, 1.5f + 8);

    csTableRow none = Row();
    none.Set("SkillType", "NULL");
    none.Set("Sub_Skill_1", "NULL");
    battletest::Field::SetValue("Hero_T_IsSkillChange_0", "");
    // With both cells NULL the key is the word NULL itself, while the chance is left unset, so it
    // must be tested before it is read.
    v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(1, 0), none);
    EXPECT_EQ(v.mSkillKey, "NULL");
    EXPECT_FALSE(v.mSkillPer.has_value());
}

TEST(csHeroBattleValues, AttackTypeNamesTheAnimation) {
    battletest::Field f;
    struct Case {
        const char* type;
        const char* count;
        const char* name;
    };
    // For the count 3 the type picks the name, and Throw has none. With 12 or 21 the count goes
    // into the name and the type no longer matters: Long gives Attack_12, not Arrow.
    const Case cases[] = {{"Short", "3", "Attack"},    {"Spear", "3", "Degger"},    {"Long", "3", "Arrow"},
                          {"Magic", "3", "Magic"},     {"Bullet", "3", "Bullet"},   {"Throw", "3", ""},
                          {"Long", "12", "Attack_12"}, {"Throw", "21", "Attack_21"}};
    for (const auto& c : cases) {
        csTableRow row = Row();
        row.Set("AttackType", c.type);
        row.Set("AttackCount", c.count);
        const Values v = csHeroBattleValues::HeroValueSetting("Hero_T", Hero(1, 0), row);
        EXPECT_EQ(v.mAnimAttackType, c.name) << c.type << " " << c.count;
        EXPECT_EQ(v.mImageIndex, "07");
    }
}

TEST(csHeroBattleValues, AMissingRecordOrRowGivesNothingAndIsLogged) {
    battletest::Field f;
    // No record was stored for Hero_01. Hero_Gone below has a record but no table row, a separate
    // gap that must also end in an empty result.
    EXPECT_FALSE(csHeroBattleValues::HeroValueSetting("Hero_01").has_value());
    csRecord hero = Hero(1, 0);
    csPlayerInfoManager::GetInstance()->SetHeroInfo("Hero_Gone", &hero);
    EXPECT_FALSE(csHeroBattleValues::HeroValueSetting("Hero_Gone").has_value());
    EXPECT_TRUE(f.Logged("Hero_Gone"));
}

csRecord* AddItem(const std::string& key, const std::string& level) {
    // Points at the manager's own record, not a copy, so a later Set changes the stored item.
    return &csItemInfoManager::GetInstance()->AddItemInfo(csRecord{{"Key", key}, {"Level", level}});
}

TEST(csHeroBattleValues, BattleItemsAddTheirBonuses) {
    battletest::Field f;
    AddItem("Item_Type_01", "3");               // attack: 5 + 1 × 2 = 7 → 0.07
    AddItem("Item_Type_102", "1");              // critical chance, kept as 5
    auto* speed = AddItem("Item_Type_70", "1"); // a class item: no effect here
    speed->Set("StatusType", "AtkSpeed");       // ... but its status raises the move speed
    speed->Set("StatusValue", "10");
    AddItem("Item_Type_34", "1"); // damage cuts of 0.2 and 0.1
    AddItem("Item_Type_35", "1");
    auto* stored = AddItem("Item_Type_01", "1");
    // The PID is read back from the stored record, as AddItem passes only key and level. Moved to
    // HOUSE, this item no longer counts; at level 1 it would have brought 0.05 of attack.
    csItemInfoManager::GetInstance()->MoveItemState(csRecordJson::Field(*stored, "PID"), "HOUSE");

    const auto b = csHeroBattleValues::ItemValueAdd("Class_4", "A");
    EXPECT_NEAR(b.mAllAttAdd, 0.07f, 1e-6f);
    EXPECT_FLOAT_EQ(b.mAllCriAdd, 5);
    EXPECT_NEAR(b.mAllSpeedAdd, 0.1f, 1e-6f);
    // The cuts multiply what is left of the damage: 0.8 × 0.9 lets 0.72 through, a cut of 0.28 and
    // not 0.3.
    EXPECT_NEAR(b.mAllHitDamageSub, 1 - 0.8 * 0.9, 1e-6);
    EXPECT_FLOAT_EQ(b.mAllHpAdd, 0);
}

TEST(csHeroBattleValues, PercentBecomesAFractionInSinglePrecision) {
    EXPECT_NEAR(csItemBattleValue::Fraction(7), 0.07f, 1e-6f);
    // 12.5 comes out as 0.13, not 0.125: the fraction is kept in whole hundredths.
    EXPECT_NEAR(csItemBattleValue::Fraction(12.5f), 0.13f, 1e-6f);
    EXPECT_NEAR(csItemBattleValue::Fraction(0), 0.0f, 1e-6f);
}

} // namespace

namespace {

// Every hero of the table can be placed: the battle columns hold numbers in the game's ranges and
// every skill it names has its row.
TEST(csHeroBattleValues, EveryHeroRowCarriesItsBattleColumns) {
    battletest::Field f;
    auto* tables = csTableInfoManager::GetInstance();
    const auto* heroes = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    ASSERT_NE(heroes, nullptr);
    // An empty table would make the loop below pass without checking a row.
    ASSERT_GT(heroes->size(), 0u);
    for (const auto& key : heroes->Keys()) {
        SCOPED_TRACE(key);
        const csTableRow& row = *heroes->Find(key);
        // Gives no value both for a missing column and for text that is not a number. Each
        // value_or default below lies outside the wanted range, so either case fails its check:
        // Cri falls back to -1 for the lower bound and to 100 for the upper.
        auto number = [&row](const char* column) {
            const std::string* cell = row.Find(column);
            return cell ? csNumberText::ParseFloat(*cell) : std::nullopt;
        };
        EXPECT_GT(number("Money").value_or(0), 0);
        EXPECT_GT(number("Cri").value_or(-1), 0);
        EXPECT_LT(number("Cri").value_or(100), 50);
        EXPECT_GT(number("AttSpeed").value_or(0), 0.3f);
        EXPECT_GT(number("Range").value_or(0), 0.2f);
        EXPECT_LT(number("Range").value_or(9), 1.71f * 2);
        EXPECT_GT(number("MoveSpeed").value_or(0), 0.1f);
        for (const char* column :
             {"SkillType", "SkillType2", "SkillType3", "Sub_Skill_1", "Sub_Skill_2", "Sub_Skill_3"}) {
            const std::string* skill = row.Find(column);
            // ASSERT ends the whole test here, which keeps the next line from reading through a
            // null pointer. NULL as text is a valid empty slot.
            ASSERT_NE(skill, nullptr) << column;
            if (*skill != "NULL") {
                EXPECT_NE(tables->GetTableData(csTableInfoManager::TABLEKEY_Skill, *skill), nullptr)
                    << *skill;
            }
        }
        for (const char* column :
             {"Skill_2_Level", "Skill_3_Level", "SkillPer", "SkillPerAdd", "Sub_Skill_1_Per",
              "Sub_Skill_1_Per_Add", "AttackType", "Normal_Attack_Type", "ImageIndex"})
            EXPECT_NE(row.Find(column), nullptr) << column;
        const std::string type = *row.Find("AttackType");
        // Not the same set as in the naming test above: Bullet and Throw have cases there, yet no
        // row of the table may use them.
        EXPECT_TRUE(type == "Short" || type == "Sturn" || type == "Spear" || type == "Gold" ||
                    type == "Long" || type == "Magic")
            << type;
    }
}

} // namespace
