/*
 * Checks the hero roster, which holds each hero in a map and in an ordered list and saves them as
 * one JSON array under "HeroInfo". Most tests add heroes through AddHeroCount, change fields with
 * SetHeroInfo, then compare the lookups, the list order and the saved text, since the three must
 * agree. The roster is a singleton that loads when it is first asked for, so stored data and the
 * tutorial flag have to be set before the first Roster() call.
 */
#include "state/stores/csPlayerInfoManager.h"

#include <gtest/gtest.h>

#include "tests/state/StoreTestSupport.h"

namespace {

using Raradivav::JSON::JSONObject;
using store_test::StoreTest;

class csPlayerInfoManagerTest : public StoreTest {
protected:
    // The tutorial is marked finished here because a roster loaded with "N" ignores the stored
    // heroes. The key is spelled as the store reads it, so correcting the spelling would leave the
    // flag unset.
    void SetUp() override {
        StoreTest::SetUp();
        Secure().SetString("TutorialSate", "Y");
    }
    csPlayerInfoManager& Roster() { return *csPlayerInfoManager::GetInstance(); }
    /// A new roster over the player data as it stands now, as the next run would load it.
    csPlayerInfoManager& Reload() {
        // Once the object is destroyed, the next GetInstance() builds a new one that loads from
        // the player data. A reference taken from Roster() before this call must not be used after
        // it.
        engine->destroy(engine->find("PlayerInfoManager"));
        return Roster();
    }
    // Joins the keys in list order, which is what the sorting tests compare. Each record must have
    // a "Key", since the result of Find is dereferenced unchecked.
    std::string Order() {
        std::string keys;
        for (const auto& r : Roster().GetJsonHeroInfo())
            keys += (keys.empty() ? "" : " ") + *r->Find("Key");
        return keys;
    }
};

TEST_F(csPlayerInfoManagerTest, NewHeroGetsExactlyTheEightFields) {
    // For a hero not owned yet, the 1 creates the record and is not counted as a spare copy:
    // "HeroCount" below is "0".
    EXPECT_TRUE(Roster().AddHeroCount("Hero_30", 1));
    const csRecord* hero = Roster().GetHeroInfo("Hero_30");
    ASSERT_NE(hero, nullptr);
    const csRecord expected{
        {"Key", "Hero_30"},          {"Level", "1"},           {"State", "Slot"},  {"BattleState", "Ready"},
        {"HeroLockState", "UnLock"}, {"DieTimeAddCount", "0"}, {"HeroCount", "0"}, {"HeroUpGradeCount", "0"}};
    EXPECT_EQ(*hero, expected);
    // HP is stored under a key of its own for each hero, so it is not among the record's eight
    // fields.
    EXPECT_EQ(Secure().GetString("CurrentHp_Hero_30"), "100");
    EXPECT_EQ(
        StoredText("HeroInfo"),
        R"([{"Key":"Hero_30","Level":"1","State":"Slot","BattleState":"Ready","HeroLockState":"UnLock",)"
        R"("DieTimeAddCount":"0","HeroCount":"0","HeroUpGradeCount":"0"}])");
    EXPECT_NE(StoredText("Last_Saved_Hero_Info"), "");
}

// One row for CopyCap: the steps already taken, the hero's last step, whether it is bought with
// badges, and the copies that all remaining steps use together.
struct CapCase {
    int upgrades, gradeMax;
    bool badges;
    int cap;
};

class csPlayerInfoManagerCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(csPlayerInfoManagerCap, CopiesOfTheRemainingSteps) {
    const CapCase& c = GetParam();
    EXPECT_EQ(csPlayerInfoManager::CopyCap(c.upgrades, c.gradeMax, c.badges), c.cap)
        << c.upgrades << "/" << c.gradeMax << (c.badges ? " badges" : "");
}

// The first nine steps use 45 copies for either kind of hero. Steps 9, 10 and 11 then add 10 each,
// giving 75, or 14, 19 and 24 for a badge hero, giving 102. With 12 or more upgrades out of 12 no
// step is left and the cap is 0.
INSTANTIATE_TEST_SUITE_P(Steps, csPlayerInfoManagerCap,
                         ::testing::Values(CapCase{0, 12, false, 75}, CapCase{0, 12, true, 102},
                                           // Step 8 costs 9 for both; from step 9 on 10, or 5i - 31.
                                           CapCase{8, 9, false, 9}, CapCase{8, 9, true, 9},
                                           CapCase{9, 10, false, 10}, CapCase{9, 10, true, 14},
                                           CapCase{11, 12, true, 24}, CapCase{12, 12, false, 0},
                                           CapCase{13, 12, true, 0}));

TEST_F(csPlayerInfoManagerTest, CopyCapStopsSpareCopiesOfABadgeHero) {
    // Hero_30 is bought with badges and has 12 steps: at 11 upgrades its last step uses 24 copies.
    Roster().AddHeroCount("Hero_30");
    Roster().SetHeroInfo("Hero_30", "HeroUpGradeCount", "11");
    Roster().SetHeroInfo("Hero_30", "HeroCount", "23");
    EXPECT_TRUE(Roster().AddHeroCount("Hero_30"));
    EXPECT_EQ(Roster().GetHeroInfo("Hero_30", "HeroCount"), "24");
    // The whole text is kept so that a refused copy is shown to leave the save as it was, besides
    // returning false.
    const std::string saved = StoredText("HeroInfo");
    EXPECT_FALSE(Roster().AddHeroCount("Hero_30"));
    EXPECT_EQ(Roster().GetHeroInfo("Hero_30", "HeroCount"), "24");
    EXPECT_EQ(StoredText("HeroInfo"), saved);

    // Hero_36 is bought with gems: the same step uses 10.
    Roster().AddHeroCount("Hero_36");
    Roster().SetHeroInfo("Hero_36", "HeroUpGradeCount", "11");
    Roster().SetHeroInfo("Hero_36", "HeroCount", "10");
    EXPECT_FALSE(Roster().AddHeroCount("Hero_36"));
}

TEST_F(csPlayerInfoManagerTest, ClassOrderGradeThenLevelAsNumberThenKey) {
    // The heroes are added out of order, so the expected sequences can't come from insertion
    // alone.
    for (const char* key : {"Hero_01", "Hero_12", "Hero_30", "Hero_36", "Hero_05", "Hero_21", "Hero_40"})
        Roster().AddHeroCount(key);
    Roster().SetHeroInfo("Hero_12", "Level", "10");
    Roster().SetHeroInfo("Hero_30", "Level", "9");
    Roster().SetHeroInfo("Hero_05", "Level", "2");
    Roster().ChangeHeroInfo("");
    // SS heroes at equal level: greater key first; S heroes Hero_30 (9) and Hero_12 (10): level 9 first.
    EXPECT_EQ(Order(), "Hero_40 Hero_36 Hero_30 Hero_12 Hero_21 Hero_05 Hero_01");

    // Sorting by "Level" puts the lowest first and compares numbers: 10 comes after 9, where text
    // order would put it before 2. The four heroes still at level 1 come out with the greater key
    // first.
    Roster().ChangeHeroInfo("Level");
    EXPECT_EQ(Order(), "Hero_40 Hero_36 Hero_21 Hero_01 Hero_05 Hero_30 Hero_12");
}

TEST_F(csPlayerInfoManagerTest, UnfinishedTutorialIgnoresStoredRoster) {
    StoreJson("HeroInfo", R"([{"Key":"Hero_05","Level":"3","State":"Slot"}])");
    // The flag must be set before the first Roster() call, because that call loads the roster. The
    // first save then replaces the stored array, leaving one hero in it.
    Secure().SetString("TutorialSate", "N");
    Roster().AddHeroCount("Hero_01");
    EXPECT_FALSE(Roster().HaveHeroState("Hero_05"));
    EXPECT_EQ(Order(), "Hero_01");
    EXPECT_EQ(JSONObject::Parse(StoredText("HeroInfo")).Count(), 1);
}

TEST_F(csPlayerInfoManagerTest, MigrationMovesTownAndHouseHeroesOnce) {
    // Each hero covers one case. Hero_01 says "House" but is in neither old array, so it returns
    // to "Slot". Hero_02 is in both arrays and takes the house record's level 7 over its own 2.
    // Hero_05 exists only in the popup array and is added.
    StoreJson("HeroInfo", R"([{"Key":"Hero_01","Level":"4","State":"House"},{"Key":"Hero_02","Level":"2"}])");
    StoreJson("HouseHeroInfo",
              R"([{"Key":"Hero_02","Level":"7","BattleState":"Die","CurrentDieTimeIng":"30"}])");
    StoreJson("HousePopupInfo", R"([{"Key":"Hero_05","Level":"5","DispatchState":"Y"}])");

    auto& roster = Roster();
    // This flag marks the migration as done, so the reload further down does not run it again.
    EXPECT_EQ(Secure().GetString("Check_1_1_6"), "Y");
    EXPECT_EQ(roster.GetHeroInfo("Hero_01", "State"), "Slot");
    EXPECT_EQ(roster.GetHeroInfo("Hero_02", "State"), "House");
    EXPECT_EQ(roster.GetHeroInfo("Hero_02", "Level"), "7");
    // A fallen hero comes over ready with its wait cleared, and a dispatch under way comes over as
    // ended.
    EXPECT_EQ(roster.GetHeroInfo("Hero_02", "BattleState"), "Ready");
    EXPECT_EQ(roster.GetHeroInfo("Hero_02", "CurrentDieTimeIng"), "0");
    EXPECT_EQ(roster.GetHeroInfo("Hero_05", "State"), "HousePopup");
    EXPECT_EQ(roster.GetHeroInfo("Hero_05", "DispatchState"), "End");
    EXPECT_EQ(roster.GetHouseHeroInfoJO(), std::vector<std::string>{"Hero_02"});
    EXPECT_EQ(roster.GetHousePopupHeroInfoJO(), std::vector<std::string>{"Hero_05"});
    // Only heroes in "Slot" are counted, so one of the three.
    EXPECT_EQ(roster.GetHeroCount(), 1);
    EXPECT_EQ(roster.GetSlotHeroListJO(), std::vector<std::string>{"Hero_01"});
    EXPECT_EQ(roster.GetDispatchingHeroCount(), 1);
    // The list record is the map record's copy, and the save holds all three.
    EXPECT_EQ(Order(), "Hero_05 Hero_02 Hero_01");
    const std::string saved = StoredText("HeroInfo");
    EXPECT_EQ(JSONObject::Parse(saved).Count(), 3);

    // The next load reads only "HeroInfo", even with the old arrays still there.
    StoreJson("HouseHeroInfo", R"([{"Key":"Hero_02","Level":"99"}])");
    auto& again = Reload();
    EXPECT_EQ(again.GetHeroInfo("Hero_02", "Level"), "7");
    EXPECT_EQ(again.GetHeroInfo("Hero_01", "State"), "Slot");
    EXPECT_EQ(StoredText("HeroInfo"), saved);
}

TEST_F(csPlayerInfoManagerTest, SlotLookupsCountOnlyBattleRoster) {
    for (const char* key : {"Hero_36", "Hero_30", "Hero_01"})
        Roster().AddHeroCount(key);
    // Moving a hero into the house takes two calls: this one changes its record, the next one
    // enters it in the house list.
    Roster().SetHeroInfo("Hero_30", "State", "House");
    Roster().AddHeroInHouse("Hero_30");
    EXPECT_EQ(Roster().GetHeroCount(), 2);
    ASSERT_NE(Roster().GetJsonHeroInfo(1), nullptr);
    // The index skips the hero in the house, so Hero_01 is second although three heroes are owned.
    // Past the end the lookups return null or an empty key, and an unknown hero's position is -1.
    EXPECT_EQ(*Roster().GetJsonHeroInfo(1)->Find("Key"), "Hero_01");
    EXPECT_EQ(Roster().GetJsonHeroInfo(2), nullptr);
    EXPECT_EQ(Roster().GetHouseHeroKey(0), "Hero_30");
    EXPECT_EQ(Roster().GetHouseHeroKey(1), "");
    EXPECT_EQ(Roster().HouseHaveHeroState("Hero_01"), -1);
}

TEST_F(csPlayerInfoManagerTest, RemoveAndResetKeepMapListAndStoreInStep) {
    for (const char* key : {"Hero_05", "Hero_10", "Hero_12"})
        Roster().AddHeroCount(key);
    Roster().SetHeroInfo("Hero_10", "State", "HousePopup");
    Roster().AddHeroInHousePopup("Hero_10");
    // Removal has to reach the map, the ordered list and the popup list, and each is checked
    // below.
    Roster().RemoveHero("Hero_10");
    EXPECT_FALSE(Roster().HaveHeroState("Hero_10"));
    EXPECT_EQ(Roster().HousePopupHaveHeroState("Hero_10"), -1);
    EXPECT_EQ(Order(), "Hero_12 Hero_05");

    Roster().ResetHeroInfo();
    // A reset stores an empty JSON string, not an empty array, so loading has to accept a value
    // that is no array.
    EXPECT_EQ(StoredText("HeroInfo"), "\"\"");
    Roster().AddHeroCount("Hero_02");
    Roster().AddHeroCount("Hero_09");
    EXPECT_EQ(Order(), "Hero_02 Hero_09");
    // Map, list and save each hold two heroes, so nothing from before the reset has stayed behind
    // in one of them.
    EXPECT_EQ(Roster().GetHeroInfoContainer().size(), 2u);
    EXPECT_EQ(JSONObject::Parse(StoredText("HeroInfo")).Count(), 2);
    // A stored "" (after a reset) loads as an empty roster.
    Secure().SetString("HeroInfo", "");
    EXPECT_EQ(Reload().GetHeroInfoContainer().size(), 0u);
}

TEST_F(csPlayerInfoManagerTest, MergeAddsUnknownHeroAtTheEnd) {
    Roster().AddHeroCount("Hero_01");
    const csRecord record{{"Key", "Hero_36"}, {"Level", "3"}};
    Roster().SetHeroInfo("Hero_36", &record);
    // In class order Hero_36 would come first, so its place here shows that a merge appends
    // without sorting.
    EXPECT_EQ(Order(), "Hero_01 Hero_36");
    const csRecord more{{"Level", "4"}, {"HeroLockState", "Lock"}};
    Roster().SetHeroInfo("Hero_01", &more);
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "Level"), "4");
    // The merge writes only the fields it is given, and "State" keeps its value.
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "State"), "Slot");
    // An unknown hero's one-field write changes nothing.
    Roster().SetHeroInfo("Hero_99", "Level", "5");
    EXPECT_FALSE(Roster().HaveHeroState("Hero_99"));
}

TEST_F(csPlayerInfoManagerTest, ClockLinkWritesTheRoster) {
    Roster().AddHeroCount("Hero_12");
    // "Die" is set first because a new hero is already "Ready", and the check would otherwise pass
    // without the link's write.
    Roster().SetHeroInfo("Hero_12", "BattleState", "Die");
    links::HeroRoster::Get()->SetHeroInfo("Hero_12", "BattleState", "Ready");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_12", "BattleState"), "Ready");
    EXPECT_NE(StoredText("HeroInfo").find(R"("BattleState":"Ready")"), std::string::npos);
}

} // namespace
