/*
 * Checks that csItemInfoManager keeps its records in memory and the stored NewItemContainer array
 * in step. An added item gets an identifier and a place, and later calls find it by that
 * identifier to move, replace or remove it. The StoreTest cases look at single rules and use
 * Reload() to see what survives in the player data. The last test follows the same array through
 * part uploads and a full upload into a second session, comparing it at each stage with the array
 * built from memory.
 */
#include "state/stores/csItemInfoManager.h"

#include <gtest/gtest.h>

#include "tests/state/PlayerDataRun.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using Raradivav::JSON::JSONObject;
using store_test::StoreTest;

class csItemInfoManagerTest : public StoreTest {
protected:
    csItemInfoManager& Items() { return *csItemInfoManager::GetInstance(); }
    /// The inventory the next scene would make.
    csItemInfoManager& Reload() {
        // Only the engine object goes; the player data stays, so the next GetInstance() call
        // builds an inventory from what was saved. A reference taken from Items() earlier does not
        // refer to the new one.
        engine->destroy(engine->find("ItemInfoManage"));
        return Items();
    }
    // Leaves out PID and CURRENT_STATE on purpose, as AddItemInfo has to fill in both.
    static csRecord NewItem(const std::string& key, const std::string& level = "1") {
        return csRecord{{"Key", key}, {"Level", level}, {"ItemLockState", "UnLock"}, {"UpgradeValue", "0"}};
    }
    // Writes the list as key@level pairs, such as Item_Type_02@5 Item_Type_02@3, so that one
    // comparison covers content and order. Each record must hold both fields, because the results
    // of Find are used without a check.
    static std::string Describe(const std::vector<csRecord*>& list) {
        std::string text;
        for (const csRecord* r : list)
            text += (text.empty() ? "" : " ") + *r->Find("Key") + "@" + *r->Find("Level");
        return text;
    }
};

TEST_F(csItemInfoManagerTest, IdentifiersRunOnAndAreNeverReused) {
    EXPECT_EQ(*Items().AddItemInfo(NewItem("Item_Type_01")).Find("PID"), "ITEM1");
    EXPECT_EQ(*Items().AddItemInfo(NewItem("Item_Type_02")).Find("PID"), "ITEM2");
    Items().RemoveItem("ITEM2", "SELL_ITEM");
    EXPECT_EQ(*Items().AddItemInfo(NewItem("Item_Type_02")).Find("PID"), "ITEM3");
    EXPECT_EQ(Reload().GetItemInfo("ITEM2"), nullptr);
    // Only ITEM1 and ITEM3 are left after the reload, so a number taken from the count of items
    // would hand out ITEM3 a second time.
    EXPECT_EQ(*Items().AddItemInfo(NewItem("Item_Type_03")).Find("PID"), "ITEM4");
}

TEST_F(csItemInfoManagerTest, AddStoresACopyOnTheBattleSide) {
    csRecord mine = NewItem("Item_Type_05");
    mine.Set("CURRENT_STATE", "HOUSE");
    csRecord& stored = Items().AddItemInfo(mine);
    // The place given by the caller is overwritten in the stored copy, while the caller's own
    // record keeps HOUSE and gets no PID.
    EXPECT_EQ(*stored.Find("CURRENT_STATE"), "BATTLE");
    EXPECT_EQ(*mine.Find("CURRENT_STATE"), "HOUSE");
    EXPECT_FALSE(mine.Contains("PID"));
    // The returned record is the live one.
    stored.Set("Level", "4");
    EXPECT_EQ(*Items().GetItemInfo("ITEM1")->Find("Level"), "4");
}

TEST_F(csItemInfoManagerTest, HighGradeItemsAreLoggedWhenGainedAndRemoved) {
    Items().AddItemInfo(NewItem("Item_Type_02")); // A: not logged
    Items().AddItemInfo(NewItem("Item_Type_20")); // S
    // ITEM2 is the S item added second. The reason passed here ends up in the log entry's REMOVE
    // field.
    Items().RemoveItem("ITEM2", "BREAK_ITEM");
    EXPECT_EQ(StoredText("LOG_TYPE_GET_ITEM").find("Item_Type_02"), std::string::npos);
    EXPECT_NE(StoredText("LOG_TYPE_GET_ITEM").find("Item_Type_20"), std::string::npos);
    EXPECT_NE(StoredText("LOG_TYPE_REMOVE_ITEM").find(R"("REMOVE":"BREAK_ITEM")"), std::string::npos);
    EXPECT_EQ(Items().GetItemInfo("ITEM2"), nullptr);
}

TEST_F(csItemInfoManagerTest, StoredItemsWithoutIdentifierOrPlaceLoadWithBoth) {
    // Marks the old lists as converted, so that the load takes NewItemContainer as it stands.
    Secure().SetString("ConvertItemManaging", "Y");
    StoreJson("NewItemContainer",
              R"([{"Key":"Item_Type_01","Level":"2"},{"PID":"ITEM7","Key":"Item_Type_03",)"
              R"("CURRENT_STATE":"HOUSE"}])");
    auto& items = Items();
    ASSERT_EQ(items.Items().size(), 2u);
    // The first record has neither PID nor place and gets ITEM1 and BATTLE. The second comes with
    // both and keeps them, so loading fills gaps but does not renumber.
    const csRecord* given = items.GetItemInfo("ITEM1");
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(*given->Find("CURRENT_STATE"), "BATTLE");
    EXPECT_EQ(*items.GetItemInfo("ITEM7")->Find("CURRENT_STATE"), "HOUSE");
}

TEST_F(csItemInfoManagerTest, OldListsAreConvertedOnce) {
    StoreJson("CurrentUserItemList", R"([{"Key":"Item_Type_01"}])");
    StoreJson("CurrentUserHouseItemList", R"([{"Key":"Item_Type_11"}])");
    // The old list an item came from decides its place: CurrentUserItemList gives BATTLE and
    // CurrentUserHouseItemList gives HOUSE. Both end up in the one new array.
    EXPECT_EQ(Items().GetItemCount(csItemInfoManager::ItemState_Battle), 1);
    EXPECT_EQ(Items().GetItemCount(csItemInfoManager::ItemState_House), 1);
    EXPECT_EQ(Secure().GetString("ConvertItemManaging"), "Y");
    EXPECT_EQ(JSONObject::Parse(StoredText("NewItemContainer")).Count(), 2);

    // The old list now holds a second item, but the stored Y keeps it from being read again. A
    // repeated conversion would push the count above 2.
    StoreJson("CurrentUserItemList", R"([{"Key":"Item_Type_01"},{"Key":"Item_Type_02"}])");
    EXPECT_EQ(Reload().GetItemCount(csItemInfoManager::ItemState_All), 2);
}

TEST_F(csItemInfoManagerTest, ListGroupsByGradeThenItemNumberThenLevel) {
    for (auto [key, level] : std::vector<std::pair<const char*, const char*>>{{"Item_Type_11", "1"},
                                                                              {"Item_Type_02", "3"},
                                                                              {"Item_Type_01", "9"},
                                                                              {"Item_Type_100", "1"},
                                                                              {"Item_Type_02", "5"},
                                                                              {"Item_Type_20", "2"},
                                                                              {"Item_Type_03", "1"},
                                                                              {"Item_Type_05", "1"}})
        Items().AddItemInfo(NewItem(key, level));
    const csRecord* kept = Items().GetItemInfo("ITEM3");
    // ITEM3 is Item_Type_01, the third one added. The pointer taken before the move sees the new
    // place, so a move changes the record itself and does not replace it.
    Items().MoveItemState("ITEM3", "HOUSE"); // the C item goes to the town
    ASSERT_EQ(*kept->Find("CURRENT_STATE"), "HOUSE");
    // Grade counts before level: the C item comes last in spite of its level 9. Level decides only
    // between the two records of Item_Type_02, with 5 before 3. An item in the town keeps its
    // position in the full list.
    EXPECT_EQ(Describe(Items().GetItemList(csItemInfoManager::ItemState_All)),
              "Item_Type_100@1 Item_Type_20@2 Item_Type_02@5 Item_Type_02@3 Item_Type_11@1 Item_Type_03@1 "
              "Item_Type_05@1 Item_Type_01@9");
    EXPECT_EQ(Describe(Items().GetItemList(csItemInfoManager::ItemState_House)), "Item_Type_01@9");
    // Eight items were added and one was moved to the town, which leaves seven.
    EXPECT_EQ(Items().GetItemCount(csItemInfoManager::ItemState_Battle), 7);
}

TEST_F(csItemInfoManagerTest, RemovingTheLastItemStoresNullAndLoadsEmpty) {
    Items().AddItemInfo(NewItem("Item_Type_01"));
    Items().RemoveItem("ITEM1", "SELL_ITEM");
    // An inventory without items is stored as null, and a load has to read that as an empty
    // inventory.
    EXPECT_EQ(StoredText("NewItemContainer"), "null");
    EXPECT_EQ(Reload().GetItemCount(csItemInfoManager::ItemState_All), 0);
}

TEST_F(csItemInfoManagerTest, EachSceneMakesItsOwnInventory) {
    Items().AddItemInfo(NewItem("Item_Type_01"));
    engine->registerScene("SceneHouse", [](eng::Engine&) {});
    engine->load("SceneHouse");
    // The scene change needs a frame to take effect. The old inventory object goes with its scene,
    // and the new scene has none until somebody asks for it.
    Frames(1);
    EXPECT_EQ(engine->find("ItemInfoManage"), nullptr);
    // This call makes the new inventory, which finds ITEM1 through the player data.
    EXPECT_NE(Items().GetItemInfo("ITEM1"), nullptr);
}

} // namespace

namespace {

using player_data_test::PlayerDataRun;

/// The array as a whole save of this inventory writes it: each record in the inventory's order.
std::string WholeForm(const csItemInfoManager& items) {
    // Built from the records in memory without looking at the saved array, so a change written to
    // the wrong place in that array shows up as a difference.
    JSONObject array(JSONObject::Type::ARRAY);
    for (const auto& pid : items.Items().Keys())
        array.Add(csRecordJson::ToJson(*items.Items().Find(pid)));
    return array.ToString();
}

std::string SavedItems() {
    const auto saved = csPlayerSecure::GetInstance()->GetJsonObject("NewItemContainer");
    // A missing array gives empty text, so it fails the comparison with its own message instead of
    // ending in a null pointer.
    return saved ? saved->ToString() : std::string();
}

/// The item array an upload's JSON text carries.
std::string ItemsIn(const std::string& uploaded) {
    const JSONObject data = JSONObject::Parse(uploaded);
    const JSONObject* items = data.GetField("NewItemContainer");
    return items ? items->ToString() : std::string();
}

} // namespace

// Changes are written into the saved array where the item lies; whatever the mix of adds, moves,
// replaced records and removals, the next read, both uploads and the next session see the
// inventory as a whole save would have written it.
TEST(csItemInfoManagerSaving, EachChangeIsSeenByTheNextReadTheUploadsAndTheNextSession) {
    // The only thing handed from the first session to the second. The inner block ends the first
    // run before the second one is made.
    std::string whole;
    {
        PlayerDataRun run;
        run.Load();
        run.ZeroClocks();
        auto& items = *csItemInfoManager::GetInstance();
        // Gives ITEM1 to ITEM4 in this order; the changes below refer to them by these
        // identifiers.
        for (const char* key : {"Item_Type_01", "Item_Type_02", "Item_Type_03", "Item_Type_04"})
            items.AddItemInfo(csRecord{{"Key", key}, {"Level", "1"}});
        run.RunHalves(10);
        // Has to stop the test on failure, because the next line takes the first upload by index.
        ASSERT_EQ(run.Sent("userdata/setElements").size(), 1u);
        EXPECT_EQ(ItemsIn(run.Sent("userdata/setElements")[0].field("elements")), WholeForm(items));

        // Each change works on what the previous one left, so the order is part of the test. The
        // identifiers go from 1 2 3 4 to 1 3 4, then 1 3 4 5, then 3 4 5. The last removal shifts
        // ITEM5 from index 3 to index 2, and its move must write there.
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"a move", [&] { items.MoveItemState("ITEM2", "HOUSE"); }},
            {"a record replaced",
             [&] {
                 // Replaces the whole record found by its PID, so CURRENT_STATE has to be given
                 // along with the changed level.
                 items.SetItemInfo(csRecord{
                     {"PID", "ITEM1"}, {"Key", "Item_Type_01"}, {"Level", "7"}, {"CURRENT_STATE", "BATTLE"}});
             }},
            {"a middle item removed", [&] { items.RemoveItem("ITEM2", "SELL_ITEM"); }},
            {"an item added after a removal",
             [&] {
                 items.AddItemInfo(csRecord{{"Key", "Item_Type_05"}});
             }},
            {"the first item removed", [&] { items.RemoveItem("ITEM1", "SELL_ITEM"); }},
            {"a move after the places shifted", [&] { items.MoveItemState("ITEM5", "HOUSE"); }},
            // Another writer of the array: the next change writes the whole inventory again.
            {"the array stored from outside",
             [&] {
                 // The saved array is now empty, so any place remembered for ITEM3 no longer
                 // exists in it. The move has to bring back all three items, not just the one it
                 // touches.
                 csPlayerSecure::GetInstance()->SetJsonObject("NewItemContainer", JSONObject::Parse("[]"));
                 items.MoveItemState("ITEM3", "HOUSE");
             }},
            {"a move after that", [&] { items.MoveItemState("ITEM4", "HOUSE"); }},
        };
        for (const auto& [what, change] : changes) {
            change();
            EXPECT_EQ(SavedItems(), WholeForm(items)) << what;
        }
        // Memory and saved array could agree and still both be wrong, so these two checks look at
        // the records themselves: ITEM2 is gone and ITEM5 lies in the town.
        EXPECT_EQ(WholeForm(items).find("ITEM2"), std::string::npos);
        EXPECT_NE(WholeForm(items).find(R"("PID":"ITEM5","CURRENT_STATE":"HOUSE")"), std::string::npos)
            << WholeForm(items);

        run.RunHalves(10);
        // No frame ran between the eight changes, so they leave together as one further upload.
        ASSERT_EQ(run.Sent("userdata/setElements").size(), 2u);
        EXPECT_EQ(ItemsIn(run.Sent("userdata/setElements")[1].field("elements")), WholeForm(items));
        // A change after the part upload is carried by the next one, as it is then.
        items.MoveItemState("ITEM3", "BATTLE");
        run.store()->SaveDataAll_Server();
        run.Step(2, 0.5f);
        ASSERT_EQ(run.Sent("userdata/setAll").size(), 1u);
        whole = PlayerDataRun::UserData(run.Sent("userdata/setAll")[0]);
        EXPECT_EQ(ItemsIn(whole), WholeForm(items));
        // The full upload does not cancel the pending part upload: the move of ITEM3 is sent once
        // more in a third one.
        run.RunHalves(10);
        ASSERT_EQ(run.Sent("userdata/setElements").size(), 3u);
        EXPECT_EQ(ItemsIn(run.Sent("userdata/setElements")[2].field("elements")), WholeForm(items));
    }

    PlayerDataRun next;
    // The saved text is spliced in as a JSON object, without quotes around it. It must be set
    // before Load(), which asks the server for it.
    next.answers["userdata/getAll"] = R"({"status":"1","result":{"VERSION":"4","DATA":)" + whole + "}}";
    next.Load();
    auto& items = *csItemInfoManager::GetInstance();
    ASSERT_EQ(items.Items().size(), 3u);
    EXPECT_EQ(WholeForm(items), ItemsIn(whole));
    // Changes must find their places in an array that was loaded, not built here. ITEM4 is written
    // at index 1, then removing ITEM3 at index 0 shifts it.
    items.MoveItemState("ITEM4", "BATTLE");
    items.RemoveItem("ITEM3", "BREAK_ITEM");
    EXPECT_EQ(SavedItems(), WholeForm(items));
    EXPECT_EQ(*items.GetItemInfo("ITEM4")->Find("CURRENT_STATE"), "BATTLE");
}
