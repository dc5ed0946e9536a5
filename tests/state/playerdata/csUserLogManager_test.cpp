/*
 * Checks the logs of gained and lost heroes and items, which are kept inside the player data. A
 * log call adds its record to an object under a key named after the log, with entry names LOCAL_1,
 * LOCAL_2 and so on from a counter stored beside it. The tests read the result back through
 * csPlayerSecure, so they load the run before logging. The grade check needs only the data tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"
#include "tests/state/PlayerDataRun.h"

using namespace player_data_test;

namespace {

// Hero_4 has no Class at all, which has to count as a grade that is not logged.
RunOptions WithGrades() {
    RunOptions options;
    options.tables["TableSoldier"] =
        R"([{"Key":"Hero_1","Class":"S"},{"Key":"Hero_2","Class":"SS"},{"Key":"Hero_3","Class":"A"},{"Key":"Hero_4"}])";
    options.tables["Item"] = R"([{"Key":"Item_1","Class":"SS"},{"Key":"Item_2","Class":"B"}])";
    return options;
}

// Gives "" when nothing is stored, so a failed comparison shows the difference instead of reading
// an empty optional.
std::string Stored(const std::string& key) {
    auto node = csPlayerSecure::GetInstance()->GetJsonObject(key);
    return node ? node->ToString() : "";
}

// The key is pasted in unescaped, so it must hold no quote or backslash.
JSONObject Record(const std::string& key) {
    return JSONObject::Parse(R"({"Key":")" + key + R"(","HeroCount":"0"})");
}

} // namespace

TEST(csUserLogManager, TheFirstGainedHeroStartsItsLogAtLocal1) {
    PlayerDataRun run;
    run.Load();
    csUserLogManager::GetHero_Log("RECRUIT", Record("Hero_1"));
    EXPECT_EQ(Stored("LOG_TYPE_GET_HERO_RECRUIT"), R"({"LOCAL_1":{"Key":"Hero_1","HeroCount":"0"}})");
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("LOG_GET_HERO_RECRUITPidCreator"), "1");

    // Each log counts for itself: these start at LOCAL_1 again although a hero was logged above.
    csUserLogManager::RemoveHero_Log("SELL", Record("Hero_2"));
    csUserLogManager::RemoveItem_Log(Record("Item_1"));
    EXPECT_EQ(Stored("LOG_TYPE_SELL"), R"({"LOCAL_1":{"Key":"Hero_2","HeroCount":"0"}})");
    EXPECT_EQ(Stored("LOG_TYPE_REMOVE_ITEM"), R"({"LOCAL_1":{"Key":"Item_1","HeroCount":"0"}})");
}

TEST(csUserLogManager, ALogKeepsTheNewestHundredAndOneEntries) {
    PlayerDataRun run;
    run.Load();
    for (int i = 1; i <= 150; ++i)
        csUserLogManager::GetItem_Log(Record("Item_" + std::to_string(i)));
    const auto log = csPlayerSecure::GetInstance()->GetJsonObject("LOG_TYPE_GET_ITEM");
    ASSERT_TRUE(log && log->IsObject());
    // Of 150 entries the oldest 49 are gone, since 150 - 101 = 49. The names are not renumbered,
    // so the log begins at LOCAL_50.
    ASSERT_EQ(log->Count(), 101);
    EXPECT_EQ(log->KeyAt(0), "LOCAL_50");
    EXPECT_EQ(log->KeyAt(100), "LOCAL_150");
    EXPECT_EQ((*log)["LOCAL_50"]->GetField("Key")->Text(), "Item_50");
}

TEST(csUserLogManager, TheTrimRemovesAKeyHoldingAQuoteOrABackslash) {
    PlayerDataRun run;
    run.Load();
    const std::string odd = "LOCAL_\"0\\";
    JSONObject seeded(JSONObject::Type::OBJECT);
    seeded.AddField(odd, Record("Item_0"));
    csPlayerSecure::GetInstance()->SetJsonObject("LOG_TYPE_GET_ITEM", std::move(seeded));
    // One seeded entry and 101 new ones make 102, one too many, so exactly the seeded one must go.
    // It does not advance the counter, hence LOCAL_1 comes first afterwards.
    for (int i = 1; i <= 101; ++i)
        csUserLogManager::GetItem_Log(Record("Item_" + std::to_string(i)));
    const auto log = csPlayerSecure::GetInstance()->GetJsonObject("LOG_TYPE_GET_ITEM");
    ASSERT_TRUE(log && log->IsObject());
    EXPECT_EQ(log->Count(), 101);
    EXPECT_FALSE(log->HasField(odd));
    EXPECT_EQ(log->KeyAt(0), "LOCAL_1");
}

TEST(csUserLogManager, OnlyHeroesAndItemsOfGradeSOrSSAreLogged) {
    PlayerDataRun run(WithGrades());
    EXPECT_TRUE(csUserLogManager::IsEnableLogHero("Hero_1"));
    EXPECT_TRUE(csUserLogManager::IsEnableLogHero("Hero_2"));
    EXPECT_FALSE(csUserLogManager::IsEnableLogHero("Hero_3"));
    EXPECT_FALSE(csUserLogManager::IsEnableLogHero("Hero_4"));
    EXPECT_FALSE(csUserLogManager::IsEnableLogHero("Hero_99"));
    EXPECT_TRUE(csUserLogManager::IsEnableLogItem("Item_1"));
    EXPECT_FALSE(csUserLogManager::IsEnableLogItem("Item_2"));
    // A hero key is unknown to the item table, even with grade S.
    EXPECT_FALSE(csUserLogManager::IsEnableLogItem("Hero_1"));
}

TEST(csUserLogManager, TheLastSavedHeroRecordReplacesTheOneBefore) {
    PlayerDataRun run;
    run.Load();
    csUserLogManager::SetLastHeroInfo("Hero_1", JSONObject::Parse(R"({"Level":"1"})"));
    csUserLogManager::SetLastHeroInfo("Hero_2", JSONObject::Parse(R"({"Level":"4"})"));
    csUserLogManager::SetLastHeroInfo("Hero_1", JSONObject::Parse(R"({"Level":"2"})"));
    // Saving Hero_1 again moves it to the end, behind Hero_2, rather than changing it in its old
    // place.
    EXPECT_EQ(Stored("Last_Saved_Hero_Info"), R"({"Hero_2":{"Level":"4"},"Hero_1":{"Level":"2"}})");
}
