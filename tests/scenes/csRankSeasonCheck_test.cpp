/*
 * Feeds parsed JSON replies straight into the two reply handlers of the season check, over a town
 * loaded in a headless engine, so no server has to answer. SeasonReplied compares the season in a
 * reply with the stored one and returns true when the past season's places have to be asked for.
 * PastRankReplied takes the answer to that question, stores the new season and may open the reward
 * screen. The tests watch the two results that must agree: the stored Last_Played_Ranking_Schedule
 * and the popup on top.
 */
#include "scenes/csRankSeasonCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "engine/Engine.h"
#include "scenes/csHouseController.h"
#include "scenes/csPopup_RankReward.h"
#include "scenes/csSceneBuilders.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Raradivav::JSON::JSONObject;

/// The town over player data in memory, with the season it saw last.
class RankSeasonCheckTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        // The player's values go in before the scene loads, so the town is built from them.
        SetValue("TutorialSate", "Y");
        SetValue("Check_1_1_6", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        csSceneBuilders::Register(engine);
        csZavikHttpManager::GetInstance();
        csZavikHttpManager::SetUId("user-1");
        engine.load("SceneHouse");
        engine.step(1.0f / 60);
        town = csHouseController::GetInstance();
        ASSERT_NE(town, nullptr);
        // Popups that the town opened by itself are dropped, so that RewardScreen later sees what
        // a reply opened.
        town->mPopupController->ClearPopup();
    }
    csPopup_RankReward* RewardScreen() {
        // Null stands both for an empty popup stack and for a top popup of another kind.
        auto* top = town->mPopupController->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopup_RankReward>() : nullptr;
    }

    eng::Engine engine;
    csHouseController* town = nullptr;
};

TEST_F(RankSeasonCheckTest, AFirstVisitOnlyLearnsTheSeason) {
    const auto season = JSONObject::Parse(R"({"status":"1","data":{"RANK_NO":"12"}})");
    EXPECT_FALSE(csRankSeasonCheck::SeasonReplied(season, town->mPopupController));
    EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "12");
    // The same season again asks nothing; a reply without one changes nothing.
    EXPECT_FALSE(csRankSeasonCheck::SeasonReplied(season, town->mPopupController));
    EXPECT_FALSE(csRankSeasonCheck::SeasonReplied(JSONObject::Parse(R"({"status":"1","data":{}})"),
                                                  town->mPopupController));
    EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "12");
    // A new season asks for the past one's places, and keeps the old season until they come.
    EXPECT_TRUE(csRankSeasonCheck::SeasonReplied(
        JSONObject::Parse(R"({"status":"1","data":{"RANK_NO":"13"}})"), town->mPopupController));
    // PastRankReplied is what moves the season on, so losing the answer in between leaves 12
    // stored and the question open.
    EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "12");
    EXPECT_EQ(RewardScreen(), nullptr);
}

TEST_F(RankSeasonCheckTest, AFailedPastRankKeepsTheSeasonSoItsRewardIsNotLost) {
    SetValue("Last_Played_Ranking_Schedule", "12");
    // This body is good, and is used for the "no answer" case on purpose: with answered false,
    // even a status of 1 with places must not count.
    const auto places = JSONObject::Parse(R"({"status":"1","M":{"RANK":"1","PERSENTAGE":"100.00"},"C":{}})");
    const auto refused = JSONObject::Parse(R"({"status":"-1"})");
    struct Case {
        const char* name;
        const JSONObject* reply;
        bool answered;
    };
    const Case failures[] = {
        {"no answer", &places, false},
        {"refused", &refused, true},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        csRankSeasonCheck::PastRankReplied("13", *c.reply, c.answered, town->mPopupController.get());
        EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "12");
        EXPECT_EQ(RewardScreen(), nullptr);
    }
    // Asked again on the next visit, the places come and the reward screen pays them.
    csRankSeasonCheck::PastRankReplied("13", places, true, town->mPopupController.get());
    EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "13");
    auto* screen = RewardScreen();
    ASSERT_NE(screen, nullptr);
    // The label's "1" is the RANK of the "M" part; the "C" part is empty here and does not stop
    // the screen.
    EXPECT_EQ(screen->mDevil.mRankLabel->text, "1");
}

TEST_F(RankSeasonCheckTest, ASeasonWithoutPlacesIsStoredAndPaysNothing) {
    SetValue("Last_Played_Ranking_Schedule", "12");
    csRankSeasonCheck::PastRankReplied("13", JSONObject::Parse(R"({"status":"1","M":{},"C":{}})"), true,
                                       town->mPopupController.get());
    // Empty "M" and "C" parts under status 1 are a real answer, unlike a refusal, so the season
    // moves from 12 to 13 and is not asked about again.
    EXPECT_EQ(Value("Last_Played_Ranking_Schedule"), "13");
    EXPECT_EQ(RewardScreen(), nullptr);
}

} // namespace
