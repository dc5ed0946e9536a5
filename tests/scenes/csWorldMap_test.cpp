/*
 * Drives the stage selection, the battle's stage change and its map list in opened scenes,
 * pressing buttons by object path and reading back toasts, the popup stack and stored values.
 * State mostly reaches the screens through stored values, so flags are set before the screen that
 * reads them opens. Done hands the chosen key to the opener, and the change itself needs engine
 * time, so tests run the engine between press and check. Two counts run side by side: MapNumber
 * counts maps from 1, row indexes and MapState keys from 0.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "scenes/csHouseController.h"
#include "scenes/csMapButtonController.h"
#include "scenes/csPopup_BattleFieldInfo.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

constexpr const char* kPopup = "Canvas_Popup/Popups/Popup_BattleFieldInfo";

std::string In(const std::string& path) {
    return std::string(kPopup) + "/" + path;
}
// Cells count from 0 within the map type on show, so cell 0 is 1-1 on grassland and 8-1 on Heaven.
std::string StageCell(int index) {
    return In("Stages/Content/Stage_" + std::to_string(index));
}

// Tests the selection on its own: the callback only records keys, so no stage or scene changes
// when Done is pressed.
class WorldMapTest : public world_test::SceneTest {
protected:
    /// The stage selection opened in the town, its chosen keys noted.
    csPopup_BattleFieldInfo* OpenSelection() {
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        Open("SceneHouse");
        // Removes whatever the town put up on opening, so the selection is alone on the stack and
        // a later empty stack means that it closed.
        Popups()->ClearPopup();
        auto* popup =
            Popups()->ShowPopup_BattleFieldInfo([this](const std::string& key) { chosen.push_back(key); });
        // Gives null if the popup shown is of another type.
        return dynamic_cast<csPopup_BattleFieldInfo*>(popup);
    }
    void Clear(const std::string& stageKey) { SetValue("Normal_Stage_Clear_" + stageKey, "Y"); }

    // Keys in the order they were handed over. The list grows over several openings in one test,
    // so a loop has to clear it before each round.
    std::vector<std::string> chosen;
};

TEST_F(WorldMapTest, OpeningShowsTheCurrentStagesMapTypeOnTheNormalTabWithNothingSelected) {
    auto* popup = OpenSelection();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetGradeType(), csPopup_BattleFieldInfo::SelectGradeType_Normal);
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Grass);
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    EXPECT_EQ(Text(In("MapName")), "Grassland");
    EXPECT_FALSE(Shown(In("Button_Left")));
    EXPECT_TRUE(Shown(In("Button_Right")));
    EXPECT_TRUE(Shown(In("MapTypes/Type_0/ImageCheck")));
    EXPECT_EQ(Text(StageCell(0) + "/Caption"), "1-1");
    EXPECT_TRUE(Shown(StageCell(0) + "/Here"));
    EXPECT_FALSE(Shown(StageCell(1) + "/Here"));
    // Index -1 means no stage is selected, so there is no row to take rewards from and all seven
    // cells stay hidden.
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Shown(In("Rewards/Reward_" + std::to_string(i)))) << i;

    // A current stage on another map type opens that type.
    csStageManager::SetCurrentStage("Map_08_01");
    // The selection is opened again so that its map type comes from the new current stage.
    popup = OpenSelection();
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Heaven);
    EXPECT_FALSE(Shown(In("Button_Right")));
}

// A stage is open when the stage before it has its clear flag, and the chain crosses fields:
// Map_01_05 opens 2-1.
TEST_F(WorldMapTest, WhichStagesAreOpenFollowsTheClearFlags) {
    struct Case {
        std::set<std::string> cleared;
        int mapType;
        int cell;
        // The lock picture and the hand-over are separate answers. With Map_01_02 cleared but
        // Map_01_01 not, cell 1 shows no lock, yet Done still refuses it because the stage before
        // it is not cleared.
        bool locked;
        bool handed; // Done hands the key over
    };
    const std::vector<Case> cases = {
        {{}, 0, 0, false, true},                         // no prerequisite
        {{}, 0, 1, true, false},                         // 1-1 not cleared
        {{"Map_01_01"}, 0, 1, false, true},              // opened by the first clear
        {{"Map_01_01", "Map_01_02"}, 1, 0, true, false}, // 2-1 waits for the last of field 1
        {{"Map_01_02"}, 0, 1, false, false},             // cleared itself, yet its prerequisite is not
        {{"Map_01_05"}, 1, 0, false, true},              // the chain goes on into field 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.mapType << " cell " << c.cell);
        // All four flags are written in every round, since the rounds share the stored values and
        // a Y left by an earlier row would open stages in a later one.
        for (const char* key : {"Map_01_01", "Map_01_02", "Map_01_05", "Map_02_01"})
            SetValue(std::string("Normal_Stage_Clear_") + key, c.cleared.count(key) ? "Y" : "");
        chosen.clear();
        auto* popup = OpenSelection();
        // The selection opens on grassland, type 0, so this many steps to the right reach the
        // wanted type.
        for (int t = 0; t < c.mapType; ++t)
            popup->ButtonAction_Right();
        EXPECT_EQ(Shown(StageCell(c.cell) + "/Lock"), c.locked);
        ASSERT_TRUE(Press(StageCell(c.cell)));
        // A locked cell can be selected like an open one; the refusal comes only with Done.
        EXPECT_EQ(popup->GetSelectedIndex(), c.cell);
        // Copied before Done is pressed, because Done closes the popup that the row is read
        // through.
        const std::string key = *popup->GetMapInfo(c.cell)->Find("Key");
        ASSERT_TRUE(Press(In("Button_Done")));
        // The stack is checked after a frame has passed. The key itself has been handed over by
        // the time Press returns, which the next test relies on.
        Frame();
        EXPECT_TRUE(Stack().empty());
        EXPECT_EQ(chosen, c.handed ? std::vector<std::string>{key} : std::vector<std::string>{});
        EXPECT_EQ(Toast(), c.handed ? "" : "Clear the stage before this one first.");
    }
}

// Joins the writing and the reading side: GetNextStage_ToClear stores the flag as well as
// returning a key, and the selection opened afterwards unlocks cell 1 from that flag alone.
TEST_F(WorldMapTest, AStageClearOpensTheNextStage) {
    // The stage clear's own step: the flag of the cleared stage, and the next key.
    EXPECT_EQ(csStageManager::GetNextStage_ToClear("Map_01_01"), "Map_01_02");
    EXPECT_EQ(Value("Normal_Stage_Clear_Map_01_01"), "Y");
    OpenSelection();
    EXPECT_TRUE(Shown(StageCell(0) + "/Clear"));
    EXPECT_FALSE(Shown(StageCell(1) + "/Lock"));
    ASSERT_TRUE(Press(StageCell(1)));
    ASSERT_TRUE(Press(In("Button_Done")));
    EXPECT_EQ(chosen, std::vector<std::string>{"Map_01_02"});
}

// With the index still at -1, Done neither calls back nor shows the toast that a locked stage
// gets.
TEST_F(WorldMapTest, DoneWithNothingSelectedOnlyCloses) {
    OpenSelection();
    ASSERT_TRUE(Press(In("Button_Done")));
    Frame();
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(Toast(), "");
}

TEST_F(WorldMapTest, GradeTabsAndArrowsResetTheSelectionAndRedraw) {
    auto* popup = OpenSelection();
    popup->ButtonAction_Right();
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Desert);
    EXPECT_EQ(Text(In("MapName")), "Desert");
    popup->SetSelectedIndex(0);
    // A change of grade also goes back to the first map type: Desert with cell 0 selected becomes
    // Hard grassland with index -1.
    ASSERT_TRUE(Press(In("Grades/Tab_1")));
    EXPECT_EQ(popup->GetGradeType(), csPopup_BattleFieldInfo::SelectGradeType_Hard);
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Grass);
    EXPECT_EQ(popup->GetSelectedIndex(), -1);
    EXPECT_EQ(popup->CurrentCount(), 3u); // the Hard grassland stages
    EXPECT_EQ(Find(In("Grades/Tab_1"))->getComponent<eng::Image>()->sprite, "Ui_Button_List_Popup_able");
    EXPECT_EQ(Find(In("Grades/Tab_0"))->getComponent<eng::Image>()->sprite, "Ui_Button_Popup_Google");

    ASSERT_TRUE(Press(In("Grades/Tab_0")));
    popup->SetSelectedIndex(1);
    popup->ButtonActionTab(0); // the chosen tab again: nothing changes
    EXPECT_EQ(popup->GetSelectedIndex(), 1);
    // The selection is dropped only when the type really changes, so index 1 survives this press.
    popup->ButtonAction_Left(); // no type further left: only a redraw
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Grass);
    EXPECT_EQ(popup->GetSelectedIndex(), 1);
    // Ten presses are more than the steps from field 1 to field 8, so this shows that the type
    // stops at the last one instead of running past it or starting over.
    for (int t = 0; t < 10; ++t)
        popup->ButtonAction_Right();
    EXPECT_EQ(popup->GetMapType(), csPopup_BattleFieldInfo::SelectMapType_Heaven);
    EXPECT_EQ(Text(StageCell(0) + "/Caption"), "8-1");
    EXPECT_FALSE(Shown(In("Button_Right")));
    EXPECT_TRUE(Shown(In("Button_Left")));
}

// Each reward cell belongs to a fixed column and is hidden, not filled by the next reward, when
// its column has nothing. The gem column holds "NULL", so cell 1 stays hidden while the badges
// still appear in cell 2.
TEST_F(WorldMapTest, TheSelectedStagesRewardsShowEachPresentColumnAndTheClearMark) {
    auto* popup = OpenSelection();
    popup->SetSelectedIndex(0); // 1-1: gold 500, gem "NULL", badges 10, a hero, an item, one ticket
    auto reward = [](int i) { return In("Rewards/Reward_" + std::to_string(i)); };
    EXPECT_TRUE(Shown(reward(0)));
    EXPECT_EQ(Text(reward(0) + "/Cash/Amount"), "500");
    EXPECT_EQ(Find(reward(0) + "/Cash/Large")->getComponent<eng::Image>()->sprite, "Ui_Icon_Shop_Gold");
    EXPECT_FALSE(Shown(reward(1)));
    EXPECT_EQ(Text(reward(2) + "/Cash/Amount"), "10");
    // Gold and badges share the Cash group but not its picture: gold uses Large, the badge uses
    // Small.
    EXPECT_EQ(Find(reward(2) + "/Cash/Small")->getComponent<eng::Image>()->sprite, "Ui_Icon_Badge");
    EXPECT_FALSE(Shown(reward(3)));
    EXPECT_TRUE(Shown(reward(4)));
    EXPECT_TRUE(Shown(reward(5)));
    EXPECT_TRUE(Shown(reward(6) + "/Ticket"));
    EXPECT_EQ(Text(reward(6) + "/Ticket/Count"), "x1");
    EXPECT_FALSE(Shown(reward(0) + "/ClearMark"));

    Clear("Map_01_01");
    // The popup has been open since before the flag was set. Selecting the same index again makes
    // it read the flags anew and redraw both the reward marks and the stage cell.
    popup->SetSelectedIndex(0);
    EXPECT_TRUE(Shown(reward(0) + "/ClearMark"));
    EXPECT_TRUE(Shown(reward(6) + "/ClearMark"));
    EXPECT_TRUE(Shown(StageCell(0) + "/Clear"));
    EXPECT_EQ(Find(StageCell(0))->getComponent<eng::Image>()->sprite, "window_board_4");
    EXPECT_EQ(Find(StageCell(1))->getComponent<eng::Image>()->sprite, "window_board_3");

    // Field 1 ends with Map_01_05, so its cells run from 0 to 4 and 5 is the first index without a
    // stage.
    popup->SetSelectedIndex(5); // beyond the list
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE(Shown(reward(i))) << i;
}

TEST_F(WorldMapTest, RewardCellsShowOneGroupByType) {
    auto* popup = OpenSelection();
    auto* cell = Find(In("Rewards/Reward_0"))->getComponent<csPopup_BattleFieldInfo_Reward>();
    struct Case {
        const char* type;
        // An amount for gems, chips and tickets, but a grade for boxes and heroes.
        const char* count;
        int group;
    };
    // One cell is reused for all the types, so each round also shows that the group lit by the
    // round before is switched off again.
    for (const Case& c : std::vector<Case>{{"Gem", "5", 0},
                                           {"ItemBox", "A", 1},
                                           {"Hero", "SS", 2},
                                           {"Memory_Chip", "3", 4},
                                           {"Ticket_GetRandomHero", "2", 5}}) {
        cell->ShowGetPopup(c.type, c.count, true, "Hero_30");
        for (int g = 0; g < 6; ++g)
            EXPECT_EQ(cell->mGroups[g]->activeSelf(), g == c.group) << c.type << " " << g;
    }
    cell->ShowGetPopup("Hero", "SS", false, "Hero_30");
    // The class is written as rich text, so the colour tag is part of the label's text and has to
    // match too.
    EXPECT_EQ(cell->mHeroClassLabel->text, "<Color=#FE27E8FF>SS</Color>");
    EXPECT_FALSE(cell->mClearMark->activeSelf());
    cell->ShowGetPopup("ItemBox", "D_B", false);
    // The grade "D_B" becomes DB in both sprite names, with 1 for the bottom of the box and 2 for
    // its top.
    EXPECT_EQ(cell->mBoxBottomImage->sprite, "box_DB_1");
    EXPECT_EQ(cell->mBoxTopImage->sprite, "box_DB_2");
    struct Box {
        const char* grade;
        const char* letters;
    };
    // The letters are often not the grade itself: C gives D, S gives A and SS gives S. Passing a
    // grade straight into a sprite name would therefore pick another box. Q, which has no mapping,
    // gives no letters.
    for (const Box& b : std::vector<Box>{
             {"C", "D"}, {"S", "A"}, {"D_E", "A"}, {"SS", "S"}, {"DDR", "R"}, {"Christmas", "X"}, {"Q", ""}})
        EXPECT_EQ(csPopup_BattleFieldInfo_Reward::BoxLetters(b.grade), b.letters) << b.grade;
    (void)popup;
}

// ---- The stage change ----

class StageChangeTest : public world_test::SceneTest {
protected:
    // Returns void because gtest's ASSERT macros can only leave a void function. A failure here
    // ends this helper but not the test that called it, which goes on to its own checks.
    void Choose(const std::string& opener, int cell) {
        ASSERT_TRUE(Press(opener));
        ASSERT_EQ(Stack().back(), "Popup_BattleFieldInfo");
        ASSERT_TRUE(Press(StageCell(cell)));
        ASSERT_TRUE(Press(In("Button_Done")));
    }
};

TEST_F(StageChangeTest, TheBattleChangesToTheChosenStageBehindTheCover) {
    // Opens stage 1-2; without this flag Done would refuse cell 1 and the battle would stay where
    // it is.
    SetValue("Normal_Stage_Clear_Map_01_01", "Y");
    Open("SceneBattle");
    engine.run(1.0f);
    auto* stage = csStageController::GetInstance();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->mCurrentMapKey, "Map_01_01");

    Choose("Canvas_UI/WorldMap/Button_BattleField", 1);
    Frame();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01"); // the cover fades in first
    engine.run(1.0f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_02");
    // The change keeps the stage that was left as well as the new one.
    EXPECT_EQ(Value("prev_player_play_stage"), "Map_01_01");

    // A locked pick changes nothing.
    ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_BattleField"));
    // The selection opens on field 1, so one step to the right puts 2-1 into cell 0. It is locked,
    // since only Map_01_01 is cleared and it waits for Map_01_05.
    Find(kPopup)->getComponent<csPopup_BattleFieldInfo>()->ButtonAction_Right();
    ASSERT_TRUE(Press(StageCell(0)));
    ASSERT_TRUE(Press(In("Button_Done")));
    // The same second in which the accepted pick went through, so a change that was merely delayed
    // would show up here.
    engine.run(1.0f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_02");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_02");
}

TEST_F(StageChangeTest, TheTownOpensTheBattleOnTheChosenStage) {
    SetValue("Normal_Stage_Clear_Map_01_01", "Y");
    Open("SceneHouse");
    engine.run(0.5f);
    Popups()->ClearPopup();
    Choose("Canvas_UI/Safe/Bottom/WorldMap/Button_BattleField", 1);
    engine.run(1.0f);
    ASSERT_EQ(engine.activeScene(), "SceneBattle");
    // An active scene does not yet tell which stage it plays, so the battle gets another half
    // second before its controller is read.
    engine.run(0.5f);
    EXPECT_EQ(csStageController::GetInstance()->mCurrentMapKey, "Map_01_02");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_02");
}

TEST_F(StageChangeTest, LeavingForTheTownNeedsAStageRowAndAFinishedTutorial) {
    Open("SceneBattle");
    engine.run(1.0f);
    // Only the stored current stage is changed, not the running battle, so the refusal below comes
    // from that value. Putting Map_01_01 back makes the same button work.
    csStageManager::SetCurrentStage("Tower");
    ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_Town"));
    EXPECT_EQ(Toast(), "You cannot move from here now.");
    engine.run(1.0f);
    EXPECT_EQ(engine.activeScene(), "SceneBattle");

    csStageManager::SetCurrentStage("Map_01_01");
    ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_Town"));
    engine.run(1.0f);
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
}

// ---- The battle's map list ----

class MapListTest : public world_test::SceneTest {
protected:
    // Values that the list reads on opening must be stored before this call, and the second run
    // here already counts on the cool-downs. Every call opens the scene afresh, so callers take
    // the new pointer instead of keeping an old one. Null means the scene has no such object.
    csMapButtonController* OpenList() {
        Open("SceneBattle");
        engine.run(1.0f);
        auto* object = Find("Canvas_UI/WorldMap/MapList");
        return object ? object->getComponent<csMapButtonController>() : nullptr;
    }
    // Gives the first active state in the order listed, so if two were active the earlier one
    // would be named; "none" means that no state is shown.
    static std::string StateOf(csMapButtonList* row) {
        for (const char* name : {"InBattle", "Waiting", "Ready", "Locked"})
            if (row->gameObject()->find(name)->activeSelf()) return name;
        return "none";
    }
};

TEST_F(MapListTest, RowsShowTheirMapsAfterTheTwoLeadingRows) {
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    std::vector<int> indexes;
    for (auto& row : list->mMapListButton)
        indexes.push_back(row->mIndex);
    // The two leading rows repeat the indexes 0 and 1, so a position in the list is not a map
    // index. Map n sits at position n + 2, and 2 + 12 makes the 14 rows.
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(list->MapListButtonCount(), 14);
}

TEST_F(MapListTest, EachRowShowsCurrentReadyWaitingOrLocked) {
    SetClock(1000);
    // Number_3 is counted from 1, so the row in battle is index 2.
    SetValue("MapNumber", "Number_3");
    // A Battle state on a map that is not the current one. Row 1 still comes out as Ready, because
    // MapNumber decides where the battle is.
    SetValue("MapState_1", "Battle");
    SetValue("MapClearState_4", "Y");
    SetValue("MapState_5", "Wait");
    SetValue("ServerMapWaitTime_5", "Time_950"); // 50 of 120 s gone
    SetValue("MapState_6", "Wait");              // no cool-down at all
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto row = [&](int index) { return list->mMapListButton[index + 2].get(); };
    struct Case {
        int index;
        const char* state;
    };
    for (const Case& c : std::vector<Case>{{0, "Ready"},
                                           {1, "Ready"},
                                           {2, "InBattle"},
                                           {3, "Locked"},
                                           {4, "Ready"},
                                           {5, "Waiting"},
                                           {6, "Ready"},
                                           {7, "Locked"},
                                           {10, "Ready"},
                                           {11, "Ready"}})
        EXPECT_EQ(StateOf(row(c.index)), c.state) << c.index;
    EXPECT_EQ(row(3)->mNameLabel->text, "Locked");
    EXPECT_FALSE(row(3)->mMapInfoObj->activeSelf());
    // Field names carry the number counted from 1, so index 2 reads 3. The gold mine and the tower
    // show a bare name.
    EXPECT_EQ(row(2)->mNameLabel->text, "3.Cave");
    EXPECT_EQ(row(10)->mNameLabel->text, "Gold Mine");
    EXPECT_EQ(row(11)->mNameLabel->text, "Tower");
    // Opening the list writes states back as well as drawing them: 10 and 11 had none stored and 6
    // held Wait, and all three are Ready afterwards.
    EXPECT_EQ(Value("MapState_10"), "Ready");
    EXPECT_EQ(Value("MapState_11"), "Ready");
    EXPECT_EQ(Value("MapState_6"), "Ready");
    // The list's first second has gone by already.
    EXPECT_EQ(row(5)->mTimeLabel->text, "01:09");
    engine.run(1.0f);
    EXPECT_EQ(row(5)->mTimeLabel->text, "01:08");
    list->gameObject()->setActive(true);
    ASSERT_TRUE(row(3)->mLockStateObj->getComponent<eng::Button>()->click());
    EXPECT_EQ(Toast(), "Clear the map before to open this one.");
}

// Both cases end in a full wait. Map 3 has no start and gets the clock's 5000; map 4 has a start
// 4000 s ahead of the clock, which is stored as zero. Each label shows 01:59, the full 120 s less
// the second that OpenList ran.
TEST_F(MapListTest, AWaitWithoutAStartCountsFromNowAndALaterStartCountsAsNone) {
    SetClock(5000);
    SetValue("MapState_3", "Wait");
    SetValue("MapState_4", "Wait");
    SetValue("ServerMapWaitTime_4", "Time_9000");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Value("ServerMapWaitTime_3"), "5000");
    // Position 5 is map index 3, behind the two leading rows.
    EXPECT_EQ(list->mMapListButton[5]->mTimeLabel->text, "01:59");
    EXPECT_EQ(Value("ServerMapWaitTime_4"), "Time_0");
    EXPECT_EQ(list->mMapListButton[6]->mTimeLabel->text, "01:59");
}

TEST_F(MapListTest, AFieldsFirstPressPlaysItsStoryAndTheNextMovesThere) {
    SetClock(2000);
    SetValue("MapNumber", "Number_3");
    // Marks the story of field 1 as seen, so that the later press on row 0 moves at once instead
    // of playing it.
    SetValue("StoryState_0", "Y");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    list->OnButtonReady(3);
    EXPECT_EQ(Value("StorySceneNumber"), "Number_4");
    EXPECT_EQ(Value("StoryState_3"), "Y");
    EXPECT_EQ(Value("MapMoveCount"), "Count_1");
    Frame();
    EXPECT_EQ(engine.activeScene(), "SceneStory");

    list = OpenList();
    // The first press stored StoryState_3, so the same call now takes the other path and moves.
    list->OnButtonReady(3);
    EXPECT_EQ(Value("MapNumber"), "Number_3"); // the move waits half a second behind the overlay
    EXPECT_TRUE(Shown("Canvas_UI/Moving"));
    engine.run(0.6f);
    // AgoMapNumber holds the index counted from 0, unlike MapNumber: leaving Number_3 stores
    // Number_2, which matches the MapState_2 key below.
    EXPECT_EQ(Value("AgoMapNumber"), "Number_2");
    EXPECT_EQ(Value("MapState_2"), "Wait");
    // The clock set above stands still while the engine runs, so the start is still 2000 after all
    // the seconds played.
    EXPECT_EQ(Value("ServerMapWaitTime_2"), "Time_2000");
    EXPECT_EQ(Value("MapState_3"), "Battle");
    EXPECT_EQ(Value("MapNumber"), "Number_4");
    EXPECT_EQ(Value("StageNumber"), "Number_1");
    // Counts from 1 like MapNumber, so 4 is row index 3, at position 5 of the list.
    EXPECT_EQ(list->GetCurrentMapIndex(), 4);
    EXPECT_EQ(StateOf(list->mMapListButton[5].get()), "InBattle");
    EXPECT_EQ(StateOf(list->mMapListButton[4].get()), "Waiting");
    // Field 1 has no cool-down: left, it is ready at once.
    list->OnButtonReady(0);
    engine.run(0.6f);
    EXPECT_EQ(Value("MapState_0"), "Battle");
    // Without this flag the press would play the story of field 3 and leave the battle scene
    // instead of moving.
    SetValue("StoryState_2", "Y");
    list->OnButtonReady(2);
    engine.run(0.6f);
    EXPECT_EQ(Value("MapState_0"), "Ready");
    EXPECT_EQ(Value("ServerMapWaitTime_0"), "Time_0");
    engine.run(2.5f);
    EXPECT_FALSE(Shown("Canvas_UI/Moving")); // the overlay's caption told the stage
}

TEST_F(MapListTest, MovesRefusedFromTheTowerAndTheSpecialMapsChangeNothing) {
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    struct Case {
        // Counted from 1, while the pressed index counts from 0. {11, 11} is therefore the gold
        // mine pressing the tower's row, not a map pressing itself, and it opens the tower's
        // popup.
        int current;
        int pressed;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{{12, 7, true},
                                           {20, 11, true},
                                           {11, 30, true},
                                           {7, 10, true},
                                           {10, 11, true},
                                           {30, 20, true},
                                           {11, 11, false}}) {
        SCOPED_TRACE(::testing::Message() << "on " << c.current << " pressing " << c.pressed);
        Popups()->ClearPopup();
        list->SetCurrentMapIndex(c.current);
        // Reset in each round so that a give-up stored by one case cannot be taken for the next
        // one's.
        SetValue("WaveGiveUpState", "");
        list->OnButtonReady(c.pressed);
        EXPECT_EQ(Toast() == "You cannot move from here now.", c.refused);
        EXPECT_EQ(Value("WaveGiveUpState"), "");
        if (!c.refused) {
            EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Tower"});
        }
        // The last case expects no refusal, so the toast of the case before it must be gone by
        // then.
        engine.run(2.1f);
    }
    // From the tower another field gives the tower up in its favour.
    list->SetCurrentMapIndex(12);
    // The field is not entered here. The press stores the give-up together with the wanted row
    // index, Map_1 for row 1, and sets the stage's timer to 120.
    list->OnButtonReady(1);
    EXPECT_EQ(Value("WaveGiveUpState"), "Y");
    EXPECT_EQ(Value("WaveGiveUpChangeMap"), "Map_1");
    EXPECT_EQ(csStageController::GetInstance()->mIngTimer, 120);

    list->SetCurrentMapIndex(1);
    list->OnButtonWait(3);
    EXPECT_EQ(Toast(), "This map is cooling down.");
}

TEST_F(MapListTest, SpecialRowsOpenTheirEntries) {
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    struct Case {
        int pressed;
        const char* screen;
    };
    // These indexes open an entry popup where a field would play its story or move. 30 is no row's
    // index, as the rows run from 0 to 11, yet the same handler answers to it.
    for (const Case& c : std::vector<Case>{{6, "Popup_DevilDomeEnter"},
                                           {7, "Popup_HeavenEnter"},
                                           {10, "Popup_GoldMineEnter"},
                                           {11, "Popup_Tower"},
                                           {30, "Popup_LuckyBoxEnter"}}) {
        Popups()->ClearPopup();
        list->OnButtonReady(c.pressed);
        EXPECT_EQ(Stack(), std::vector<std::string>{c.screen}) << c.pressed;
    }
    Popups()->ClearPopup();
    list->OnButtonReady(9); // a row without a map
    EXPECT_TRUE(Stack().empty());
}

TEST_F(MapListTest, TheTownButtonLeavesTheDomeOrHeavenForTheMapBeforeIt) {
    struct Case {
        int current;
        const char* ago;
        const char* mapNumber;
    };
    // The stored map before is an index from 0, so Number_3 leads back to MapNumber Number_4.
    // Number_10 is the gold mine's index and not a field, so that case falls back to the first
    // map.
    for (const Case& c : std::vector<Case>{{8, "Number_10", "Number_1"}, {7, "Number_3", "Number_4"}}) {
        SCOPED_TRACE(c.current);
        // Cleared in each round, so that Count_1 below is the count of this round's single move.
        SetValue("MapMoveCount", "");
        SetValue("AgoMapNumber", c.ago);
        auto* list = OpenList();
        ASSERT_NE(list, nullptr);
        list->SetCurrentMapIndex(c.current);
        // The current map counts from 1 and the state keys from 0, so map 8 keeps its state in
        // MapState_7.
        SetValue("MapState_" + std::to_string(c.current - 1), "Battle");
        list->ButtonActionHouseMove();
        EXPECT_EQ(Value("MapNumber"), c.mapNumber);
        EXPECT_EQ(Value("StageNumber"), "Number_1");
        EXPECT_EQ(Value("MapState_" + std::to_string(c.current - 1)), "Ready");
        EXPECT_EQ(Value("MapMoveCount"), "Count_1");
        EXPECT_TRUE(Shown("Canvas_UI/WorldMap/SceneMove"));
        engine.run(1.0f);
        EXPECT_EQ(engine.activeScene(), "SceneHouse");
    }
    // While the tutorial runs the guide hears of it and the player stays.
    SetValue("TutorialSate", "");
    auto* list = OpenList();
    list->ButtonActionHouseMove();
    engine.run(1.0f);
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

TEST_F(MapListTest, TheGoldMineEntryLeavesTheFieldToCoolDown) {
    SetClock(3000);
    SetValue("MapNumber", "Number_2");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Unlike a field move, this takes effect within the call: the values below are read without
    // running the engine. The map left was Number_2, so its index 1 starts to wait, and the gold
    // mine's index 10 becomes Number_11.
    list->GoldMineMapEnter("2");
    EXPECT_EQ(Value("AgoMapNumber"), "Number_1");
    EXPECT_EQ(Value("MapState_1"), "Wait");
    EXPECT_EQ(Value("ServerMapWaitTime_1"), "Time_3000");
    EXPECT_EQ(Value("MapState_10"), "Battle");
    EXPECT_EQ(Value("MapNumber"), "Number_11");
    EXPECT_EQ(Value("GoldMineLevel"), "Level_2");
    EXPECT_EQ(list->GetCurrentMapIndex(), 11);
    // From the gold mine the town is refused.
    list->ButtonActionHouseMove();
    EXPECT_EQ(Toast(), "You cannot move from here now.");
}

} // namespace

// The list keeps MapNumber and the MapState values while the stage chain keeps a stage key. Both
// must name the same field whichever side moves first, so the test goes from the list to the stage
// and then back.
TEST_F(MapListTest, TheListAndTheStageChainTellTheSameField) {
    // A field press plays that field: its furthest open stage, else its first.
    SetValue("StoryState_2", "Y");
    SetValue("StoryState_0", "Y");
    // With 3-1 cleared, 3-2 is the furthest open stage of field 3, so row 2 leads to Map_03_02.
    // Nothing is cleared in field 1, so row 0 leads to its first stage.
    SetValue("Normal_Stage_Clear_Map_03_01", "Y");
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto* stage = csStageController::GetInstance();
    ASSERT_EQ(stage->mCurrentMapKey, "Map_01_01");
    list->OnButtonReady(2);
    engine.run(0.6f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_03_02");
    EXPECT_EQ(Value("MapNumber"), "Number_3");
    list->OnButtonReady(0);
    engine.run(0.6f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");

    // The stage chain walking into another field moves the list along, without a cool-down,
    // and opens that field's row.
    stage->ChangeStage("Map_04_01");
    engine.run(1.0f);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_04_01");
    EXPECT_EQ(Value("MapNumber"), "Number_4");
    EXPECT_EQ(Value("MapState_3"), "Battle");
    EXPECT_EQ(Value("MapState_0"), "Ready");
    // This flag is what lets a row show Ready instead of Locked once the player has moved on.
    EXPECT_EQ(Value("MapClearState_3"), "Y");
    // A move within the field leaves the list alone.
    stage->ChangeStage("Map_04_02");
    engine.run(1.0f);
    EXPECT_EQ(Value("MapNumber"), "Number_4");
}

TEST_F(MapListTest, LeavingTheDomeOrHeavenSendsTheFieldsHeroesBackToTheBar) {
    SetValue("StoryState_0", "Y");
    battleplay::SlotHeroes({"Hero_01", "Hero_02"}, "1");
    struct Case {
        int current;
        bool byTown;
    };
    for (const Case& c : std::vector<Case>{{8, false}, {7, true}}) {
        SCOPED_TRACE(c.current);
        // Stored before the list opens, so that it starts on the dome or Heaven rather than on
        // field 1.
        SetValue("MapNumber", "Number_" + std::to_string(c.current));
        SetValue("MapState_" + std::to_string(c.current - 1), "Battle");
        auto* list = OpenList();
        ASSERT_NE(list, nullptr);
        auto* stage = csStageController::GetInstance();
        ASSERT_NE(battleplay::PlaceHero(engine, "Hero_01", -0.2f), nullptr);
        ASSERT_NE(battleplay::PlaceHero(engine, "Hero_02", 0.2f), nullptr);
        if (c.byTown)
            list->ButtonActionHouseMove();
        else
            list->OnButtonReady(0);
        // A single frame, far less than the half second a field move waits: the heroes have to
        // leave with the press, not with the map change.
        Frame();
        EXPECT_TRUE(stage->mHeroObj.empty());
        EXPECT_EQ(Value("MapState_" + std::to_string(c.current - 1)), "Ready");
        // Taking the objects off the field is only half of it; each hero's stored BattleState must
        // stop saying Battle too.
        for (const char* key : {"Hero_01", "Hero_02"})
            EXPECT_NE(csPlayerInfoManager::GetInstance()->GetHeroInfo(key, "BattleState"), "Battle") << key;
    }
}

TEST_F(MapListTest, TheRunningTowerAndGoldMineCountAsTheMapsTheyAre) {
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    auto* stage = csStageController::GetInstance();
    EXPECT_EQ(list->CurrentMapNumber(), 1);
    // Set on the stage without telling the list, which shows that the number is worked out from
    // the running stage and not only from the list's own index.
    stage->mIsWaveStage = true;
    EXPECT_EQ(list->CurrentMapNumber(), 12);
    // A field gives the tower up through the stage; the castle row is refused.
    list->OnButtonReady(3);
    EXPECT_EQ(Value("WaveGiveUpState"), "Y");
    EXPECT_EQ(Value("WaveGiveUpChangeMap"), "Map_3");
    EXPECT_EQ(stage->mIngTimer, csStageController::kTowerTime);
    list->OnButtonReady(11);
    EXPECT_EQ(Toast(), "You cannot move from here now.");
    // On top of the wave flag this turns 12 into 20.
    stage->mChristmasTree = true;
    EXPECT_EQ(list->CurrentMapNumber(), 20);
    stage->mIsWaveStage = false;
    // The tree flag is still set, yet the number becomes 11: with the wave flag off, the GoldMine
    // key decides.
    stage->mCurrentMapKey = "GoldMine_2";
    EXPECT_EQ(list->CurrentMapNumber(), 11);
    Popups()->ClearPopup();
    list->OnButtonReady(30);
    EXPECT_TRUE(Stack().empty());
}
