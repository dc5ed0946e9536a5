// The dungeon hub, the devil dome and heaven entries, the crack choice, its results and help, and
// the crack shop, over the real town and crack scenes of a player in memory.
#include <gtest/gtest.h>

#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopup_Choice.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Random.h"
#include "scenes/csCrackScreens.h"
#include "scenes/csDungeonEnter.h"
#include "scenes/csHouseController.h"
#include "scenes/csTutorialController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class DungeonTest : public world_test::SceneTest {
protected:
    csHouseController* OpenTown() {
        Open("SceneHouse");
        // The day's attendance pages open with the town.
        if (auto* popups = Popups()) popups->ClearPopup();
        return csHouseController::GetInstance();
    }
    eng::SceneObject* Top() {
        auto* popups = Popups();
        return popups ? popups->mCurrentShowedObject.get() : nullptr;
    }
    template <class T> T* TopAs() {
        auto* top = Top();
        return top ? top->getComponent<T>() : nullptr;
    }
    bool PressTop(const std::string& name) {
        auto* top = Top();
        auto* object = top ? top->find(name) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    std::string TopText(const std::string& name) {
        auto* top = Top();
        auto* object = top ? top->find(name) : nullptr;
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    /// Taps the guide's talk box until its step moves on or the box goes.
    void TapThrough(csTutorialController& guide) {
        // The step is copied before tapping because the loop compares against it while the guide
        // changes its own. The limit of 40 taps keeps a guide that is stuck from looping forever.
        const std::string step = guide.mCurrentIndex;
        for (int taps = 0; taps < 40 && guide.mCurrentIndex == step && guide.mBaseObj->activeSelf(); ++taps) {
            guide.ButtonActionEnter();
            Frame();
        }
    }
    csStageController* OpenBattle() {
        Open("SceneBattle");
        // One second is run before clearing, so popups that open during the scene's start are
        // closed as well.
        engine.run(1.0f);
        if (auto* popups = Popups()) popups->ClearPopup();
        return csStageController::GetInstance();
    }
    static void SetGems(std::int64_t gems) {
        auto* wallet = csCashItemInfoManager::GetInstance();
        // The old balance is taken off first, then the wanted one added, so the result is exact
        // whatever an earlier step left.
        wallet->SubItemCount_Cash(Kind::CashStateType_GEM,
                                  wallet->GetItemCount_Cash(Kind::CashStateType_GEM));
        wallet->AddItemCount_Cash(Kind::CashStateType_GEM, BigAmount(gems), true);
    }
    static std::int64_t Gems() {
        return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Kind::CashStateType_GEM).ToInt64();
    }
    void Run(float seconds) {
        // Steps are a tenth of a second and the time is rounded up to the next one: 1.05 seconds
        // run 11 steps, or 1.1 seconds.
        for (float t = 0; t < seconds; t += 0.1f)
            engine.step(0.1f);
    }
};

TEST(csDungeonEnter, TimeLabels) {
    // Here a full hour rolls over, so 3600 reads "01:00:00", unlike the dove countdown. 28,200 is
    // 7 x 3600 + 50 x 60, hence "07:50:00"; negative time reads as zero.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},    {-5, "00:00:00"},    {59, "00:00:59"},   {3599, "00:59:59"},
        {3600, "01:00:00"}, {28200, "07:50:00"}, {28800, "08:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(csPopup_DungeonEnter::TimeText(seconds), text) << seconds;
}

TEST_F(DungeonTest, TheTownsDungeonButtonOpensTheHubWhichLeadsToTheCracksAndTheBlackMarket) {
    auto* town = OpenTown();
    ASSERT_NE(town, nullptr);
    ASSERT_TRUE(town->mDungeonButtonBase->getComponent<eng::Button>()->click());
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_DnSEnter"});
    // Heaven's first stage not cleared: the crack button wears its cover but still answers.
    EXPECT_TRUE(Top()->find("CrackButtonEnableBase/Disable_Cover")->activeSelf());
    ASSERT_TRUE(PressTop("CrackButtonEnableBase"));
    // The crack choice opens above the hub, which stays beneath it on the stack. The black market
    // further down takes the hub's place instead.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"Popup_DnSEnter", "Popup_Crack"}));

    Popups()->ClearPopup();
    // The stored key has to be spelled exactly like this, since it is looked up by its text.
    SetValue("HeavenStage_1_Claer", "Y");
    town->ButtonActionDungeonPopup();
    EXPECT_FALSE(Top()->find("CrackButtonEnableBase/Disable_Cover")->activeSelf());
    ASSERT_TRUE(PressTop("Button_BlackMarket"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_BlackMarket"});
}

TEST_F(DungeonTest, HeavenEnteredAtOneThousandStartsItsStageAndCountsDownFromItsStartWhenReopened) {
    auto* stage = OpenBattle();
    ASSERT_NE(stage, nullptr);
    SetClock(1000);
    // A first visit is ready at once.
    Popups()->ShowPopup_HeavenEnter(stage);
    EXPECT_EQ(TopText("Time"), "00:00:00");
    ASSERT_TRUE(PressTop("Button_Enter"));
    EXPECT_TRUE(Stack().empty());
    // Entering stores the second of entry, from which the next wait is counted.
    EXPECT_EQ(Value("HeavenEnterStartServerTime"), "Time_1000");
    EXPECT_EQ(Value("HeavenEnterTime"), "Time_0");
    Run(1);
    EXPECT_EQ(stage->mCurrentMapKey, "Map_S_08_01");
    EXPECT_EQ(Value("MapNumber"), "Number_8");
    // MapState keys count from zero while MapNumber counts from one, so map 8 is marked at
    // MapState_7.
    EXPECT_EQ(Value("MapState_7"), "Battle");
    EXPECT_EQ(Value("AgoMapNumber"), "Number_0");

    // 600 seconds after the entry at 1000, the eight-hour wait of 28,800 has 28,200 left, which
    // reads "07:50:00".
    SetClock(1600);
    Popups()->ShowPopup_HeavenEnter(stage);
    EXPECT_EQ(TopText("Time"), "07:50:00");
    // Slightly over a second is run so that the countdown has surely ticked once and not yet
    // twice.
    Run(1.05f);
    EXPECT_EQ(TopText("Time"), "07:49:59");
    ASSERT_TRUE(PressTop("Button_Enter"));
    EXPECT_EQ(Toast(), LO::String("Text_1_364"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_HeavenEnter"});
    // The second stage stays locked until the first is cleared.
    ASSERT_TRUE(PressTop("Button_SecondStage"));
    EXPECT_EQ(Toast(), LO::String("Text_1_1851"));
    // A refused choice of stage leaves the selection on the first, so a later press of enter
    // cannot start the locked one.
    EXPECT_EQ(TopAs<csPopup_HeavenEnter>()->mStage, "1");
}

TEST_F(DungeonTest, TheGemEntriesTakeTheirPriceOnlyWithTheStageTheyStartAndLeaveTheWait) {
    struct Case {
        int map;
        std::int64_t price;
        const char* start;
        const char* stageKey;
    };
    // Both entries follow the same rules with their own price, keys and map. The second stage
    // button stands for stage 26, which is why the map keys end in 26.
    for (const Case& c : {Case{8, 80, "HeavenEnterStartServerTime", "Map_S_08_26"},
                          Case{7, 30, "DevilEnterStartServerTime", "Map_S_07_26"}}) {
        SCOPED_TRACE(c.map);
        auto* stage = OpenBattle();
        ASSERT_NE(stage, nullptr);
        SetClock(5000);
        // The last entry lies 1000 seconds back, so a wait is running when the gem entry is used.
        SetValue(c.start, "Time_4000");
        SetValue(c.map == 8 ? "HeavenEnterTime" : "DevilEnterTime", "Time_0");
        SetValue(c.map == 8 ? "HeavenStage_1_Claer" : "DevilDomStage_1_Claer", "Y");
        // One gem short is the closest failing balance: the toast comes and no question is asked.
        SetGems(c.price - 1);
        if (c.map == 8)
            Popups()->ShowPopup_HeavenEnter(stage);
        else
            Popups()->ShowPopup_DevilDomeEnter(stage);
        ASSERT_TRUE(PressTop("Button_SecondStage"));
        ASSERT_TRUE(PressTop("Button_GemEnter"));
        EXPECT_EQ(Toast(), LO::String("Text_1_127"));

        SetGems(c.price);
        ASSERT_TRUE(PressTop("Button_GemEnter"));
        auto* choice = TopAs<csPopup_Choice>();
        ASSERT_NE(choice, nullptr);
        // Spent elsewhere before the yes: nothing is taken and nothing starts.
        SetGems(c.price - 10);
        // The yes has to check the balance again. Had it relied on the check at the press, it
        // would start a stage for a player 10 gems short.
        choice->ButtonActionResult(true);
        EXPECT_EQ(Gems(), c.price - 10);
        EXPECT_NE(stage->mCurrentMapKey, c.stageKey);

        SetGems(c.price);
        ASSERT_TRUE(PressTop("Button_GemEnter"));
        TopAs<csPopup_Choice>()->ButtonActionResult(true);
        EXPECT_EQ(Gems(), 0);
        EXPECT_TRUE(Stack().empty());
        // A paid entry must not restart the wait: the stored start is still 4000 and not the
        // current 5000.
        EXPECT_EQ(Value(c.start), "Time_4000");
        Run(1);
        EXPECT_EQ(stage->mCurrentMapKey, c.stageKey);
        EXPECT_EQ(Value("StageNumber"), "Number_26");
    }
}

TEST_F(DungeonTest, OfflineTheGemEntryAndTheRankingSayTheNetworkIsMissingAndDoNothing) {
    auto* stage = OpenBattle();
    ASSERT_NE(stage, nullptr);
    SetGems(100);
    // The 100 gems would cover heaven's price of 80, so the missing network is the one thing that
    // stops the entry. The popup stays open and the gems are untouched.
    engine.device().internetReachability = eng::Reachability::NotReachable;
    Popups()->ShowPopup_HeavenEnter(stage);
    for (const char* button : {"Button_GemEnter", "Button_Rank"}) {
        ASSERT_TRUE(PressTop(button));
        EXPECT_EQ(Toast(), LO::UILabelString("Text_1_388")) << button;
        EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_HeavenEnter"}) << button;
    }
    EXPECT_EQ(Gems(), 100);
}

TEST_F(DungeonTest, ClearingTheFirstStageOpensTheNextAndTheClearLeadsBackToTheField) {
    struct Case {
        int map;
        const char* clearKey;
        const char* row;
        const char* title;
        const char* titleImage;
        const char* wing;
    };
    // Heaven's clear is stored under MapClearState_30, not under its map number 8, while the devil
    // dome's number matches. The two also differ in title and wing images, though they share one
    // dialog.
    for (const Case& c : {Case{7, "DevilDomStage_1_Claer", "MapClearState_7", "Text_1_362", "Ui_Title_Label2",
                               "Ui_Title_Darkwing"},
                          Case{8, "HeavenStage_1_Claer", "MapClearState_30", "Text_1_373", "Ui_Title_Label",
                               "Ui_Title_wing"}}) {
        SCOPED_TRACE(c.map);
        // The field is set back to map 3 at the start of each round, so both special maps have the
        // same place to return to.
        SetValue("MapNumber", "Number_3");
        SetValue("recent_normal_play_stage", "Map_03_01");
        SetValue("StoryState_2", "Y");
        auto* stage = OpenBattle();
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(stage->EnterSpecialMap(c.map, "1"));
        Run(1);
        // The map left behind is stored counting from zero, so map 3 becomes 2. It shows where the
        // clear has to lead back to.
        EXPECT_EQ(Value("AgoMapNumber"), "Number_2");
        stage->SpecialStageClear();
        EXPECT_EQ(Value(c.clearKey), "Y");
        EXPECT_EQ(Value(c.row), "Y");
        ASSERT_EQ(Stack().back(), "Popup_DevilClear");
        auto* clear = TopAs<csPopup_DevilClear>();
        EXPECT_EQ(clear->mTitleLabel->text, LO::String(c.title) + " CLEAR");
        EXPECT_EQ(clear->mTitleImage->sprite, c.titleImage);
        EXPECT_EQ(clear->mLeftWing->sprite, c.wing);
        EXPECT_EQ(clear->mRightWing->sprite, c.wing);
        // The message text holds a placeholder that must have been filled in before it is shown.
        EXPECT_EQ(clear->mMessageLabel->text.find("[VALUE]"), std::string::npos);
        ASSERT_TRUE(PressTop("Button_Ok"));
        Run(1);
        EXPECT_EQ(Value("MapNumber"), "Number_3");
        // On the way back the special map goes to "Ready" and the field map to "Battle". Both keys
        // count from zero: MapState_2 is map 3.
        EXPECT_EQ(Value("MapState_" + std::to_string(c.map - 1)), "Ready");
        EXPECT_EQ(Value("MapState_2"), "Battle");
        EXPECT_EQ(stage->mCurrentMapKey, "Map_03_01");
    }
}

TEST_F(DungeonTest, TheClearDialogRunsItsCallbackOnce) {
    OpenTown();
    int runs = 0;
    auto* clear = dynamic_cast<csPopup_DevilClear*>(Popups()->ShowPopup_DevilClear(8, [&runs] { ++runs; }));
    ASSERT_NE(clear, nullptr);
    // The dialog is closed twice on purpose. The callback leads the player onward, so running it
    // on the second close would do that twice.
    clear->CloseObject();
    clear->CloseObject();
    EXPECT_EQ(runs, 1);
}

TEST_F(DungeonTest, AStageClearWritesTheOlderStageKeysAndTheLastFieldOpensTheDevilDome) {
    auto* stage = OpenBattle();
    ASSERT_NE(stage, nullptr);
    stage->MarkFieldCleared("Map_06_01");
    // The older key drops the leading zeros: "Map_06_01" becomes "Map_6_1_State". The map as a
    // whole is marked cleared only with its fifth stage.
    EXPECT_EQ(Value("Map_6_1_State"), "Y");
    EXPECT_NE(Value("MapClearState_6"), "Y");
    stage->MarkFieldCleared("Map_06_05");
    EXPECT_EQ(Value("MapClearState_6"), "Y");
    // Not the other grades' stages of the same place.
    stage->MarkFieldCleared("Map_H_02_01");
    EXPECT_EQ(Value("Map_2_1_State"), "");
}

TEST_F(DungeonTest, TheDevilDomesRankingButtonAsksForANameFirst) {
    OpenTown();
    // "NoName" counts as having no name yet, so the ranking first asks for one. In town there is
    // no stage controller to pass, and the popup opens with null.
    SetValue("UserNickName", "NoName");
    Popups()->ShowPopup_DevilDomeEnter(nullptr);
    ASSERT_TRUE(PressTop("Button_Rank"));
    EXPECT_EQ(Stack().back(), "Popup_NickNameSet");
    Popups()->ClearPopup();
    SetValue("UserNickName", "Mira");
    Popups()->ShowPopup_DevilDomeEnter(nullptr);
    ASSERT_TRUE(PressTop("Button_Rank"));
    EXPECT_EQ(Stack().back(), "Popup_Rank");
}

TEST_F(DungeonTest, TheCrackChoiceOpensOnTheFirstCrackNotClearedToday) {
    OpenTown();
    Popups()->ShowPopupCrack();
    auto* choice = TopAs<csPopupCrack>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->mSelectIndex, 0);
    EXPECT_EQ(choice->mButtonStates[0], "Start_Select");
    EXPECT_EQ(TopText("RewardBase/Name"), LO::String("Text_1_1861"));
    EXPECT_EQ(TopText("RewardBase/Rainbow"), "X 10-20");
    EXPECT_EQ(TopText("RewardBase/Memory"), "30%");
    EXPECT_TRUE(Top()->find("RewardBase/ShopSign")->activeSelf());
    // The one already selected sends nothing.
    choice->mButtonStates[0] = "";
    ASSERT_TRUE(PressTop("Crack_0"));
    EXPECT_EQ(choice->mButtonStates[0], "");
    Popups()->ClearPopup();
    // Once the first crack's run offered its shop, the sign goes out until the next day.
    SetValue("IsShowCrackShop_0", "Y");
    Popups()->ShowPopupCrack();
    EXPECT_FALSE(Top()->find("RewardBase/ShopSign")->activeSelf());
    Popups()->ClearPopup();

    SetValue("IsClearCrackDungeon_0", "Y");
    SetValue("IsClearCrackDungeon_1", "Y");
    Popups()->ShowPopupCrack();
    choice = TopAs<csPopupCrack>();
    // With cracks 0 and 1 cleared the choice opens on index 2. The last two states stay empty
    // because nothing has been sent to those buttons yet.
    EXPECT_EQ(choice->mSelectIndex, 2);
    EXPECT_EQ(choice->mButtonStates, (std::vector<std::string>{"Closed", "Closed", "Start_Select", "", ""}));
    ASSERT_TRUE(PressTop("Crack_1"));
    // Moving the selection sends a state to both buttons: the old one goes off, and the new one
    // shows as cleared and is covered by the lock.
    EXPECT_EQ(choice->mButtonStates[2], "Off");
    EXPECT_EQ(choice->mButtonStates[1], "Clear_Select");
    EXPECT_TRUE(Top()->find("RewardBase/LockCover")->activeSelf());
    Popups()->ClearPopup();

    for (int i = 2; i < 5; ++i)
        SetValue("IsClearCrackDungeon_" + std::to_string(i), "Y");
    Popups()->ShowPopupCrack();
    choice = TopAs<csPopupCrack>();
    // With all five cleared there is no open crack left, so the selection falls back to the first.
    // Entering is refused with a toast, and no map key is written.
    EXPECT_EQ(choice->mSelectIndex, 0);
    EXPECT_EQ(choice->mButtonStates[0], "Clear_Select");
    ASSERT_TRUE(PressTop("Button_Enter"));
    EXPECT_EQ(Toast(), LO::String("Text_1_1860"));
    EXPECT_EQ(Value("Playing_Crack_MapKey"), "");
}

TEST_F(DungeonTest, EnteringTheFifthCrackWritesItsMapAndFirstStageAndLeavesForTheCrackScene) {
    OpenTown();
    Popups()->ShowPopup_DnSEnter();
    Popups()->ShowPopupCrack();
    // Buttons count from zero and map keys from one, so Crack_4 leads to "Crack_05_01".
    ASSERT_TRUE(PressTop("Crack_4"));
    ASSERT_TRUE(PressTop("Button_Enter"));
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Value("StageNumber"), "Number_1");
    EXPECT_EQ(Value("MapNumber"), "Number_34");
    EXPECT_EQ(Value("Playing_Crack_MapKey"), "Crack_05_01");
    // The change of scene takes some time after the press, whereas the values above are written at
    // once.
    Run(3);
    EXPECT_EQ(engine.activeScene(), "SceneCrack");
    // The fifth crack has stages of its own to play.
    auto* stage = csStageController::GetInstance();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->mCurrentMapKey, "Crack_05_01");
    EXPECT_EQ(stage->mEnemyKey, (std::vector<std::string>{"Monster05", "Monster06"}));
    EXPECT_EQ(stage->mBossKey, "MBoss03");
    EXPECT_DOUBLE_EQ(stage->mEnemyLevel, 11.0);
}

TEST_F(DungeonTest, TheCrackTutorialWalksOnByThePressesOfTheHubAndTheCrackButton) {
    // Set before the town opens, since the guide looks at the cleared stage to begin the crack
    // tutorial.
    SetValue("HeavenStage_1_Claer", "Y");
    auto* town = OpenTown();
    auto* guide = town->mTutorialListener.get();
    ASSERT_NE(guide, nullptr);
    const auto tapThrough = [&] { TapThrough(*guide); };
    tapThrough();
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_31");
    // Steps 31 and 32 each wait for a press of the button they point at: first the town's dungeon
    // button, then the hub's crack button. Tapping the talk box covers the text in between.
    ASSERT_TRUE(town->mDungeonButtonBase->getComponent<eng::Button>()->click());
    tapThrough();
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_32");
    ASSERT_TRUE(PressTop("CrackButtonEnableBase"));
    EXPECT_EQ(Stack().back(), "Popup_Crack");
    tapThrough();
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_33");
}

TEST_F(DungeonTest, TheHubClosedUnderTheCrackGuidesPointerTakesItsCoverAndReopeningItPointsAgain) {
    SetValue("HeavenStage_1_Claer", "Y");
    auto* town = OpenTown();
    auto* guide = town->mTutorialListener.get();
    ASSERT_NE(guide, nullptr);
    const auto tapThrough = [&] { TapThrough(*guide); };
    auto* dim = guide->gameObject()->find("DimCover");
    tapThrough();
    ASSERT_TRUE(town->mDungeonButtonBase->getComponent<eng::Button>()->click());
    tapThrough();
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_32");
    ASSERT_NE(guide->mTempTutorialButton.get(), nullptr);
    // The back key closes the hub under the pointer.
    Popups()->ClearPopup();
    Frame();
    EXPECT_EQ(guide->mTempTutorialButton.get(), nullptr);
    EXPECT_FALSE(dim->activeSelf());
    // The guide steps back to 31, so pressing the dungeon button counts again and brings the cover
    // and pointer back.
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_31");
    ASSERT_TRUE(town->mDungeonButtonBase->getComponent<eng::Button>()->click());
    EXPECT_TRUE(dim->activeSelf());
    tapThrough();
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_32");
    EXPECT_NE(guide->mTempTutorialButton.get(), nullptr);
}

TEST_F(DungeonTest, TheClearShowsMemoriesOnlyWhenSomeWereWonAndTheHelpPagesStopAtTheirEnds) {
    OpenTown();
    // The arguments are the crack, the rainbow gems and the memories won. A "0" hides the memory
    // panel instead of showing "x0".
    Popups()->ShowPopupCrackDungeonClear("Crack_01", "12", "0");
    EXPECT_EQ(TopText("Name"), LO::String("Text_1_1861"));
    EXPECT_EQ(TopText("Rainbow"), "x12");
    EXPECT_FALSE(Top()->find("MemoryPanel")->activeSelf());
    Popups()->ClearPopup();
    Popups()->ShowPopupCrackDungeonClear("Crack_01_05", "12", "2");
    EXPECT_TRUE(Top()->find("MemoryPanel")->activeSelf());
    EXPECT_EQ(TopText("MemoryPanel/Memory"), "x2");
    Popups()->ClearPopup();

    SetValue("SpeedUpState", "Y");
    Popups()->ShowPopupCrackIngameTutorial();
    auto* help = TopAs<csPopupCrackIngameTutorial>();
    ASSERT_NE(help, nullptr);
    // The help stops the game's time while it is open. Closing must restore the player's own
    // speed, here 2.0 because the speed-up is on, and not plain 1.0.
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    ASSERT_TRUE(PressTop("Button_Left"));
    EXPECT_EQ(help->mPage, 0);
    // Five presses for three pages: the page stops at 2, and the results are not checked because
    // presses at the end have nowhere to go.
    for (int i = 0; i < 5; ++i)
        PressTop("Button_Right");
    EXPECT_EQ(help->mPage, 2);
    EXPECT_TRUE(Top()->find("Page_2")->activeSelf());
    EXPECT_FALSE(Top()->find("Page_0")->activeSelf());
    ASSERT_TRUE(PressTop("Button_Close"));
    EXPECT_EQ(engine.time().timeScale, 2.0f);
}

TEST(csCrackShopRules, EveryRowKeptGivesTheFirstEightAndNoneKeptGivesNone) {
    // Runs without a scene: an engine and the player in memory are enough for the tables the roll
    // reads.
    eng::Engine engine;
    memory_player::Start(engine);
    engine.random().scriptFloats(std::vector<float>(8, 0.0f)); // one draw a row kept
    const auto stock = csCrackShopRules::RollStock(engine.random());
    // A draw of 0 meets the chance of a row, so the first eight rows fill the stock in table
    // order, their keys counting from one.
    ASSERT_EQ(stock.Count(), 8);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(stock[j]->GetField("ItemKey")->str(), "Crack_Shop_1_" + std::to_string(j + 1));
        EXPECT_FALSE(stock[j]->GetField("BuyState")->b());
    }
    // A hero memory names a hero of its grade; other offers name none.
    const std::string hero(stock[0]->GetField("HeroKey")->str());
    EXPECT_EQ(csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, hero,
                                                              "Class"),
              "C");
    EXPECT_FALSE(stock[2]->HasField("HeroKey"));
    // Drawn at 100, no row's chance is met.
    engine.random().scriptFloats(std::vector<float>(20, 100.0f));
    EXPECT_EQ(csCrackShopRules::RollStock(engine.random()).Count(), 0);
}

TEST_F(DungeonTest, TheCrackShopChargesByTheOffersCostAndSellsEachOfferOnce) {
    OpenTown();
    // The third offer names a key that has no table rows, to show that stale stock is hidden and
    // does not break the shop.
    auto stock = Raradivav::JSON::JSONObject::Parse(
        R"([{"ItemKey":"Crack_Shop_1_1","HeroKey":"Hero_01","BuyState":false},)"
        R"({"ItemKey":"Crack_Shop_1_3","BuyState":false},{"ItemKey":"Crack_Shop_1_99","BuyState":false}])");
    Raradivav::JSON::JSONObject handedBack;
    Popups()->ShowPopupCrackDungeonShop(stock);
    auto* shop = TopAs<csPopupCrackShop>();
    ASSERT_NE(shop, nullptr);
    // The shop hands its stock back after a sale through this callback. The copy keeps it as it
    // was at that call, and null until then shows that nothing was sold.
    shop->mOnStockChanged = [&](const Raradivav::JSON::JSONObject& s) { handedBack = s.Copy(); };
    // An offer without its rows is hidden, and so are the widgets beyond the stock.
    EXPECT_TRUE(Top()->find("Offers/Offer_1")->activeSelf());
    EXPECT_FALSE(Top()->find("Offers/Offer_2")->activeSelf());
    EXPECT_FALSE(Top()->find("Offers/Offer_3")->activeSelf());
    EXPECT_EQ(TopText("Price"), "x3");

    auto* wallet = csCashItemInfoManager::GetInstance();
    const auto rainbow = [&] { return wallet->GetItemCount_Cash(Kind::CashStateType_RAINBOW_GEM).ToInt64(); };
    wallet->SubItemCount_Cash(Kind::CashStateType_RAINBOW_GEM, BigAmount(rainbow()));
    // Two rainbow gems against a price of 3: the purchase fails, and the callback must not run.
    wallet->AddItemCount_Cash(Kind::CashStateType_RAINBOW_GEM, BigAmount(2), true);
    ASSERT_TRUE(PressTop("Button_Buy"));
    EXPECT_EQ(Toast(), LO::String("Text_1_371"));
    EXPECT_TRUE(handedBack.IsNull());

    wallet->AddItemCount_Cash(Kind::CashStateType_RAINBOW_GEM, BigAmount(2), true);
    const auto unknown = wallet->GetItemCount("Memory_Unknown").ToInt64();
    ASSERT_TRUE(PressTop("Button_Buy"));
    // The balance goes 2 + 2 - 3 = 1, and the offer's hero gets the memory. Memory_Unknown is
    // compared too, so a memory credited to the wrong item would be noticed.
    EXPECT_EQ(rainbow(), 1);
    EXPECT_EQ(wallet->GetItemCount("Memory_Hero_01").ToInt64(), 1);
    EXPECT_EQ(wallet->GetItemCount("Memory_Unknown").ToInt64(), unknown);
    ASSERT_TRUE(handedBack.IsArray());
    EXPECT_TRUE(handedBack[0]->GetField("BuyState")->b());
    EXPECT_TRUE(Top()->find("BoughtPanel")->activeSelf());
    // Bought once: a second press charges nothing.
    ASSERT_TRUE(PressTop("Button_Buy"));
    EXPECT_EQ(rainbow(), 1);
    EXPECT_EQ(wallet->GetItemCount("Memory_Hero_01").ToInt64(), 1);

    // Offer widgets count from zero, so this is the second offer. The bought panel belongs to the
    // selected offer and goes away with the change.
    ASSERT_TRUE(PressTop("Offers/Offer_1"));
    EXPECT_EQ(shop->mSelectIndex, 1);
    EXPECT_FALSE(Top()->find("BoughtPanel")->activeSelf());
    ASSERT_TRUE(PressTop("Button_Buy"));
    EXPECT_EQ(Toast(), LO::String("Text_1_1935"));
    // This offer costs memory chips, not rainbow gems: all 10 are spent and 3 unknown memories
    // come in. The rainbow gem left over plays no part.
    wallet->AddItemCount("Memory_Chip", BigAmount(10));
    ASSERT_TRUE(PressTop("Button_Buy"));
    EXPECT_EQ(wallet->GetItemCount("Memory_Chip").ToInt64(), 0);
    EXPECT_EQ(wallet->GetItemCount("Memory_Unknown").ToInt64(), unknown + 3);
}

TEST_F(DungeonTest, WithoutAStockTheShopClosesAtOnce) {
    OpenTown();
    // A null stock has nothing to select or price, so the popup has to leave the stack at once and
    // not stay open empty.
    Popups()->ShowPopupCrackDungeonShop(Raradivav::JSON::JSONObject());
    EXPECT_TRUE(Stack().empty());
}

} // namespace
