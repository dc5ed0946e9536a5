/*
 * Launches the game through its intro and walks into the town, battle and crack scenes, checking
 * that the objects built there are found by name and work together. OpenTown prepares the saved
 * player, opens the intro and starts the game; the tests then call controllers or press buttons
 * and let engine time run before they look at the result. Several checks span a scene change,
 * since managers such as the chat client and the event listener have to be there on the other side
 * of it.
 */
#include <gtest/gtest.h>

#include "battle/flow/csCrackSceneController.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/PlatformPlugin.h"
#include "scenes/csHouseController.h"
#include "scenes/csPopupCrackDungeonCover.h"
#include "social/csUi_MainChatView.h"
#include "social/csZavikSimpleChatManager.h"
#include "state/platform/csAndroidEventListener.h"
#include "state/platform/csAndroidPlugInManager.h"
#include "state/platform/csInAppItemController.h"
#include "state/platform/csNativePluginManager.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/stores/csItemInfoManager.h"
#include "tests/scenes/LaunchTestSupport.h"

using namespace launch_test;

namespace {

// Null means either that no object has this name or that the object lacks the component, so one
// check against null covers both.
template <class T> T* On(eng::Engine& engine, const char* object) {
    auto* found = engine.find(object);
    return found ? found->getComponent<T>() : nullptr;
}

class TownTest : public LaunchTest {
protected:
    /// A returning player's launch up to the town.
    csHouseController* OpenTown() {
        // The saved data must be held before the intro opens, and Start needs the open intro. The
        // result is null when the town was not reached, which is why callers check it first.
        ServerHolds(R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y"})");
        OpenIntro();
        Start();
        return csHouseController::GetInstance();
    }
    // Picks the links out of the device's call log in the order they were opened and keeps
    // repeats, so comparing with a list of one link also proves that it was opened once.
    std::vector<std::string> OpenedLinks() const {
        std::vector<std::string> links;
        for (const auto& call : engine->device().calls())
            if (call.name == "openURL") links.push_back(call.argument);
        return links;
    }
};

} // namespace

TEST_F(TownTest, TheRewardListShowsItsRowsInTheGamesOwnScene) {
    auto* intro = OpenIntro();
    // The first row has no DESC and the second has one, so both shapes of a reward row are built.
    auto* list = intro->mPopupController->ShowPopup_Get_Reward_List(
        {{{"TYPE", "Gem"}, {"COUNT", "30"}}, {{"TYPE", "Item"}, {"COUNT", "1"}, {"DESC", "Item_Type_02"}}});
    ASSERT_NE(list, nullptr);
    Run(0.5f);
    auto* rows = list->mRewardsParents.get();
    ASSERT_EQ(rows->childCount(), 2);
    // A Gem row turns its type into the sprite icon_gem, while the Item row is checked by its type
    // and description as text.
    EXPECT_EQ(rows->child(0)->find("Icon")->getComponent<eng::Image>()->sprite, "icon_gem");
    EXPECT_EQ(rows->child(0)->find("Count")->getComponent<eng::Label>()->text, "30");
    EXPECT_EQ(rows->child(1)->find("Type")->getComponent<eng::Label>()->text, "Item");
    EXPECT_EQ(rows->child(1)->find("Desc")->getComponent<eng::Label>()->text, "Item_Type_02");
}

TEST_F(TownTest, TheTownAndTheBattleCarryTheChatPanelOverOneChatClient) {
    ASSERT_NE(OpenTown(), nullptr);
    auto* town = On<csUi_MainChatView>(*engine, "Canvas_UI/Safe/ChatView");
    ASSERT_NE(town, nullptr);
    // Looked up after the panel, which is what creates the client, and held across the scene load
    // so that the same client can be told from a new one.
    eng::Ref<csZavikSimpleChatManager> chat(csZavikSimpleChatManager::Existing());
    ASSERT_NE(chat.get(), nullptr) << "the panel makes the chat client";
    chat->AddSystemMessage("hello");
    EXPECT_EQ(town->mSmallChat_Text->getComponent<eng::Label>()->text, "<color=#FF932A>hello</color>: ");
    engine->load("SceneBattle");
    Run(0.5f);
    auto* battle = On<csUi_MainChatView>(*engine, "Canvas_UI/ChatView");
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(csZavikSimpleChatManager::Existing(), chat.get()) << "the client is kept across the load";
    // The message was added before this panel existed, so it can have come from the kept client
    // alone and not from a live update.
    EXPECT_EQ(battle->mSmallChat_Text->getComponent<eng::Label>()->text, "<color=#FF932A>hello</color>: ");
}

TEST_F(TownTest, TheTownHasEveryKeptManagerAndTheReviewOpensTheStorePage) {
    auto* house = OpenTown();
    ASSERT_NE(house, nullptr);
    EXPECT_NE(On<csZavikInAppManager>(*engine, "ZavikInAppManager"), nullptr);
    EXPECT_NE(On<csAndroidPlugInManager>(*engine, "AndroidPlugInManager"), nullptr);
    EXPECT_NE(On<csNativePluginManager>(*engine, "NativePluginManager"), nullptr);
    EXPECT_NE(On<csAndroidEventListener>(*engine, "AndroidEventListener"), nullptr);
    EXPECT_NE(On<csInAppItemController>(*engine, "InAppItemController"), nullptr);
    EXPECT_NE(On<csItemInfoManager>(*engine, "ItemInfoManage"), nullptr);
    EXPECT_EQ(Value("ConvertItemManaging"), "Y");
    // The town starts the game clock from the server clock at once.
    auto* clock = On<csTimerCheckedUtill>(*engine, "TimerCheckedUtill");
    ASSERT_NE(clock, nullptr);
    EXPECT_TRUE(clock->mUpdate);
    // The clock is checked against a window of ten seconds, because engine time passes between the
    // launch and this line.
    EXPECT_GE(clock->mServerTime, 1735000000); // the server clock has run on since the launch synced it
    EXPECT_LT(clock->mServerTime, 1735000010);
    EXPECT_EQ(Value("ShopFreeBoxStartTime"), "Time_0");

    auto* review = house->mPopupController->ShowPopup_Comment();
    ASSERT_NE(review, nullptr);
    // One press has two effects that are checked below: the store page is opened and the answer is
    // stored.
    review->ButtonActionYes();
    EXPECT_EQ(OpenedLinks(), std::vector<std::string>{csPopup_Comment::kStorePageUrl});
    EXPECT_EQ(Value("ReviewPopupState"), "Success");
}

TEST_F(TownTest, QuittingReleasesTheInAppManagerBeforeTheGameEnds) {
    auto* house = OpenTown();
    ASSERT_NE(house, nullptr);
    ASSERT_NE(On<csZavikInAppManager>(*engine, "ZavikInAppManager"), nullptr);
    // The day's attendance pages go first; the back key asks to quit only with none open.
    house->mPopupController->ClearPopup();
    engine->input().queueBack();
    // A queued key is handled in a later frame, so time has to run before the stack is read.
    Run(0.2f);
    auto* popups = house->mPopupController.get();
    ASSERT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Choice"});
    // The real button is clicked instead of calling its handler, so the link from button to
    // quitting is covered as well.
    popups->mCurrentShowedObject->find("Button_Yes")->getComponent<eng::Button>()->click();
    Run(1);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_EQ(On<csZavikInAppManager>(*engine, "ZavikInAppManager"), nullptr);
}

TEST_F(TownTest, TheDeviceLanguageAnswerStartsTheIntroAgain) {
    ASSERT_NE(OpenTown(), nullptr);
    // The message is addressed by object name, so the listener's object must keep exactly this
    // name. The last check finds it again after the restart, where the next message would look for
    // it.
    engine->platform().plugin().sendMessage("AndroidEventListener", "LanguageCode", "ko");
    EXPECT_TRUE(RunUntilScene("SceneIntro", 1));
    EXPECT_NE(On<csAndroidEventListener>(*engine, "AndroidEventListener"), nullptr);
}

TEST_F(TownTest, TheCrackSceneRunsItsStageFromItsCoverWithoutTheNormalSpawn) {
    auto* house = OpenTown();
    ASSERT_NE(house, nullptr);
    house->MoveSceneCrack();
    ASSERT_TRUE(RunUntilScene("SceneCrack"));
    Run(0.5f);
    auto* crack = csCrackSceneController::GetInstance();
    ASSERT_NE(crack, nullptr);
    // The crack scene runs under its own controller, so stage code used here cannot count on a
    // csMainGameController instance.
    EXPECT_EQ(csMainGameController::GetInstance(), nullptr);
    auto* stage = csStageController::GetInstance();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->mCurrentMapKey, "Crack_01_01");
    auto* cover = dynamic_cast<csPopupCrackDungeonCover*>(crack->mCrackCoverController.get());
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsShowing());
    EXPECT_EQ(crack->mCrackSealer->mHp, 200);
    // While the cover shows, neither the normal spawn nor the countdown may be scheduled;
    // otherwise the stage would run unseen behind it.
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_FALSE(stage->isInvoking("CrackDungeonTimeRefresh"));
    // The cover runs, then the first stage: the countdown and one enemy a second.
    Run(csPopupCrackDungeonCover::kCoverSeconds + 2.0f);
    EXPECT_FALSE(cover->IsShowing());
    EXPECT_TRUE(stage->isInvoking("CrackDungeonTimeRefresh"));
    // The normal spawn is still off after the cover has gone, so the monsters counted next come
    // from the crack stage's own spawning.
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_GE(csMonsterFactoryController::GetInstance()->GetMonsterCount(), 1);
    // The first crack run shows the help, which holds the battle still until it is closed.
    auto* help = crack->mPopupController->mCurrentShowedObject.get();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->name(), "Popup_Crack_Ingame_Tuto");
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // Closing the help must bring the time scale back from 0 to 1, or the battle would stay
    // frozen.
    help->getComponent<csPopupBase>()->ButtonActionEscape();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    // The exit asks first; yes goes back to the town behind the cover.
    crack->MoveScene();
    ASSERT_NE(crack->mPopupController->mCurrentShowedObject.get(), nullptr);
    // Called directly in place of pressing yes in the question that MoveScene has just opened.
    crack->MoveHouseScene();
    EXPECT_TRUE(RunUntilScene("SceneHouse"));
}
