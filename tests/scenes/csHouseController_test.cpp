/*
 * Loads the town scene over player data held in memory and checks what start-up repairs and shows,
 * where the buttons and listener tags lead, and how labels and marks follow the stores. Values
 * that start-up reads must be set before OpenTown, while values read on a press can be changed
 * with the town open. OpenTown loads the scene anew each time, so a town pointer taken earlier
 * belongs to a scene that is gone. Player data and once-per-run state outlive such a reload within
 * one test, and several tests depend on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csMainGameController.h"
#include "battle/hud/csUIBlackCoverController.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/screen/csCamera.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/Widgets.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "social/csNewPlayerRewardController.h"
#include "social/csPopup_Mail.h"
#include "social/csPopup_QuestBook.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Wallet = links::CashWallet;

/// The town as the game builds it, over player data in memory.
class HouseTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        SetValue("TutorialSate", "Y");
        csSceneBuilders::Register(engine);
        // The scene holds a single object, which is enough for a move to SceneCrack to load and
        // for activeScene to report it.
        engine.registerScene("SceneCrack", [](eng::Engine& e) { e.createObject("CrackRoot"); });
    }

    void Frame() { engine.step(1.0f / 60); }

    // The frame after the load lets the scene's start-up run, so callers see its finished state.
    // It is short enough that the opening cover is still up when this returns.
    csHouseController* OpenTown() {
        engine.load("SceneHouse");
        Frame();
        return csHouseController::GetInstance();
    }
    // Names run from the bottom popup to the top one, so comparing the whole list checks order as
    // well as presence.
    std::vector<std::string> Popups() { return csPopupController::CurrentStackNames(); }
    void CloseAll(csHouseController* town) { town->mPopupController->ClearPopup(); }
    eng::SceneObject* Cover() { return engine.find("Canvas_Cover/BlackCover"); }
    // A missing toast or label reads as an empty text, so a comparison fails plainly instead of
    // crashing.
    std::string Toast(csHouseController* town) {
        auto* toast = town->mPopupController->mToastMessage.get();
        return toast && toast->mMessageLabel ? toast->mMessageLabel->text : "";
    }

    eng::Engine engine;
};

TEST_F(HouseTest, StartUpPlaysTheMusicFixesTheCountsOpensTheDayPagesAndUncovers) {
    // Three of the four heroes have State House, so the stored count of 5 set below must be
    // corrected to 3. Hero_30 is the one in a slot: its BattleState is reset from Battle to
    // Refresh, and it supplies the leader picture.
    csPlayerSecure::GetInstance()->SetJsonObject(
        "HeroInfo",
        Raradivav::JSON::JSONObject::Parse(
            R"([{"Key":"Hero_01","State":"House"},{"Key":"Hero_02","State":"House"},)"
            R"({"Key":"Hero_30","State":"Slot","BattleState":"Battle"},{"Key":"Hero_36","State":"House"}])"));
    SetValue("Check_1_1_6", "Y");
    SetValue("HouseHeroCount", "Count_5");
    SetValue("LeaderCharacterBg", "5c050c");
    SetValue("Popup_Attendance_NotShowToday", "Y");
    SetValue("GAME_EVENT_XMAS", "Y");
    auto* town = OpenTown();
    ASSERT_NE(town, nullptr);

    EXPECT_EQ(engine.audio().played().front(), "Main");
    EXPECT_EQ(engine.prefs().getString("BGM_AudioOption"), "Y");
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and leaves the rest of the value open.
    EXPECT_EQ(Value("ShopFreeBoxStartTime").rfind("Time_", 0), 0u);
    EXPECT_EQ(town->mHouseCount, 3);
    EXPECT_EQ(Value("HouseHeroCount"), "Count_3");
    EXPECT_EQ(csPlayerInfoManager::GetInstance()->GetHeroInfo("Hero_30", "BattleState"), "Refresh");
    EXPECT_TRUE(town->mDungeonLockObj->activeSelf());
    EXPECT_TRUE(town->mOneDayButtonBase->activeSelf());
    // The new attendance page, the plain one hidden for today, then the Christmas page on top.
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Popup_Attendance_New", "Popup_Event_Pixie"}));
    EXPECT_EQ(town->mLeaderCharacterImage->sprite, "User_Icon_Hero_30");
    EXPECT_EQ(town->mLeaderCharacterBgImage->color,
              (eng::Color{0x5c / 255.0f, 0x05 / 255.0f, 0x0c / 255.0f, 1}));

    // The scene opens covered; the cover fades out and goes.
    ASSERT_NE(Cover(), nullptr);
    EXPECT_TRUE(Cover()->activeSelf());
    // Half a second is long enough for the opening fade to finish and switch the cover off.
    engine.run(0.5f);
    EXPECT_FALSE(Cover()->activeSelf());

    // The second load of the run repeats the checks but not the event pages.
    engine.load("SceneHouse");
    Frame();
    EXPECT_TRUE(Popups().empty());
}

TEST_F(HouseTest, TheCrackTutorialRunsOnceInPlaceOfTheEventPages) {
    SetValue("HeavenStage_1_Claer", "Y");
    OpenTown();
    EXPECT_EQ(Value("CrackTutorialSate"), "Y");
    EXPECT_TRUE(Popups().empty());
    EXPECT_NE(engine.find("Canvas_Tutorial/TutorialBase/Popup_Tuto_Npc"), nullptr);
    // The second load shows the pages the first one held back. Running the tutorial therefore does
    // not use up the one showing that event pages get in a run.
    OpenTown();
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Popup_Attendance_New", "Popup_Attendance"}));
}

TEST_F(HouseTest, LeaderBackgroundTakesOnlyTheSixCodesAsWritten) {
    // Matching is by exact letters: 3CB3FF gives its own blue, yet 3cb3ff falls back to the CECABC
    // colour, just as an unknown or empty code does. Case is not normalised either way, since
    // 5c050c is accepted in lower case by the start-up test.
    const std::pair<std::string, eng::Color> cases[] = {
        {"3CB3FF", {0x3C / 255.0f, 0xB3 / 255.0f, 1, 1}},
        {"3cb3ff", {0xCE / 255.0f, 0xCA / 255.0f, 0xBC / 255.0f, 1}},
        {"ABCDEF", {0xCE / 255.0f, 0xCA / 255.0f, 0xBC / 255.0f, 1}},
        {"", {0xCE / 255.0f, 0xCA / 255.0f, 0xBC / 255.0f, 1}},
    };
    auto* town = OpenTown();
    for (const auto& [code, colour] : cases) {
        SetValue("LeaderCharacterBg", code);
        // Refreshing directly lets one open town serve all the cases without a reload.
        town->RefreshLeaderCharacterImage();
        EXPECT_EQ(town->mLeaderCharacterBgImage->color, colour) << code;
    }
}

TEST_F(HouseTest, CurrencyLabelsFollowTheWallet) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Gems are set before the town opens and so test the first fill of the label. The amounts
    // added further down arrive while it is open, so those labels have to follow the change.
    wallet->SetItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(1234567));
    auto* town = OpenTown();
    const int capacity = csGameInfoController::GetInstance()->mMaxGoldBagValue;
    // The gold texts below spell out 1,000 as the limit, so a changed capacity stops the test here
    // with a clear cause.
    ASSERT_EQ(capacity, 1000);
    EXPECT_EQ(town->mGemLabel->text, "1,234,567");
    EXPECT_EQ(town->mHonorLabel->text, "0");
    // An empty rainbow gem balance leaves its label blank, whereas honor shows a 0.
    EXPECT_EQ(town->mRainbowGemLabel->text, "");

    wallet->AddItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount(999), true);
    EXPECT_EQ(town->mGoldLabel->text, "<Color=#FEEBBDFF>999</Color> <Color=#BBAE8BB8>/ 1,000</Color>");
    // The colour turns on reaching the limit, not on passing it: 999 is still pale, and one more
    // coin makes 1,000 of 1,000 and gives the warning colour.
    wallet->AddItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount(1), true);
    EXPECT_EQ(town->mGoldLabel->text, "<Color=#FF4F16FF>1,000</Color> <Color=#BBAE8BB8>/ 1,000</Color>");
    wallet->AddItemCount_Cash(Wallet::CashStateType_RAINBOW_GEM, BigAmount(12000), true);
    EXPECT_EQ(town->mRainbowGemLabel->text, "12,000");
    wallet->AddItemCount_Cash(Wallet::CashStateType_BADGE, BigAmount(5), true);
    EXPECT_EQ(town->mHonorLabel->text, "5");
}

TEST_F(HouseTest, BattleButtonMovesBehindTheCoverAndTheDirectMovesGoAtOnce) {
    auto* town = OpenTown();
    // The opening cover is waited out first, so a cover seen after the click can only come from
    // the button.
    engine.run(0.5f);
    ASSERT_FALSE(Cover()->activeSelf());

    auto* battle = engine.find("Canvas_UI/Safe/Bottom/Button_Battle");
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(battle->getComponent<eng::Button>()->click());
    Frame();
    EXPECT_TRUE(Cover()->activeSelf());
    // The old scene stays active while the cover closes; the change comes within the 0.4 seconds
    // run next.
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
    engine.run(0.4f);
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
    EXPECT_NE(csMainGameController::GetInstance(), nullptr);

    // Pressed before the opening fade-out has begun: the move still goes.
    town = OpenTown();
    town->callMethod("MoveSceneCrack");
    Frame();
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
    engine.run(0.4f);
    EXPECT_EQ(engine.activeScene(), "SceneCrack");

    // Without the cover: at the end of the same frame.
    town = OpenTown();
    town->callMethod("MovePlayScene");
    Frame();
    EXPECT_EQ(engine.activeScene(), "SceneBattle");

    town = OpenTown();
    town->Listener("ButtonActionGoldYes");
    EXPECT_EQ(Value("ShowItemDevelopState"), "Y");
    Frame();
    // The town reloads into itself, so the scene name alone could not show that anything happened.
    // A different instance does. The old pointer is only compared here, not followed.
    EXPECT_NE(csHouseController::GetInstance(), town);
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
}

TEST_F(HouseTest, ButtonsOpenTheirScreensOnTheTownsPopupManager) {
    // With both attendance pages hidden for today the stack starts empty, so what each case finds
    // was opened by its own button.
    SetValue("Popup_Attendance_New_NotShowToday", "Y");
    SetValue("Popup_Attendance_NotShowToday", "Y");
    auto* town = OpenTown();
    ASSERT_TRUE(Popups().empty());
    struct Case {
        const char* method;
        std::vector<std::string> stack;
    };
    const Case cases[] = {
        {"ButtonActionShowArbeit", {"Popup_VillageWork"}},
        {"ButtonActionHousePopup", {"Popup_HeroBook_New"}},
        {"ButtonActionGoldPlus", {"Popup_ItemDevelop"}},
        {"ButtonActionShowShop", {"Popup_Shop"}},
        {"ButtonActionBlackMarket", {"Popup_BlackMarket"}},
        {"ButtonActionHouseInventory", {"Popup_Inventory_New"}},
        {"ButtonActionDungeonPopup", {"Popup_DnSEnter"}},
        {"ButtonActionMailBox", {"Popup_Mail"}},
        {"ButtonActionShowQuestPopup", {"Popup_QuestBook"}},
        {"ButtonActionShowOptionPopup", {"Popup_Menu"}},
        {"ButtonActionEventPopup", {"Popup_Attendance_New", "Popup_Attendance"}},
        {"ButtonAction_Event_20191120", {"Popup_Event_1120"}},
        {"ButtonActionAddBox", {}},
        {"ButtonActionOpenEvent", {}},
    };
    // Methods are called by name, as the scene's buttons do, and the stack is cleared after each
    // case so that the next starts from nothing. An empty expected stack means the press must open
    // no popup.
    for (const auto& c : cases) {
        town->callMethod(c.method);
        EXPECT_EQ(Popups(), c.stack) << c.method;
        CloseAll(town);
    }
    // Clearing the popups leaves the toast's text in place, which is why it can still be read
    // after the loop.
    EXPECT_EQ(Toast(town), "This event is not open now.");

    // Set with the town already open, so these are read at the press and not at load. They turn
    // earlier results round: the chest storage now opens, and with both package keys at Y the
    // 20191120 button opens nothing.
    SetValue("GetIncentiveState_12", "Y");
    SetValue("IsBuyNewYearEventPass", "Y");
    SetValue("GAME_EVENT_NEWYEAR_DELAY", "Y");
    SetValue("vozuvored_package_limitedhero_20191120_key", "Y");
    SetValue("vozuvored_package_normalhero_20191120_key", "Y");
    for (const auto& c : std::vector<Case>{{"ButtonActionAddBox", {"Popup_AddBoxSlot"}},
                                           {"ButtonActionOpenEvent_NewYear", {"Popup_Event_Newyear"}},
                                           {"ButtonAction_Event_20191120", {}}}) {
        town->callMethod(c.method);
        EXPECT_EQ(Popups(), c.stack) << c.method;
        CloseAll(town);
    }
}

TEST_F(HouseTest, TheMailButtonOpensTheMailboxWhoseClaimTheMailMarkFollows) {
    SetValue("Popup_Attendance_New_NotShowToday", "Y");
    SetValue("Popup_Attendance_NotShowToday", "Y");
    // The mail exists before the town loads, so the mark must be lit from the start.
    csMailController::CreateLocalMail("Gift", "For you", "Gem", "", "7");
    auto* town = OpenTown();
    ASSERT_TRUE(town->mMailNotiMarkObj->activeSelf());
    // A path that finds nothing gives false, so the surrounding ASSERT reports a wrong path as
    // well as a refused click.
    auto press = [this](const std::string& path) {
        auto* object = engine.find(path);
        return object && object->getComponent<eng::Button>()->click();
    };
    ASSERT_TRUE(press("Canvas_UI/Safe/Right/Button_Mail"));
    Frame();
    auto* mailbox = town->mPopupController->mCurrentShowedObject.get();
    ASSERT_NE(mailbox->getComponent<csPopup_Mail>(), nullptr);
    // Claiming takes two clicks: the row's button opens the letter, and the claim button sits
    // inside that view. The claim then puts the mail's 7 gems in the wallet.
    ASSERT_TRUE(mailbox->find("List/Mail_C1/Button_Read")->getComponent<eng::Button>()->click());
    ASSERT_TRUE(mailbox->find("ReadPopup/Button_Claim")->getComponent<eng::Button>()->click());
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM),
              BigAmount(7));
    // The second escape goes through the same mailbox pointer, so the first must leave the popup
    // alive. After both it is off the stack.
    mailbox->getComponent<csPopup_Mail>()->ButtonActionEscape();
    mailbox->getComponent<csPopup_Mail>()->ButtonActionEscape();
    Frame();
    EXPECT_TRUE(Popups().empty());
    EXPECT_FALSE(town->mMailNotiMarkObj->activeSelf());

    ASSERT_TRUE(press("Canvas_UI/Safe/Right/Button_Quest"));
    Frame();
    EXPECT_NE(town->mPopupController->mCurrentShowedObject->getComponent<csPopup_QuestBook>(), nullptr);
}

TEST_F(HouseTest, ShareOfferOpensUntilItIsDone) {
    auto* town = OpenTown();
    // The attendance pages are not hidden in this test, so they are cleared before the stack is
    // compared.
    CloseAll(town);
    town->callMethod("ButtonAction_Share_SNS");
    EXPECT_EQ(Popups(), std::vector<std::string>{"Popup_Event_Sharing"});
    CloseAll(town);
    SetValue("SHARE_SNS_STATE", "DONE");
    town->callMethod("ButtonAction_Share_SNS");
    EXPECT_TRUE(Popups().empty());
}

TEST_F(HouseTest, TagsTakeTheirValuesAndIgnoreTheRest) {
    auto* town = OpenTown();
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->SetItemCount("AddArbeitCountChargeCount", BigAmount(0));
    // A charge count of 0 must stay at 0 and not go negative, while VexoAddState is still set.
    // With a count of 2, the same tag takes one and leaves 1.
    town->Listener("VexoAddArbeitCount_NoHave");
    EXPECT_EQ(Value("VexoAddState"), "ArbeitCount");
    EXPECT_EQ(wallet->GetItemCount("AddArbeitCountChargeCount"), BigAmount(0));
    wallet->SetItemCount("AddArbeitCountChargeCount", BigAmount(2));
    town->Listener("VexoAddArbeitCount_NoHave");
    EXPECT_EQ(wallet->GetItemCount("AddArbeitCountChargeCount"), BigAmount(1));

    town->Listener("VexoAddHonorYes_NoHave");
    EXPECT_EQ(Value("VexoAddState"), "Honor");

    ASSERT_FALSE(town->mUnderBlackCover->activeSelf());
    // The calls that must be ignored come first: a different RESULT, no info at all and an unknown
    // tag. The Gem call switches the cover on, and run earlier it would hide a wrong reaction to
    // the others.
    const csInfoMap other{{"RESULT", "Honor"}};
    town->Listener("ButtonActionListener", &other);
    town->Listener("ButtonActionListener");
    town->Listener("MoveMent");
    EXPECT_FALSE(town->mUnderBlackCover->activeSelf());
    const csInfoMap gem{{"RESULT", "Gem"}};
    town->Listener("ButtonActionListener", &gem);
    EXPECT_TRUE(town->mUnderBlackCover->activeSelf());
}

TEST_F(HouseTest, TheTownCameraIsFittedToTheScreen) {
    // The screen size is set before the load because the camera is fitted as the town opens.
    engine.device().screenWidth = 2048;
    engine.device().screenHeight = 1536;
    OpenTown();
    auto* camera = eng::Camera::main(engine);
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->orthographicSize, csCamera::FittedSize(engine));
    // The line above only shows that the camera uses FittedSize. This fixed number for a 4:3
    // screen also catches a change in the formula itself.
    EXPECT_NEAR(camera->orthographicSize, 1.3333334f, 1e-6f);
}

} // namespace

namespace {

TEST_F(HouseTest, TheBuffClockRunsInTheTownOnceItHasHeroes) {
    auto* town = OpenTown();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(csBuffVideoManager::GetExisting(), nullptr); // no town heroes, no buff clock
    csPlayerInfoManager::GetInstance()->AddHeroInHouse("Hero_30");
    // A hero added to the store does not start the clock in the running town; the scene is loaded
    // again so that start-up counts one hero and creates it.
    town = OpenTown();
    ASSERT_EQ(town->mHouseCount, 1);
    auto* buffs = csBuffVideoManager::GetExisting();
    ASSERT_NE(buffs, nullptr);
    EXPECT_TRUE(buffs->isInvoking("CustomUpdater_1Sec"));
    // The link must hand out the same object, or code reaching the buffs through it would see
    // other state.
    EXPECT_EQ(links::VideoBuffs::Get(), buffs);
}

} // namespace

TEST_F(HouseTest, TheSecondGiftBoardShownOnTheTownsPopupsMailsTheDaysGiftAndCloses) {
    SetValue("Popup_Attendance_New_NotShowToday", "Y");
    SetValue("Popup_Attendance_NotShowToday", "Y");
    // Two gifts are already taken and today's is not. Showing the board should therefore move the
    // count from 2 to 3 and the state from N to Y.
    SetValue("NewPlayerGetCount", "Count_2");
    SetValue("NewPlayerGetState", "N");
    SetValue("UserNickName", "Tester");
    auto* town = OpenTown();
    ASSERT_TRUE(Popups().empty());
    // Having no mail container counts as having no mail, so the size can be compared either way.
    // The list is returned by value, so a record found in it has to be read within the same
    // expression.
    const auto mails = [] {
        return csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{});
    };
    // No control of the town opens it: whatever shows it hands it the manager.
    EXPECT_EQ(engine.find("Canvas_UI/Safe/Right/Button_NewPlayerReward"), nullptr);
    // Reports whether the board could be created. The manager is passed to ShowPopup, and the test
    // later checks that the board kept that same one.
    auto show = [town] {
        auto* popups = town->mPopupController.get();
        auto* board =
            popups->CreatePopup<csNewPlayerRewardController>(csNewPlayerRewardController::kTemplateName);
        if (board) board->ShowPopup(popups);
        return board != nullptr;
    };
    auto close = [town] {
        auto* board = town->mPopupController->mCurrentShowedObject.get();
        return board && board->find("Button_Close")->getComponent<eng::Button>()->click();
    };
    // Adds up the visible stamps over the seven gifts, each true counting as 1; with no board
    // showing the result is 0.
    auto stamps = [town] {
        auto* board = town->mPopupController->mCurrentShowedObject.get();
        int shown = 0;
        for (int i = 0; board && i < 7; ++i)
            shown += board->find("Gifts/Gift_" + std::to_string(i) + "/Stamp")->activeSelf();
        return shown;
    };

    ASSERT_TRUE(show());
    Frame();
    ASSERT_EQ(Popups(), std::vector<std::string>{"Popup_NewPlayerReward"});
    auto* board = town->mPopupController->mCurrentShowedObject.get();
    EXPECT_EQ(board->getComponent<csNewPlayerRewardController>()->GetPopupController(),
              town->mPopupController.get());
    ASSERT_EQ(mails().size(), 1u);
    EXPECT_EQ(*mails()[0].Find("item"), "Item");
    EXPECT_EQ(mails()[0].Find("itemdesc")->rfind("Item_Type_", 0), 0u);
    // The mail, count and state are all written on showing, before any close, so the gift does not
    // depend on how the player leaves the board. Only the stamps lag behind, at 2 against a count
    // of 3.
    EXPECT_EQ(Value("NewPlayerGetCount"), "Count_3");
    EXPECT_EQ(Value("NewPlayerGetState"), "Y");
    EXPECT_EQ(stamps(), 2);

    // The first close lands today's stamp; the board closes once its landing has ended.
    ASSERT_TRUE(close());
    EXPECT_EQ(stamps(), 3);
    // This click is accepted but must not close the board, because the stamp is still landing. The
    // click's result cannot tell, so the stack is checked a frame later.
    ASSERT_TRUE(close());
    Frame();
    EXPECT_EQ(Popups(), std::vector<std::string>{"Popup_NewPlayerReward"});
    engine.run(1.0f);
    ASSERT_TRUE(close());
    Frame();
    EXPECT_TRUE(Popups().empty());

    // Again the same day: the stamps only, and the first close closes.
    ASSERT_TRUE(show());
    Frame();
    EXPECT_EQ(stamps(), 3);
    // With the state already at Y, showing the board again sends no second mail.
    EXPECT_EQ(mails().size(), 1u);
    ASSERT_TRUE(close());
    Frame();
    EXPECT_TRUE(Popups().empty());
}
