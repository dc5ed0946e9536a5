/*
 * Drives the auto play popup, its older variant, the resistance label's buttons and the video
 * buffs, by clicks on scene paths or by direct calls, and reads the outcome from stored values,
 * labels and the popup stack. A test first loads a scene: either the full battle with its HUD, or
 * a recording root that notes the calls popups make to it. Ad tests follow one path: an ad is
 * filled, a popup asks for it, the reward is earned, the ad closes, and the scene root or the buff
 * manager is told. The fixture's root pointer is shared by most helpers, so loading has to come
 * before they are used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csAutoPopupController.h"
#include "battle/hud/csPopup_Auto.h"
#include "battle/hud/csPopup_VideoBuff.h"
#include "battle/hud/csResistLabel.h"
#include "battle/hud/csUiVideoBuffItem.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/popups/csToastMessage.h"
#include "core/popups/csUIProgressSliceType.h"
#include "core/text/LO.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Widgets.h"
#include "items/csPopup_Shop.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

/// Notes what the auto play popup asks of the scene.
template <class Base> struct Recording : Base {
    // Kept in order of arrival. Tests compare the whole list, so an extra, missing or swapped call
    // fails as well.
    std::vector<std::string> calls;
    // Reads the stored state at the moment of the call, so the entry names the boost the ad was
    // for, as in "VexoAddEnd Skill". None of these overrides calls Base, so a recording scene
    // grants nothing itself and what a row shows comes from the popup.
    void VexoAddEnd() override {
        calls.push_back("VexoAddEnd " + csPlayerSecure::GetInstance()->GetString("VexoAddState"));
    }
    void ButtonActionSkillOff() override { calls.push_back("SkillOff"); }
    void AutoSkillVexoAdsOn() override { calls.push_back("AutoSkillOn"); }
    void RefreshHeroSpeedUp(bool on) override { calls.push_back(on ? "SpeedUp on" : "SpeedUp off"); }
    void HeroSpeedUpTimeOut() override { calls.push_back("SpeedUpTimeOut"); }
};
using RecordingMain = Recording<csMainGameController>;
/// A battle root that is not the normal battle's, as the crack dungeon's is.
using RecordingCrack = Recording<csBattleSceneController>;

// Common ground for the popup tests. Popups(), Stack(), OpenAuto(), Top() and FieldChests() all go
// through root, so LoadBattle() or LoadRecording() must have run first.
class AutoPlayTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopupTemplates::RegisterCore(engine);
        csPopup_Auto::RegisterTemplate(engine);
        csPopup_VideoBuff::RegisterTemplate(engine);
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
    }
    /// The real battle scene with its HUD.
    csMainGameController* LoadBattle() {
        battleplay::LoadBattleScene(engine, 2); // the HUD items start in the second frame
        // LoadBattleScene receives just the engine, so the fixture's root has to be pointed at the
        // new scene's controller here; the helpers below would otherwise use whatever root held
        // before.
        root = csMainGameController::GetInstance();
        return csMainGameController::GetInstance();
    }
    // Builds a small scene around the given root type. The cast gives null if the built root is of
    // another type, which is why some tests assert on the result.
    template <class Root> Root* LoadRecording(const char* scene = "SceneBattle") {
        BuildScene<Root>(scene, "NormalBattle");
        return dynamic_cast<Root*>(root);
    }
    csPopupController* Popups() { return root->mPopupController.get(); }
    std::vector<std::string> Stack() { return Popups()->StackNames(); }
    // Null if what opened is not a csPopup_Auto.
    csPopup_Auto* OpenAuto() { return dynamic_cast<csPopup_Auto*>(Popups()->ShowPopup_Auto()); }
    // The wanted component of the popup on top, or null when none is shown. Tests use it to reach
    // a question that a row press has laid over the auto play popup, while they keep their own
    // pointer to the popup below.
    template <class T> T* Top() {
        auto* object = Popups()->mCurrentShowedObject.get();
        return object ? object->getComponent<T>() : nullptr;
    }
    static bool Shown(const eng::Ref<eng::SceneObject>& object) { return object->activeSelf(); }
    // A row is a pair of pictures, and both must agree. With both shown or both hidden, RowOn and
    // RowOff are false together, so tests ask for the state they expect instead of negating the
    // other one.
    static bool RowOn(csAutoPopupRows* popup, int row) {
        return Shown(popup->mOnObjList[row]) && !Shown(popup->mOffObjList[row]);
    }
    static bool RowOff(csAutoPopupRows* popup, int row) {
        return !Shown(popup->mOnObjList[row]) && Shown(popup->mOffObjList[row]);
    }
    // Returns what the button's click() reports. A path that finds nothing also records a failure,
    // so expecting false from a locked button cannot pass through a mistyped path. The object
    // found must carry a Button.
    bool Click(const std::string& path) {
        auto* object = engine.find(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->getComponent<eng::Button>()->click();
    }

    eng::PlatformAds& Ads() { return engine.platform().ads(); }
    /// An ad loaded and ready to show.
    void AdReady() {
        // The controller is fetched and given a frame before the ad is filled, and the last check
        // confirms that it has noticed the ad. A failing ASSERT leaves just this helper; the
        // calling test goes on.
        csVexoAdsController::GetVexoAdsController();
        engine.step(1.0f / 60);
        ASSERT_TRUE(Ads().fill());
        ASSERT_TRUE(csVexoAdsController::GetVexoAdsController()->IsReady());
    }
    // Earning the reward and closing are separate events with a frame after each, so the game can
    // react to both. An ad that is closed without earnReward() counts as abandoned.
    void Watch() {
        ASSERT_TRUE(Ads().earnReward());
        engine.step(1.0f / 60);
        Ads().close();
        engine.step(1.0f / 60);
    }
    // Gives an empty text when the toast is missing or hidden, so a message left in the label from
    // earlier is not taken for a current one.
    std::string Toast() {
        auto* toast = Popups()->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    static std::size_t Filed() { return csGameInfoController::GetInstance()->mBoxContainer.size(); }
    // Counts every live child of the in-game UI, whatever it is, so the result means something
    // only against a count taken earlier in the same test. Children already marked destroyed are
    // passed over.
    int FieldChests() {
        int n = 0;
        for (auto* child : root->mIngameUiTransform->children())
            if (!child->destroyed()) ++n;
        return n;
    }
};

TEST_F(AutoPlayTest, TheGradeTicksChooseWhichDroppedChestsAreFiledAtOnce) {
    // Stored before the scene loads: with the opening owned, the grade boxes can be pressed and
    // the buy button stays hidden.
    SetValue("BoxAutoOpenState", "Y");
    LoadBattle();
    engine.run(0.5f);
    ASSERT_TRUE(Click("Canvas_UI/Right/Button_Auto"));
    auto* popup = Top<csPopup_Auto>();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Shown(popup->mAskBuyBtnObject));
    for (int i = 0; i < csPopup_Auto::kGradeCount; ++i) {
        EXPECT_TRUE(popup->mCheckBoxButtonList[i]->interactable);
        EXPECT_TRUE(Shown(popup->mCheckBoxImageList[i])) << "every grade starts ticked";
    }
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/CheckBoxes/CheckBox_0"));
    // The choice is stored under the grade's index as soon as the box is pressed; there is no
    // separate confirmation.
    EXPECT_EQ(Value("BoxAutoGetState_0"), "N");
    EXPECT_FALSE(Shown(popup->mCheckBoxImageList[0]));

    auto* stage = csStageController::GetInstance();
    // Both counts are taken first because the running battle may already hold chests. From there
    // the unticked C chest adds one to the field, the S chest one to the filed ones, and the C
    // chest after re-ticking a second filed one, which leaves the field at plus one.
    const auto before = Filed();
    const int onField = FieldChests();
    stage->CreateBoxButton("C", 0.2f);
    EXPECT_EQ(Filed(), before) << "an unticked grade waits on the field for a tap";
    EXPECT_EQ(FieldChests(), onField + 1);
    stage->CreateBoxButton("S", 0.2f);
    EXPECT_EQ(Filed(), before + 1) << "a ticked grade is filed at once";

    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/CheckBoxes/CheckBox_0"));
    EXPECT_EQ(Value("BoxAutoGetState_0"), "");
    EXPECT_TRUE(Shown(popup->mCheckBoxImageList[0]));
    stage->CreateBoxButton("C", 0.2f);
    EXPECT_EQ(Filed(), before + 2);
    EXPECT_EQ(FieldChests(), onField + 1);

    // The HUD's automatic-chest button opens the same popup.
    Popups()->ClearPopup();
    ASSERT_TRUE(Click("Canvas_UI/Resistance/ResistLabel/Button_AutoBoxTime"));
    // The stack was cleared before the click, so the single name proves that this button opened
    // the popup.
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Auto"});
}

TEST_F(AutoPlayTest, WithoutTheOpeningBoughtTheBoxesAreLockedAndTheBuyPromptLeadsToTheShop) {
    // A stored "N" shows that a locked popup disregards the saved choice without losing it: the
    // box is still drawn ticked, its button refuses the click, and the value is "N" afterwards.
    SetValue("BoxAutoGetState_2", "N");
    LoadBattle();
    auto* popup = OpenAuto();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(Shown(popup->mAskBuyBtnObject));
    for (int i = 0; i < csPopup_Auto::kGradeCount; ++i) {
        EXPECT_TRUE(Shown(popup->mCheckBoxImageList[i])) << i;
        EXPECT_FALSE(popup->mCheckBoxButtonList[i]->interactable);
    }
    EXPECT_FALSE(Click("Canvas_Popup/Popups/Popup_Auto/CheckBoxes/CheckBox_2"));
    EXPECT_EQ(Value("BoxAutoGetState_2"), "N");

    // The question is a part of the popup that is switched on and off in place, so closing it
    // leaves the popup usable and it can be asked again. Going to the shop takes the auto play
    // popup off the stack.
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/Button_AskBuy"));
    EXPECT_TRUE(Shown(popup->mAskPopup));
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/AskPopup/Button_Close"));
    EXPECT_FALSE(Shown(popup->mAskPopup));
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/Button_AskBuy"));
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_Auto/AskPopup/Button_Shop"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Shop"});
    // The battle's shop itself, scrolled to the automatic opening offers.
    auto* shop = engine.find("Canvas_Popup/Popups/Popup_Shop");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(shop->getComponent<csPopup_Shop>(), nullptr);
    EXPECT_EQ(shop->getComponent<csPopup_Shop>()->mPackage_ContentRect->anchoredPosition.x, -1019);
}

TEST_F(AutoPlayTest, TheOpeningsTimeLeftReadsInHoursAndMinutesOrInDays) {
    LoadBattle();
    auto* popup = OpenAuto();
    ASSERT_NE(popup, nullptr);
    // The label is rewritten during a frame, not when the value is stored, so each reading runs
    // one frame first.
    auto label = [&] {
        engine.step(1.0f / 60);
        return popup->mRestTimeText->text;
    };
    EXPECT_EQ(label(), "00:00") << "not bought";
    SetValue("BoxAutoOpenState", "Y");
    struct Case {
        const char* used;
        const char* text;
    };
    // The number is the seconds used out of a day of 86400. Hours are split off only above 3600
    // seconds left: 86400 - 82800 = 3600 reads "00:60", while one second more reads "01:00". Spare
    // seconds are dropped, except that a last part of a minute still reads "00:01". Use beyond the
    // day, as with 90000, stops at "00:00".
    for (auto [used, text] : {Case{"", "24:00"}, Case{"Time_0", "24:00"}, Case{"Time_82800", "00:60"},
                              Case{"Time_82799", "01:00"}, Case{"Time_84600", "00:30"},
                              Case{"Time_86399", "00:01"}, Case{"Time_90000", "00:00"}}) {
        SetValue("AutoBoxOpenIngTime", used);
        EXPECT_EQ(label(), text) << used;
    }
    // The month package is counted in days and takes precedence: the stored use is still 90000
    // seconds, which by itself would read "00:00".
    csCashItemInfoManager::GetInstance()->SetItemCount("Autobox_Month_Package", BigAmount(3));
    EXPECT_EQ(label(), "3 days left");
}

TEST_F(AutoPlayTest, RowsSwitchTheStoredStatesAndTellTheScene) {
    auto* scene = LoadRecording<RecordingMain>();
    ASSERT_NE(scene, nullptr);
    // With these two set, the skill and speed-up rows switch at once; the ad tests leave them out
    // and get a question or a message instead. The third value is what row 2 displays.
    SetValue("SkillAutoVexoAds", "Y");
    SetValue("HeroSpeedUpState_Always", "Y");
    SetValue("GetGoldAutoState", "Y");
    auto* popup = OpenAuto();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(RowOff(popup, 0));
    EXPECT_TRUE(RowOn(popup, 2)) << "the gold row only shows its state";

    // The argument is the row's index, and one call turns the row to its opposite state, so the
    // same call below switches it off again.
    popup->ButtonActionCombination(0);
    EXPECT_EQ(Value("SkillAutoState"), "Y");
    EXPECT_TRUE(RowOn(popup, 0));
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Auto"}) << "owned for good: no question";
    popup->ButtonActionCombination(0);
    EXPECT_TRUE(RowOff(popup, 0));

    popup->ButtonAction_2_Off(); // off while off: nothing at all
    EXPECT_TRUE(RowOff(popup, 1));
    popup->ButtonActionCombination(1);
    EXPECT_EQ(Value("HeroSpeedUpState"), "Y");
    // The grant is in seconds: 1200 is twenty minutes.
    EXPECT_EQ(Value("HeroSpeedUpTime"), "Time_1200");
    EXPECT_EQ(Value("EventSlot_1"), "Y");
    EXPECT_TRUE(RowOn(popup, 1));
    // Asking for a boost that already runs just raises a toast. It neither grants more time nor
    // tells the scene, as the list of calls below confirms.
    popup->ButtonAction_2_On();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_314")) << "already running";
    popup->ButtonActionCombination(1);
    EXPECT_TRUE(RowOff(popup, 1));

    popup->ButtonActionCombination(2);
    EXPECT_TRUE(RowOn(popup, 2));
    // Seven presses on three rows leave three calls. Switching the owned skill on, switching the
    // speed-up off while off, switching it on twice and pressing the gold row add nothing to the
    // list.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"SkillOff", "SpeedUp on", "SpeedUpTimeOut"}));

    // Row 3 depends on an item instead of an ad. Without it a press stores nothing and shows a
    // toast; once the item's count is 1 the same press stores "Y", and the next one "N".
    popup->ButtonActionCombination(3);
    EXPECT_EQ(Value("GetBoxAutoState"), "");
    EXPECT_TRUE(RowOff(popup, 3));
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_413")) << "the pick-up item is not developed";
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_17_Level", BigAmount(1));
    popup->ButtonActionCombination(3);
    EXPECT_EQ(Value("GetBoxAutoState"), "Y");
    EXPECT_TRUE(RowOn(popup, 3));
    popup->ButtonActionCombination(3);
    EXPECT_EQ(Value("GetBoxAutoState"), "N");
    EXPECT_TRUE(RowOff(popup, 3));
}

TEST_F(AutoPlayTest, AWatchedAdIsPaidByTheSceneOnceAndAClosedOneNot) {
    auto* scene = LoadRecording<RecordingMain>();
    AdReady();
    auto* popup = OpenAuto();
    // The boost is not owned here and an ad is ready, so the press puts a question on top and the
    // row waits for the answer.
    popup->ButtonActionCombination(0);
    auto* ask = Top<csPopup_Choice>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->mMessageText->text, LO::UILabelString("Text_1_256"));
    ask->ButtonActionResult(true);
    // The kind of boost is stored when the ad starts, because the scene has to know at payment
    // time what was watched for.
    EXPECT_EQ(Value("VexoAddState"), "Skill");
    EXPECT_EQ(Ads().shows().size(), 1u);
    EXPECT_TRUE(scene->calls.empty()) << "nothing before the ad was watched";
    Watch();
    EXPECT_EQ(scene->calls, std::vector<std::string>{"VexoAddEnd Skill"});

    // The speed-up ad, closed before its reward: nothing is paid.
    ASSERT_TRUE(Ads().fill());
    // The question lay over the auto play popup, so the pointer taken at the start is still good
    // for the next press.
    popup->ButtonActionCombination(1);
    Top<csPopup_Choice>()->ButtonActionResult(true);
    EXPECT_EQ(Value("VexoAddState"), "HeroSpeedUp");
    // No earnReward() comes before this close, which is the whole difference from Watch().
    ASSERT_TRUE(Ads().close());
    engine.run(0.1f);
    // The one call is the skill payment from above; the abandoned ad added none.
    EXPECT_EQ(scene->calls.size(), 1u);
    EXPECT_TRUE(RowOff(popup, 1));
    // A "no" answer plays nothing.
    ASSERT_TRUE(Ads().fill());
    popup->ButtonActionCombination(1);
    Top<csPopup_Choice>()->ButtonActionResult(false);
    // The two shows are the accepted questions. The refused one left its filled ad unshown.
    EXPECT_EQ(Ads().shows().size(), 2u);
}

TEST_F(AutoPlayTest, WithNoAdReadyTheBoostsAreGrantedWithoutOne) {
    auto* scene = LoadRecording<RecordingMain>();
    // AdReady() is deliberately not called, so the popup finds nothing to show and takes its other
    // path.
    auto* popup = OpenAuto();
    popup->ButtonActionCombination(0);
    auto* message = Top<csPopup_MessageDefault>();
    ASSERT_NE(message, nullptr);
    // The skill row gives a plain message here, and closing that message is what grants the boost.
    // The row is read only after it.
    message->CloseObject();
    EXPECT_TRUE(RowOn(popup, 0));

    // The speed-up row still asks its question; a yes then grants the 1200 seconds directly.
    popup->ButtonActionCombination(1);
    Top<csPopup_Choice>()->ButtonActionResult(true);
    EXPECT_EQ(Value("HeroSpeedUpTime"), "Time_1200");
    EXPECT_TRUE(RowOn(popup, 1));
    // Without an ad the popup tells the scene through the boost calls themselves and VexoAddEnd is
    // not used, so a payment handler in the scene does not see these grants.
    EXPECT_EQ(scene->calls, (std::vector<std::string>{"AutoSkillOn", "SpeedUp on"}));
    EXPECT_TRUE(Ads().shows().empty());
}

TEST_F(AutoPlayTest, AnAdWatchedInTheOtherBattleSceneIsPaidThere) {
    auto* scene = LoadRecording<RecordingCrack>("SceneCrack");
    ASSERT_NE(scene, nullptr);
    // Makes sure the normal battle's controller does not exist, so the payment can arrive only
    // through the common scene base class.
    ASSERT_EQ(csMainGameController::GetInstance(), nullptr);
    AdReady();
    auto* popup = OpenAuto();
    popup->ButtonActionCombination(1);
    Top<csPopup_Choice>()->ButtonActionResult(true);
    // The popup may close while the ad plays; the payment does not need it.
    popup->CloseObject();
    // The popup has been closed by now and its pointer must not be used again; the answer is read
    // from the scene.
    Watch();
    EXPECT_EQ(scene->calls, std::vector<std::string>{"VexoAddEnd HeroSpeedUp"});
}

TEST_F(AutoPlayTest, TheOlderPopupDrawsItsRowsWhenEnabledAndHasNoBackKey) {
    auto* scene = LoadRecording<RecordingMain>();
    // Row 1 reads this stored state, so it has to be set before the popup is enabled further down.
    SetValue("HeroSpeedUpState", "Y");
    auto* object = engine.createObject("Popup_Auto_Old");
    // Rows are drawn on enabling, so the object stays inactive until the component has its
    // pictures. Activated earlier, it would draw with empty lists.
    object->setActive(false);
    auto* popup = object->addComponent<csAutoPopupController>();
    // Both lists are filled together because a row uses the same index in each.
    for (int i = 0; i < 4; ++i) {
        popup->mOnObjList.push_back(engine.createObject("On", object));
        popup->mOffObjList.push_back(engine.createObject("Off", object));
    }
    object->setActive(true);
    EXPECT_TRUE(RowOn(popup, 1));
    EXPECT_TRUE(RowOff(popup, 0));
    popup->ButtonAction_2_Off();
    // The older popup also redraws its own row and reports the switch-off to the scene, with the
    // same call as the newer one.
    EXPECT_TRUE(RowOff(popup, 1));
    EXPECT_EQ(scene->calls, std::vector<std::string>{"SpeedUpTimeOut"});
    popup->ShowRowOn(1); // the scene paid a speed-up ad while it was on top
    EXPECT_TRUE(RowOn(popup, 1));
    popup->ButtonActionEscape();
    EXPECT_FALSE(object->destroyed());
}

// The HUD info buttons.

TEST_F(AutoPlayTest, ResistanceHintsShowForOneSecondFromTheFirstTap) {
    LoadBattle();
    const std::string base = "Canvas_UI/Resistance/ResistLabel/";
    auto* physical = engine.find(base + "PhysicalInfo");
    auto* magic = engine.find(base + "MagicInfo");
    ASSERT_TRUE(Click(base + "Button_Physical"));
    engine.run(0.5f);
    // A second tap halfway must not extend the hint. At the check below 1.05 seconds have passed
    // since the first tap but just 0.55 since this one, so a restarted timer would still show it.
    ASSERT_TRUE(Click(base + "Button_Physical"));
    EXPECT_TRUE(physical->activeSelf());
    engine.run(0.55f);
    EXPECT_FALSE(physical->activeSelf()) << "one second after the first tap";

    ASSERT_TRUE(Click(base + "Button_Physical"));
    engine.run(0.5f);
    ASSERT_TRUE(Click(base + "Button_Magic"));
    // One hint replaces the other at once, without waiting for the first one's second to end.
    EXPECT_FALSE(physical->activeSelf());
    EXPECT_TRUE(magic->activeSelf());
    // This brings the time to 1.4 seconds after the physical tap and 0.9 after the magic one. A
    // timer left over from the physical hint would have fired in between and must not hide the
    // magic hint.
    engine.run(0.9f);
    EXPECT_TRUE(magic->activeSelf()) << "the magic hint keeps its own second";
    engine.run(0.15f);
    EXPECT_FALSE(magic->activeSelf());
}

TEST_F(AutoPlayTest, TheSpeedUpTimeLeftReadsInHoursAndMinutes) {
    LoadBattle();
    const std::string base = "Canvas_UI/Resistance/ResistLabel/";
    // Time left is granted minus used, in seconds, under the same rules as the opening's label:
    // 3600 reads "00:60", 3660 reads "01:01", 7300 - 100 = 7200 reads "02:00", and 30 still reads
    // "00:01". Use beyond the grant stops at zero, and a permanent speed-up reads "00:00" whatever
    // was granted.
    struct Case {
        int granted, used;
        const char* always;
        const char* text;
    };
    const Case cases[] = {
        {30, 0, "", "00:01"},      {59, 0, "", "00:01"},    {60, 0, "", "00:01"},
        {61, 0, "", "00:01"},      {600, 0, "", "00:10"},   {3600, 0, "", "00:60"},
        {3660, 0, "", "01:01"},    {7199, 0, "", "01:59"},  {1200, 1200, "", "00:00"},
        {1200, 1300, "", "00:00"}, {1200, 0, "Y", "00:00"}, {7300, 100, "", "02:00"},
    };
    for (const auto& c : cases) {
        SetValue("HeroSpeedUpTime", "Time_" + std::to_string(c.granted));
        SetValue("HeroSpeedUpIngTime", c.used ? "Time_" + std::to_string(c.used) : "");
        SetValue("HeroSpeedUpState_Always", c.always);
        // Called directly, without the button, so the table checks the text by itself; the click
        // further down covers the way it reaches the screen.
        EXPECT_EQ(csResistLabel::SpeedUpRestText(), c.text) << c.granted << " - " << c.used;
    }
    SetValue("HeroSpeedUpState_Always", "");
    SetValue("HeroSpeedUpTime", "Time_3660");
    SetValue("HeroSpeedUpIngTime", "");
    ASSERT_TRUE(Click(base + "Button_SpeedUpTime"));
    EXPECT_EQ(engine.find(base + "SpeedRestTime/Time")->getComponent<eng::Label>()->text, "01:01");
    EXPECT_TRUE(engine.find(base + "SpeedRestTime")->activeSelf());
    EXPECT_EQ(Toast(), LO::String("Text_1_1817"));
    // The time hint also lasts one second, so it is gone just after that.
    engine.run(1.05f);
    EXPECT_FALSE(engine.find(base + "SpeedRestTime")->activeSelf());
}

// The video buffs.

class VideoBuffTest : public AutoPlayTest {
protected:
    // End times are stored on this synchronised clock, so a test must build them from it and not
    // from the machine's own time.
    static std::int64_t Now() { return csZavikTimeSyncManager::GetInstance()->GetCurrentTimeStamp(); }
    // The path must lead to an existing object with a Label; neither is checked here.
    std::string Text(const std::string& path) { return engine.find(path)->getComponent<eng::Label>()->text; }
    bool Active(const std::string& path) { return engine.find(path)->activeSelf(); }
};

TEST_F(VideoBuffTest, ThePopupAndTheHudItemsShowEachBuffsTime) {
    // Stored before loading, because the manager works out the time left from the end time when
    // the scene builds it.
    SetValue("VideoBuff_ATT_END_TIME", std::to_string(Now() + 4000));
    LoadBattle();
    const std::string hud = "Canvas_UI/Top/VideoBuffs/";
    // The manager counts down in memory; hold the attack buff at 3700 s.
    csBuffVideoManager::GetInstance()->mBuffContainer[csBuffVideoManager::VideoBuff_ATT].mRemainTime = 3700;
    // The time was changed directly in the manager, so the item is told to redraw instead of
    // waiting for its own update.
    engine.find(hud + "VideoBuff_ATT")->getComponent<csUiVideoBuffItem>()->RefreshTimeUI();
    // The HUD gives minutes and seconds without hours: 3700 = 61 × 60 + 40. The popup below splits
    // the same time into hours as "01:01:40".
    EXPECT_EQ(Text(hud + "VideoBuff_ATT/TimeBase/Time"), "61:40");
    EXPECT_TRUE(Active(hud + "VideoBuff_ATT/Running"));
    EXPECT_EQ(Text(hud + "VideoBuff_HP/TimeBase/Time"), "--:--");
    EXPECT_FALSE(Active(hud + "VideoBuff_HP/Running"));
    EXPECT_EQ(Text(hud + "VideoBuff_GOLD/Level"), "Lv.1");

    ASSERT_TRUE(Click(hud + "VideoBuff_ATT"));
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_VideoBuff"});
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_ATT/TimeCountBase/TimeCount"), "01:01:40");
    // The cover lies over the row of a buff that is not running, so it is off for the attack buff
    // and on for the health one.
    EXPECT_FALSE(Active("Canvas_Popup/Popups/Popup_VideoBuff/Row_ATT/DisableCoverBtn"));
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_HP/TimeCountBase/TimeCount"), "-");
    EXPECT_TRUE(Active("Canvas_Popup/Popups/Popup_VideoBuff/Row_HP/DisableCoverBtn"));
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/LevelText"), "Lev.1");
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/ValueBase/Number_Text"), "+20%");

    // A kill while the popup is open shows the running buff's experience at once.
    csBuffVideoManager::GetInstance()->TryToAddEXP(1);
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_ATT/BtnLevelUP/ProgressBG/CountText"), "1/100");
    // Experience goes to running buffs alone, so the idle health buff stays at zero.
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_HP/BtnLevelUP/ProgressBG/CountText"), "0/100");

    // The back key leaves it open.
    engine.input().queueBack();
    engine.step(1.0f / 60);
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_VideoBuff"});
}

TEST_F(VideoBuffTest, ALevelUpNeedsTheGoalAndKeepsTheRest) {
    // Set before loading, so the HUD draws its level-up mark from the start. The goal at level 1
    // is 100, and 120 is 20 more than needed.
    csCashItemInfoManager::GetInstance()->SetItemCount("VideoBuff_HP_EXP", BigAmount(120));
    LoadBattle();
    EXPECT_TRUE(Active("Canvas_UI/Top/VideoBuffs/VideoBuff_HP/LevelUpMark"));
    EXPECT_FALSE(Active("Canvas_UI/Top/VideoBuffs/VideoBuff_ATT/LevelUpMark"));
    Popups()->ShowPopup_VideoBuff();
    const std::string row = "Canvas_Popup/Popups/Popup_VideoBuff/Row_HP/";
    auto* face = engine.find(row + "BtnLevelUP")->getComponent<eng::Image>();
    auto* bar = engine.find(row + "BtnLevelUP/ProgressBG/ProgressImg")->getComponent<csUIProgressSliceType>();
    EXPECT_EQ(Text(row + "BtnLevelUP/ProgressBG/CountText"), "120/100");
    // 120 of 100 would be 1.2; the bar stops at full while the text gives the true numbers.
    EXPECT_FLOAT_EQ(bar->ProgressValue(), 1.0f);
    EXPECT_EQ(face->sprite, "Ui_Button_LevelUp_Able");

    ASSERT_TRUE(Click(row + "BtnLevelUP"));
    EXPECT_EQ(Text(row + "LevelText"), "Lev.2");
    // The goal is taken off and the rest carried over: 120 - 100 = 20. Level 2 asks for 200, so
    // the bar stands at 20 / 200 = 0.1.
    EXPECT_EQ(Text(row + "BtnLevelUP/ProgressBG/CountText"), "20/200");
    EXPECT_FLOAT_EQ(bar->ProgressValue(), 0.1f);
    EXPECT_EQ(face->sprite, "Ui_Button_LevelUp_Unable");
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("VideoBuff_HP_LEV").ToString(), "2");
    EXPECT_EQ(Text("Canvas_UI/Top/VideoBuffs/VideoBuff_HP/Level"), "Lv.2")
        << "the change event reached the HUD";
    EXPECT_FALSE(Active("Canvas_UI/Top/VideoBuffs/VideoBuff_HP/LevelUpMark"));

    // The button still accepts the click, since its unable look is only a sprite; it is the 20 of
    // 200 that keeps the level where it is.
    ASSERT_TRUE(Click(row + "BtnLevelUP"));
    EXPECT_EQ(Text(row + "LevelText"), "Lev.2") << "below the goal nothing happens";
}

TEST_F(VideoBuffTest, AWatchedAdAddsHalfAnHourToItsRowsBuffOnly) {
    LoadBattle();
    Popups()->ShowPopup_VideoBuff();
    auto* manager = csBuffVideoManager::GetInstance();
    // Pressed before AdReady(), so the row can answer only with a toast and no time is added.
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/BtnVideo"));
    EXPECT_EQ(Toast(), LO::String("Text_1_2245")) << "no ad ready";
    EXPECT_EQ(manager->GetRemainTime(csBuffVideoManager::VideoBuff_GOLD), 0);

    AdReady();
    // Starting the ad adds nothing yet; the time comes with the reward inside Watch().
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/BtnVideo"));
    EXPECT_EQ(manager->GetRemainTime(csBuffVideoManager::VideoBuff_GOLD), 0) << "not before the reward";
    Watch();
    // Half an hour is 1800 seconds. The attack buff is read as well, to show that the reward stays
    // with the row whose button was pressed.
    EXPECT_EQ(manager->GetRemainTime(csBuffVideoManager::VideoBuff_GOLD), 1800);
    EXPECT_EQ(manager->GetRemainTime(csBuffVideoManager::VideoBuff_ATT), 0);
    EXPECT_FALSE(Active("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/DisableCoverBtn"));
    EXPECT_EQ(Text("Canvas_Popup/Popups/Popup_VideoBuff/Row_GOLD/TimeCountBase/TimeCount"), "00:30:00");

    // A closed ad adds nothing.
    ASSERT_TRUE(Ads().fill());
    // Uses another row, because the gold buff already has time and could not show a clean zero.
    ASSERT_TRUE(Click("Canvas_Popup/Popups/Popup_VideoBuff/Row_HP/BtnVideo"));
    ASSERT_TRUE(Ads().close());
    engine.step(1.0f / 60);
    EXPECT_EQ(manager->GetRemainTime(csBuffVideoManager::VideoBuff_HP), 0);
}

TEST_F(VideoBuffTest, TheBuffPackageShowsEveryBuffWithoutEnd) {
    // Owning the package is enough: no buff is started in this test, yet each row loses its cover
    // and each HUD item counts as running.
    csCashItemInfoManager::GetInstance()->SetItemCount("Next_InAppCount_vozuvored_video_buff_5000",
                                                       BigAmount(1));
    LoadBattle();
    Popups()->ShowPopup_VideoBuff();
    for (const char* row : {"Row_ATT", "Row_HP", "Row_GOLD"}) {
        EXPECT_EQ(
            Text(std::string("Canvas_Popup/Popups/Popup_VideoBuff/") + row + "/TimeCountBase/TimeCount"),
            LO::UILabelString("Text_1_2325"));
        EXPECT_FALSE(Active(std::string("Canvas_Popup/Popups/Popup_VideoBuff/") + row + "/DisableCoverBtn"));
    }
    for (const char* item : {"VideoBuff_ATT", "VideoBuff_HP", "VideoBuff_GOLD"}) {
        // The HUD item has its own text for an endless buff, in the place where minutes and
        // seconds otherwise stand.
        EXPECT_EQ(Text(std::string("Canvas_UI/Top/VideoBuffs/") + item + "/TimeBase/Time"),
                  "\xE2\x88\x9E:\xE2\x88\x9E");
        EXPECT_TRUE(Active(std::string("Canvas_UI/Top/VideoBuffs/") + item + "/Running"));
    }
}

} // namespace
