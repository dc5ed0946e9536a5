/*
 * Runs csGameInfoController over the table data and player data that StoreTest provides, from
 * table lookups and chest lists to gold bag capacity and recruit levels. A test first puts data in
 * place through Secure(), StoreJson() or Wallet(), then calls the controller, and compares both
 * its answers and the text or counts it left behind. Order matters where a list is loaded: the
 * stored text has to be there before the first Info() call makes the controller. Capacity likewise
 * has to be refreshed after the levels are set.
 */
#include "state/stores/csGameInfoController.h"

#include <gtest/gtest.h>

#include "tests/state/StoreTestSupport.h"

namespace {

using Raradivav::JSON::JSONObject;
using store_test::StoreTest;

class csGameInfoControllerTest : public StoreTest {
protected:
    // Asks for the instance on each call instead of keeping a reference, because a test may
    // destroy the controller and expect the next call to make a new one.
    csGameInfoController& Info() { return *csGameInfoController::GetInstance(); }
};

TEST_F(csGameInfoControllerTest, ViewsByKindWord) {
    EXPECT_EQ(Info().GetItemXmlInfo("Skill", "Skill_80", "SkillPer"), "20");
    EXPECT_EQ(Info().GetItemXmlInfo("Skill", "Skill_Absent", "Name"), "");
    // The kind word decides where the key is looked up: Item_Type_02 has class A under Item but
    // gives empty text under Weapon.
    EXPECT_EQ(Info().GetItemXmlInfo("Weapon", "Item_Type_02", "Class"), "");
    EXPECT_EQ(Info().GetItemXmlInfo("Item", "Item_Type_02", "Class"), "A");
    EXPECT_EQ(Info().GetItemXmlInfo("Arbeit", "Item_Type_1", "Count"), "40");
    // A missing cell of another kind is an empty text too, not an abort.
    EXPECT_EQ(Info().GetItemXmlInfo("Item", "Item_Type_999", "Class"), "");
    EXPECT_TRUE(Info().GetItemXmlInfo("Item", "Item_Type_999").empty());
    // With no key the call returns a whole set of rows, and a kind word without a view gives an
    // empty set.
    EXPECT_EQ(Info().GetItemXmlInfo("Weapon").size(), 0u);
}

TEST_F(csGameInfoControllerTest, GameItemViewsSplitUpgradeRowsByType) {
    const csTableRows normal = Info().GetItemXmlInfo("GameItem");
    const csTableRows rare = Info().GetItemXmlInfo("GameItem_2");
    EXPECT_NE(normal.Find("Item_01"), nullptr);
    EXPECT_EQ(normal.Find("Item_2_01"), nullptr);
    EXPECT_NE(rare.Find("Item_2_01"), nullptr);
    EXPECT_EQ(rare.Find("Item_01"), nullptr);
    // A row missing from both views, or present in both, would change this sum, so the split has
    // to put each upgrade row on one side.
    EXPECT_EQ(normal.size() + rare.size(), csTableInfoManager::GetInstance()
                                               ->GetTableDataContainer(csTableInfoManager::TABLEKEY_Upgrade)
                                               ->size());
    EXPECT_EQ(Secure().GetString("GameInfo_Load_Success"), "Y");
}

TEST_F(csGameInfoControllerTest, EmptyChestListSavesCountZeroAndNull) {
    Info().SaveItemData("Box", true, true);
    // The count is stored with the prefix Count_, so it cannot be read back as a plain number. The
    // list itself is stored as null, not as an empty array.
    EXPECT_EQ(Secure().GetString("Box_Count"), "Count_0");
    EXPECT_EQ(StoredText("CurrentUserBoxList"), "null");
}

TEST_F(csGameInfoControllerTest, ChestListsLoadChangeAndSave) {
    // Stored before the first Info() call, so that the controller finds the two chests when it
    // loads.
    StoreJson(
        "CurrentUserAddBoxList",
        R"([{"Key":"Box_1","OpenState":"Ready"},{"Key":"Box_2","OpenState":"Ing","Name":"say \"hi\""}])");
    ASSERT_EQ(Info().GetItemCount("AddBox"), "2");
    EXPECT_EQ(Info().GetItemInfo("AddBox", 1, "Name"), "say \"hi\"");
    // Index 2 is one past the last of two records. The answer is the text 0, not an empty one, and
    // an unknown list name also counts as 0.
    EXPECT_EQ(Info().GetItemInfo("AddBox", 2, "Key"), "0");
    EXPECT_EQ(Info().GetItemCount("Weapon"), "0");

    // An index past the end appends.
    Info().SetItemInfo("AddBox", 5, csRecord{{"Key", "Box_3"}});
    ASSERT_EQ(Info().GetItemCount("AddBox"), "3");
    EXPECT_EQ(Info().GetItemInfo("AddBox", 2, "Key"), "Box_3");
    // The append has already saved the list: no SaveItemData call stands between it and this
    // count.
    EXPECT_EQ(Secure().GetString("AddBox_Count"), "Count_3");

    // A live record's change goes out with the next save; selling removes that very record.
    csRecord* live = Info().GetRealItemInfo("AddBox", 0);
    ASSERT_NE(live, nullptr);
    live->Set("OpenState", "End");
    // Box_2 lies at index 1 and is sold by its live pointer. The sale also saves, which is what
    // carries the End state set just above into the stored text.
    Info().SellItem("AddBox", Info().GetRealItemInfo("AddBox", 1));
    EXPECT_EQ(StoredText("CurrentUserAddBoxList"), R"([{"Key":"Box_1","OpenState":"End"},{"Key":"Box_3"}])");
}

TEST_F(csGameInfoControllerTest, SavedTextSurvivesReloadUnchanged) {
    // The name holds a quote and a backslash, the two characters that would change if the text
    // were escaped twice or not at all.
    Info().AddItemInfo("Box", csRecord{{"Key", "Box_1"}, {"Name", "a \"quoted\" \\ name"}});
    const std::string saved = StoredText("CurrentUserBoxList");
    // A new run over the same player data loads the list and saves it back byte for byte.
    JSONObject copy = JSONObject::Parse(saved);
    engine->destroy(engine->find("csGameInfoController"));
    // Put in place while no controller exists, so the next Info() call has to build its list from
    // this JSON instead of answering from memory.
    Secure().SetJsonObject("CurrentUserBoxList", std::move(copy));
    Info().SaveItemData("Box", true, true);
    EXPECT_EQ(StoredText("CurrentUserBoxList"), saved);
    EXPECT_EQ(Info().GetItemInfo("Box", 0, "Name"), "a \"quoted\" \\ name");
}

TEST_F(csGameInfoControllerTest, ResetClearsStoredListsAndMemory) {
    Info().AddItemInfo("Box", csRecord{{"Key", "Box_1"}});
    Info().AddItemInfo("AddBox", csRecord{{"Key", "Box_2"}});
    Info().ResetInfo();
    EXPECT_EQ(Info().GetItemCount("Box"), "0");
    EXPECT_EQ(Info().GetItemCount("AddBox"), "0");
    // A reset list is stored as an empty JSON string, unlike an emptied list, which is stored as
    // null. The two item lists are reset as well, although this test put nothing in them.
    for (const char* key :
         {"CurrentUserItemList", "CurrentUserBoxList", "CurrentUserAddBoxList", "CurrentUserHouseItemList"})
        EXPECT_EQ(StoredText(key), "\"\"") << key;
}

// One set of upgrade levels with the capacity it should give. The name becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct GoldBagCase {
    const char* name;
    int item01, item11, item21, item2_01;
    int expected;
};

class csGameInfoControllerGoldBag : public csGameInfoControllerTest,
                                    public ::testing::WithParamInterface<GoldBagCase> {};

// Item_01: 1000 + 100 a level. Item_11: 10% + 5 a level. Item_21: 55% + 5. Item_2_01: 10% + 5.
TEST_P(csGameInfoControllerGoldBag, Capacity) {
    const GoldBagCase& c = GetParam();
    Wallet().SetItemCount("Item_01_Level", BigAmount(c.item01));
    Wallet().SetItemCount("Item_11_Level", BigAmount(c.item11));
    Wallet().SetItemCount("Item_21_Level", BigAmount(c.item21));
    Wallet().SetItemCount("Item_2_01_Level", BigAmount(c.item2_01));
    // Has to follow the four level writes, since the capacity is worked out from the levels found
    // at this moment.
    Info().RefreshMaxGoldBag();
    EXPECT_EQ(Info().GetMaxGoldBagValue(), c.expected);
}

// Item_01 gives its 1000 at level 0 already, while a percentage starts with its base value at
// level 1. Three levels give 1000 + 3 * 100 = 1300. In BonusesCompound 1000 grows by 10% to 1100
// and then by 10% of that to 1210; adding the percentages first would give only 1200.
INSTANTIATE_TEST_SUITE_P(
    Levels, csGameInfoControllerGoldBag,
    ::testing::Values(GoldBagCase{"BaseOnly", 0, 0, 0, 0, 1000}, GoldBagCase{"ThreeLevels", 3, 0, 0, 0, 1300},
                      GoldBagCase{"TenPercent", 0, 1, 0, 0, 1100},
                      // 55% goes through single precision to 56%.
                      GoldBagCase{"FiftyFivePercentGivesFiftySix", 0, 0, 1, 0, 1560},
                      // Each bonus is taken on the capacity raised by the ones before it.
                      GoldBagCase{"BonusesCompound", 0, 1, 0, 1, 1210},
                      // A negative rare level is not above 0: no bonus.
                      GoldBagCase{"NegativeRareLevelIgnored", 0, 0, 0, -1, 1000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(csGameInfoControllerTest, FirstRecruitLevelIsStoredAsOne) {
    EXPECT_EQ(Secure().GetString("Hero_Recruit_Level"), "");
    // Reading the level has a side effect: with nothing stored, the 1 it returns is also written
    // to the player data.
    EXPECT_EQ(Info().Get_HeroRecruit_Level(), 1);
    EXPECT_EQ(Secure().GetString("Hero_Recruit_Level"), "1");
}

TEST_F(csGameInfoControllerTest, RecruitExpGainsAtMostOneLevelAndStopsAtSeven) {
    // Recruit_Lev_2 needs 400; Recruit_Lev_3 needs 900.
    Wallet().SetItemCount("Hero_Recruit_Level", BigAmount(2));
    // 1500 pays the 400 for level 2 and leaves 1100. That would cover the 900 for level 3 too, but
    // one call raises the level once at most.
    EXPECT_EQ(Info().Add_HeroRecruit_Exp(1500), 3);
    EXPECT_EQ(Info().Get_HeroRecruit_Exp(), 1100);
    EXPECT_EQ(Wallet().GetItemCount("Hero_Recruit_Level_EXP_Total"), BigAmount(1500));
    // Adding nothing still checks the level again: the 1100 left over pays 900, giving level 4
    // with 200 left. The total above is not reduced by such payments.
    EXPECT_EQ(Info().Add_HeroRecruit_Exp(0), 4);

    Wallet().SetItemCount("Hero_Recruit_Level", BigAmount(7));
    EXPECT_EQ(Info().Add_HeroRecruit_Exp(100000), 7);
    EXPECT_EQ(Wallet().GetItemCount("Hero_Recruit_Level"), BigAmount(7));
    // At level 7 nothing is paid any more, so the 200 left from before and the new 100000 simply
    // add up.
    EXPECT_EQ(Info().Get_HeroRecruit_Exp(), 100200);
}

TEST_F(csGameInfoControllerTest, QuitDialogReachesChestSaveThroughCoreLink) {
    // Called for its effect: making the controller is what sets the ChestListStore link checked
    // next.
    Info();
    ASSERT_EQ(links::ChestListStore::Get(), &Info());
    // Pushed straight into the container, which saves nothing, so the stored count below can only
    // come from the save made through the link.
    Info().mBoxContainer.push_back(std::make_shared<csRecord>(csRecord{{"Key", "Box_9"}}));
    links::ChestListStore::Get()->SaveItemData("Box", true, false);
    EXPECT_EQ(Secure().GetString("Box_Count"), "Count_1");
}

TEST_F(csGameInfoControllerTest, CompareLevelHighestFirst) {
    std::vector<csRecord> list{{{"Level", "3"}, {"Key", "a"}},
                               {{"Level", "10"}, {"Key", "b"}},
                               {{"Level", "9"}, {"Key", "c"}},
                               {{"Level", "10"}, {"Key", "d"}}};
    // Levels are compared as numbers, since as text 9 would come before 10. The records b and d
    // share level 10 and keep the order they were given in.
    csGameInfoController::CompareLevel(list);
    std::string keys;
    for (const auto& r : list)
        keys += *r.Find("Key");
    EXPECT_EQ(keys, "bdca");
}

} // namespace
