// The ranking screen, the leader choice and the language popup over the real town of a player in
// memory and a scripted game server.
#include <gtest/gtest.h>

#include <map>

#include "core/text/LO.h"
#include "engine/HttpScripted.h"
#include "scenes/csDungeonEnter.h"
#include "scenes/csHouseController.h"
#include "scenes/csRankScreens.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

namespace profile = csLeaderProfile;

// Joins the town scene to a scripted server, so a test fills `replies`, opens a popup and then
// checks both what is drawn and which requests went out.
class RankTest : public world_test::SceneTest {
protected:
    void SetUp() override {
        world_test::SceneTest::SetUp();
        Open("SceneHouse");
        Popups()->ClearPopup();
        csZavikHttpManager::SetPlayerAccessToken("test-token");
        engine.http().scripted().setHandler(
            [this](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
                // The map is searched at the moment of each request, so a test can add a reply
                // midway and change how the next request ends. Routes match by the end of the
                // address.
                for (const auto& [path, reply] : replies)
                    if (request.url.ends_with(path)) return eng::HttpAnswer::reply(200, reply);
                // A route without an entry gets no answer, which is how tests play a silent
                // server.
                return std::nullopt;
            });
    }
    // Steps of 0.05 seconds, so Run(0.2f) is about four steps, enough for a scripted reply to
    // arrive and be drawn.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            engine.step(0.05f);
    }
    /// The requests to the route ending in `path`, with the kind when one is given.
    int Sent(const std::string& path, const std::string& kind = "") {
        int n = 0;
        for (const auto& request : engine.http().scripted().requests()) {
            if (!request.url.ends_with(path)) continue;
            // Without a kind every request to the route counts. With one, a form field "rankGb"
            // must carry exactly that value.
            bool match = kind.empty();
            for (const auto& [name, value] : request.form)
                match = match || (name == "rankGb" && value == kind);
            n += match;
        }
        return n;
    }
    eng::SceneObject* Top() { return Popups()->mCurrentShowedObject.get(); }
    template <class T> T* TopAs() { return Top() ? Top()->getComponent<T>() : nullptr; }
    std::string TopText(const std::string& path) {
        auto* object = Top() ? Top()->find(path) : nullptr;
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    bool ShownTop(const std::string& path) {
        auto* object = Top() ? Top()->find(path) : nullptr;
        // Asks about the whole chain of parents, so a mark that is on inside a closed panel does
        // not count as shown.
        return object && object->activeInHierarchy();
    }
    // False when the object or its button is missing as well as when the click is not accepted, so
    // tests assert the result to catch a wrong path.
    bool PressTop(const std::string& path) {
        auto* object = Top() ? Top()->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    // Expected sprites are read from the hero table, so the tests need no sprite names of their
    // own.
    static std::string Icon(const std::string& hero) {
        return csTableInfoManager::GetInstance()
            ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, hero, "User_Icon")
            .value_or("");
    }

    // Route ending to JSON body; each body is sent with HTTP status 200, and a refusal is
    // expressed by the "status" inside it.
    std::map<std::string, std::string> replies;
};

// Floor times are minutes and seconds with no hours: 65 is 1 x 60 + 5, and 6000 gives 100 minutes.
// The countdown splits 90061 into 86400 + 3600 + 60 + 1, that is 1 day, 1 hour and 1 minute, with
// the last second dropped. An unknown colour falls back to index 0, while a code in lower case is
// still found.
TEST(csLeaderProfile, TimesAndSeasonCountdown) {
    EXPECT_EQ(profile::FloorTime(65), "01 : 05");
    EXPECT_EQ(profile::FloorTime(6000), "100 : 00");
    EXPECT_EQ(profile::RemainingParts(90061), (std::vector<std::string>{"1", "01", "01"}));
    EXPECT_EQ(profile::RemainingParts(3600), (std::vector<std::string>{"0", "01", "00"}));
    EXPECT_EQ(profile::IndexOf("c4dc73"), 3);
    EXPECT_EQ(profile::IndexOf("ABCDEF"), 0);
    EXPECT_EQ(profile::ColorOf("ABCDEF"), profile::ColorOf("CECABC"));
}

TEST_F(RankTest, OwnRankSeasonAndListAreDrawnFromTheRepliesAndKeptPerKind) {
    // The name shown on the player's own row comes from this saved value; the rank reply carries
    // none.
    SetValue("UserNickName", "Mira");
    // The percentage 0.2 is drawn as "top 1%", so a very good rank does not read as 0%.
    replies["rank/checkRank"] =
        R"({"status":"1","data":{"RANK":"3","RANK_FLOOR":"12","RANK_TIME":"65","PERSENTAGE":"0.2"}})";
    replies["rank/rankInfo"] =
        R"({"status":"1","data":{"RANK_NO":"4","RANK_START":"2026-12-01","RANK_END":"2026-12-31",)"
        R"("NEXT_RANK_REMAINING_TIME":90061,"RANK_REWARD_APPLICATION_YN":"N"}})";
    // Three peers cover three cases: markup in the texts with a valid leader, a leader and a
    // colour that do not exist, and an empty name with no leader data at all.
    replies["rank/totalCheck"] =
        R"({"status":"1","data":[{"NICK":"<color=red>Boss","EXP":"<b>9","RANK_FLOOR":"20","RANK_TIME":"6000",)"
        R"("RESOURCE":{"LeaderCharacter":"Hero_01","LeaderCharacterBg":"3CB3FF"}},)"
        R"({"NICK":"Two","RANK_FLOOR":"5","RANK_TIME":"10","RESOURCE":{"LeaderCharacter":"../../etc","LeaderCharacterBg":"x"}},)"
        R"({"NICK":"","RANK_FLOOR":"1","RANK_TIME":"1"}]})";
    Popups()->ShowRankPopup("M");
    Run(0.2f);
    auto* rank = TopAs<csRankPopupController>();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(TopText("MyRank/Nick"), "Mira");
    EXPECT_EQ(TopText("MyRank/Floor"), "Floor 12  01 : 05");
    EXPECT_EQ(TopText("MyRank/Rank"), "Rank 3 (top 1%)");
    EXPECT_EQ(TopText("Date"), "2026-12-01~2026-12-31");
    EXPECT_EQ(TopText("Time"), "1 days 01:01 left");
    EXPECT_TRUE(Top()->find("Tab_Devil/Mark")->activeSelf());
    EXPECT_FALSE(Top()->find("Tab_Heaven/Mark")->activeSelf());

    // A peer's texts cannot open a tag, and a leader that is no hero is drawn as the default one.
    EXPECT_EQ(TopText("List/Row_0/Nick").find("<c"), std::string::npos);
    EXPECT_EQ(TopText("List/Row_0/Exp").find("<b"), std::string::npos);
    EXPECT_EQ(TopText("List/Row_0/Floor"), "Floor 20  100 : 00");
    EXPECT_EQ(rank->mItems[0]->mPortrait->sprite, Icon("Hero_01"));
    EXPECT_EQ(rank->mItems[1]->mPortrait->sprite, Icon("Hero_30"));
    // The colour "x" is unknown, so the background falls back like the portrait does.
    EXPECT_EQ(rank->mItems[1]->mBackground->color, profile::ColorOf("CECABC"));
    // An empty name is drawn as a dash, the same as the rows below for which the list has no
    // entry.
    EXPECT_EQ(TopText("List/Row_2/Nick"), "-");
    for (int i = 3; i < csRankPopupController::kRows; ++i)
        EXPECT_EQ(TopText("List/Row_" + std::to_string(i) + "/Nick"), "-") << i;

    // M, C and back to M: one question of each kind, and the season once.
    ASSERT_TRUE(PressTop("Tab_Heaven"));
    Run(0.2f);
    // The scripted replies do not depend on the kind, so the marks and the request counts tell the
    // two tabs apart, not the texts.
    EXPECT_TRUE(Top()->find("Tab_Heaven/Mark")->activeSelf());
    ASSERT_TRUE(PressTop("Tab_Devil"));
    Run(0.2f);
    EXPECT_EQ(Sent("rank/checkRank", "M"), 1);
    EXPECT_EQ(Sent("rank/checkRank", "C"), 1);
    EXPECT_EQ(Sent("rank/totalCheck", "M"), 1);
    EXPECT_EQ(Sent("rank/rankInfo"), 1);

    // The duel kind asks only for its list; its own rank and the tab marks stay.
    ASSERT_TRUE(PressTop("Tab_Pvp"));
    Run(0.2f);
    EXPECT_EQ(rank->GetRankingType(), "P");
    EXPECT_EQ(Sent("rank/checkRank", "P"), 0);
    EXPECT_EQ(Sent("rank/totalCheck", "P"), 1);
    EXPECT_TRUE(Top()->find("Tab_Devil/Mark")->activeSelf());
    EXPECT_EQ(TopText("MyRank/Floor"), "Floor 12  01 : 05");
}

// Only the rank route answers, and with a status other than "1" and no data. The player's row must
// then show dashes in place of numbers, and an empty nickname becomes a dash too.
TEST_F(RankTest, AnUnrankedPlayerSeesDashes) {
    SetValue("UserNickName", "");
    replies["rank/checkRank"] = R"({"status":"2"})";
    Popups()->ShowRankPopup("C");
    Run(0.2f);
    EXPECT_EQ(TopText("MyRank/Nick"), "-");
    EXPECT_EQ(TopText("MyRank/Floor"), "Floor -  -");
    EXPECT_EQ(TopText("MyRank/Rank"), "Rank - (top -%)");
    // The season did not answer: asked again at the next tab.
    ASSERT_TRUE(PressTop("Tab_Devil"));
    Run(0.2f);
    // One request came from opening the popup and one from the tab. A season that did arrive is
    // asked for once, as the test above shows.
    EXPECT_EQ(Sent("rank/rankInfo"), 2);
}

TEST_F(RankTest, TheInfoButtonShowsTheRewardTableOfTheShownKind) {
    SetValue("UserNickName", "Mira");
    // As a person reaches it: the town's menu, the settings, the ranking.
    ASSERT_TRUE(Press("Canvas_UI/Safe/Right/Button_Menu"));
    ASSERT_TRUE(PressTop("Buttons/Button_Option"));
    ASSERT_TRUE(PressTop("Buttons/Button_Rank"));
    Run(0.2f);
    auto* rank = TopAs<csRankPopupController>();
    ASSERT_NE(rank, nullptr);
    // The table lives inside the ranking popup and starts hidden, so opening it puts nothing new
    // on the popup stack.
    auto* panel = rank->mRewardPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    ASSERT_TRUE(PressTop("Button_Info"));
    EXPECT_TRUE(ShownTop("RankRewardInfo"));
    EXPECT_EQ(panel->mKind, "M");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_0/Gem"), "3000");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_7/Gem"), "300");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_0/Box"), "5");
    // The bracket texts change form on the way down: a single rank, then a range of ranks, then a
    // range of percentages.
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_0/Bracket"), "Rank 1");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_1/Bracket"), "Rank 2-10");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_5/Bracket"), "Top 21-50%");
    EXPECT_TRUE(ShownTop("RankRewardInfo/Tabs/Tab_Devil/On"));
    // The table's own tabs switch the table while the ranking behind it stays on its kind.
    ASSERT_TRUE(PressTop("RankRewardInfo/Tabs/Tab_Heaven"));
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_0/Gem"), "1000");
    EXPECT_FALSE(ShownTop("RankRewardInfo/Tabs/Tab_Devil/On"));
    ASSERT_TRUE(PressTop("RankRewardInfo/Tabs/Tab_Devil"));
    ASSERT_TRUE(PressTop("RankRewardInfo/Button_Close"));
    EXPECT_FALSE(ShownTop("RankRewardInfo"));

    // Opened again on the heaven tab it shows the heaven's table; the back key closes the table
    // first and the ranking after.
    ASSERT_TRUE(PressTop("Tab_Heaven"));
    Run(0.2f);
    ASSERT_TRUE(PressTop("Button_Info"));
    // The table was last left on the devil kind, so "C" can only come from the ranking's current
    // tab, not from what the table showed before.
    EXPECT_EQ(panel->mKind, "C");
    EXPECT_EQ(TopText("RankRewardInfo/Rows/Row_0/Gem"), "1000");
    // The same handler is called twice: while the table is open it closes just that, and the popup
    // stays on top.
    rank->ButtonActionEscape();
    EXPECT_FALSE(ShownTop("RankRewardInfo"));
    EXPECT_EQ(TopAs<csRankPopupController>(), rank);
    rank->ButtonActionEscape();
    EXPECT_EQ(TopAs<csRankPopupController>(), nullptr);
}

// Higher grades come first and, within a grade, lower levels. Level 9 therefore stands before
// level 10, whereas compared as text "10" would come before "9". Hero_01 is last through its
// grade.
TEST_F(RankTest, TheLeaderGridSortsByGradeThenLevelAsANumber) {
    auto* roster = csPlayerInfoManager::GetInstance();
    // The keys are copied first because RemoveHero changes the roster while the loop runs.
    for (const auto& key : std::vector<std::string>(roster->GetHeroInfo().Keys()))
        roster->RemoveHero(key);
    // Hero_12 and Hero_30 are both of grade S.
    roster->AddHeroCount("Hero_12");
    roster->AddHeroCount("Hero_30");
    roster->AddHeroCount("Hero_01");
    roster->SetHeroInfo("Hero_12", "Level", "10");
    roster->SetHeroInfo("Hero_30", "Level", "9");
    EXPECT_EQ(profile::SortHeroes(roster->GetHeroInfo().Keys()),
              (std::vector<std::string>{"Hero_30", "Hero_12", "Hero_01"}));
}

// The order is request, answer, then storing. The count of requests to user/setInfo is followed
// through the whole test, so each check builds on the presses before it.
TEST_F(RankTest, ALeaderOrColourIsStoredOnlyOnceTheServerTookIt) {
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const auto& key : std::vector<std::string>(roster->GetHeroInfo().Keys()))
        roster->RemoveHero(key);
    // Nine heroes: two rows, the second with one cell shown.
    const auto& heroes = csTableInfoManager::GetInstance()
                             ->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier)
                             ->Keys();
    ASSERT_GE(heroes.size(), 9u);
    // Starting from an emptied roster, the first nine keys of the hero table give a known count:
    // eight cells in the first row and one in the second.
    for (int i = 0; i < 9; ++i)
        roster->AddHeroCount(heroes[i]);
    SetValue("LeaderCharacter", "");
    Popups()->ShowPopup_Leader_Select();
    auto* leader = TopAs<csPopupSelectLeader>();
    ASSERT_NE(leader, nullptr);
    const int n = int(leader->GetHeroKeyList().size());
    ASSERT_EQ(n, 9);
    ASSERT_EQ(leader->mRows.size(), 2u);
    EXPECT_TRUE(Top()->find("List/Row_1/Cell_0")->activeSelf());
    EXPECT_FALSE(Top()->find("List/Row_1/Cell_1")->activeSelf());
    // With an empty saved leader the popup falls back to the default hero without storing it.
    EXPECT_EQ(leader->GetLeaderCharacterKey(), "Hero_30");

    // No answer: nothing is stored.
    ASSERT_TRUE(PressTop("Color_2"));
    Run(0.2f);
    // The request did go out; it is the missing answer that keeps the colour from being saved.
    EXPECT_EQ(Sent("user/setInfo"), 1);
    EXPECT_EQ(Value("LeaderCharacterBg"), "");
    replies["user/setInfo"] = R"({"status":"1"})";
    // The same colour is sent again because the first attempt stored nothing, which brings the
    // count to 2.
    ASSERT_TRUE(PressTop("Color_2"));
    Run(0.2f);
    EXPECT_EQ(Value("LeaderCharacterBg"), "3CB3FF");
    EXPECT_TRUE(TopAs<csPopupSelectLeader>()->mColorChecks[2]->activeSelf());
    // The colour already stored sends nothing.
    ASSERT_TRUE(PressTop("Color_2"));
    Run(0.2f);
    // Still 2: the third press found its colour already saved.
    EXPECT_EQ(Sent("user/setInfo"), 2);

    // The stored leader is empty: choosing the default hero still sends.
    ASSERT_TRUE(PressTop("List/Row_0/Cell_0"));
    Run(0.2f);
    EXPECT_EQ(Sent("user/setInfo"), 3);
    const std::string chosen = leader->GetHeroKeyList()[0];
    EXPECT_EQ(Value("LeaderCharacter"), chosen);
    auto* town = csHouseController::GetInstance();
    // The town behind the popup is redrawn as well, with the new hero and the colour saved earlier
    // in this test.
    EXPECT_EQ(town->mLeaderCharacterImage->sprite, Icon(chosen));
    EXPECT_EQ(town->mLeaderCharacterBgImage->color, profile::ColorOf("3CB3FF"));
}

// Separates two effects: a pick changes the saved language at once, while the texts already on
// screen change on confirming. The dungeon popup opened underneath serves as the witness, since
// its title shows whether a redraw took place.
TEST_F(RankTest, TheLanguagePopupStoresAPickAtOnceAndRedrawsTheTextsOnConfirm) {
    SetValue("CURRENT_PLAYER_LANGUAGE", "fr");
    Popups()->ShowPopup_DnSEnter();
    Popups()->ShowPopup_Language();
    auto* language = TopAs<csPopup_Language>();
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->mSelectIndex, 1);
    // Opening the popup selects the saved language but must not write a value of its own.
    EXPECT_EQ(Value("CURRENT_PLAYER_LANGUAGE"), "fr");
    EXPECT_FALSE(Top()->find("Language_en/Closed_Cover")->activeSelf());
    // The cover marks the language in use, here French, and the others stay uncovered.
    EXPECT_TRUE(Top()->find("Language_fr/Closed_Cover")->activeSelf());

    ASSERT_TRUE(PressTop("Language_ko"));
    EXPECT_EQ(Value("CURRENT_PLAYER_LANGUAGE"), "ko");
    EXPECT_EQ(language->mSelectIndex, 0);
    ASSERT_TRUE(PressTop("Button_Ok"));
    // Confirming removes just the language popup, so the title read next belongs to the dungeon
    // popup beneath it.
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_DnSEnter"});
    EXPECT_EQ(TopText("Title"), "던전");
    // A direct lookup returns Korean too, so the text source itself was switched and not only the
    // labels.
    EXPECT_EQ(LO::String("Dungeon_Crack"), "균열 던전");

    // Closing without confirming keeps the pick but redraws nothing.
    Popups()->ShowPopup_Language();
    ASSERT_TRUE(PressTop("Language_en"));
    ASSERT_TRUE(PressTop("Button_Close"));
    EXPECT_EQ(Value("CURRENT_PLAYER_LANGUAGE"), "en");
    // The saved value is now "en", yet the title is still the Korean one from the last confirmed
    // pick.
    EXPECT_EQ(TopText("Title"), "던전");
}

} // namespace
