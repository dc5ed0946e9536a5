/*
 * Checks the quest store, an ordered list of shared records saved as one JSON array under
 * "QuestInfo". Quests are addressed by position, so the tests follow how positions shift when
 * entries are skipped or removed. Records stay shared with the caller, and a change made through
 * the caller's pointer goes out with the store's next save.
 */
#include "state/stores/csQuestManager.h"

#include <gtest/gtest.h>

#include "tests/state/StoreTestSupport.h"

namespace {

using Raradivav::JSON::JSONObject;
using store_test::StoreTest;

class csQuestManagerTest : public StoreTest {
protected:
    // The key is the type followed by "1", so two quests of one type share a key and are told
    // apart only by position.
    static std::shared_ptr<csRecord> Quest(const std::string& type, const std::string& count,
                                           const std::string& current = "0") {
        return std::make_shared<csRecord>(
            csRecord{{"Type", type}, {"Key", type + "1"}, {"Count", count}, {"CurrentCount", current}});
    }
};

TEST_F(csQuestManagerTest, LoadsTheStoredArrayInOrderAndSkipsWhatIsNoObject) {
    StoreJson("QuestInfo", R"([{"Type":"Monster","Count":"5"},7,{"Type":"Wave","Map":""}])");
    auto* store = csQuestManager::GetInstance();
    // The 7 is dropped and leaves no gap: "Wave" is third in the array but gets index 1. An absent
    // field and an empty one both read as "".
    ASSERT_EQ(store->GetQuestCount(), 2);
    EXPECT_EQ(store->GetQuestInfo(0, "Type"), "Monster");
    EXPECT_EQ(store->GetQuestInfo(1, "Map"), "");
    EXPECT_EQ(store->GetQuestInfo(0, "Map"), "");
}

TEST_F(csQuestManagerTest, AnEmptyOrResetValueLoadsAnEmptyStore) {
    for (const char* stored : {"", "{}", "\"x\""}) {
        StoreJson("QuestInfo", stored);
        // A separate store is loaded through Init() for each value, so nothing carries over from
        // one case to the next.
        csQuestManager store;
        store.Init();
        EXPECT_EQ(store.GetQuestCount(), 0) << stored;
    }
    auto* store = csQuestManager::GetInstance();
    store->AddQuestInfo(Quest("Wave", "3"));
    store->ResetQuestInfo();
    EXPECT_EQ(Secure().GetString("QuestInfo"), "");
    csQuestManager later;
    later.Init();
    EXPECT_EQ(later.GetQuestCount(), 0);
}

TEST_F(csQuestManagerTest, RemovingMovesTheLaterQuestsUpAndSaves) {
    auto* store = csQuestManager::GetInstance();
    for (const char* count : {"1", "2", "3"})
        store->AddQuestInfo(Quest("Monster", count));
    store->RemoveQuestInfo(0);
    ASSERT_EQ(store->GetQuestCount(), 2);
    EXPECT_EQ(store->GetQuestInfo(0, "Count"), "2");
    EXPECT_EQ(store->GetQuestInfo(1, "Count"), "3");
    EXPECT_EQ(StoredText("QuestInfo"),
              R"([{"Type":"Monster","Key":"Monster1","Count":"2","CurrentCount":"0"},)"
              R"({"Type":"Monster","Key":"Monster1","Count":"3","CurrentCount":"0"}])");
}

TEST_F(csQuestManagerTest, ARecordAddedTwiceIsHeldAndSavedTwiceAndLiveChangesGoOut) {
    auto* store = csQuestManager::GetInstance();
    auto quest = Quest("Wave", "4");
    store->AddQuestInfo(quest);
    store->AddQuestInfo(quest);
    // The change is made after both adds and through the caller's pointer. It shows up in the save
    // only because the store holds the record itself and not a copy.
    quest->Set("CurrentCount", "2");
    store->SetQuestInfo(5, "Map", "x"); // no such quest: only saves
    const auto saved = JSONObject::Parse(StoredText("QuestInfo"));
    ASSERT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved[1]->GetField("CurrentCount")->Text(), "2");
    EXPECT_FALSE(saved[0]->HasField("Map"));
}

TEST_F(csQuestManagerTest, ATowerFloorAdvancesOnlyWaveQuestsBelowTheirTarget) {
    auto* store = csQuestManager::GetInstance();
    store->AddQuestInfo(Quest("Wave", "10", "2"));
    store->AddQuestInfo(Quest("Wave", "3", "3"));
    store->AddQuestInfo(Quest("Monster", "5", "1"));
    // The floor replaces the count and is not added to it: 2 becomes 6, not 8. The quest already
    // at 3 of 3 does not make the call return true, since only quests below their target are
    // advanced.
    EXPECT_FALSE(store->TowerFloorReached(6));
    EXPECT_EQ(store->GetQuestInfo(0, "CurrentCount"), "6");
    EXPECT_EQ(store->GetQuestInfo(1, "CurrentCount"), "3");
    EXPECT_EQ(store->GetQuestInfo(2, "CurrentCount"), "1");
    // A floor past the target is kept as it is, and the quest is complete.
    EXPECT_TRUE(store->TowerFloorReached(12));
    EXPECT_EQ(store->GetQuestInfo(0, "CurrentCount"), "12");
    EXPECT_TRUE(csQuestManager::IsComplete(*store->GetQuestInfo(0)));
}

} // namespace
