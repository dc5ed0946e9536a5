/*
 * Checks the tutorial guide by loading game scenes over player data in memory and feeding the
 * guide tags, taps and button clicks. The fixture finds the guide through the scene's controller
 * and steps the engine by set amounts of time, so typing, animations and delayed calls move on
 * under the test's control. The practice battle leads from Tutorial_1 to Tutorial_6, the chest's
 * lines lead on to Tutorial_8, and the lines after "TutorialEnd" destroy the guide, after which a
 * raw pointer to it must not be used. The last three tests need no scene: they put single relay
 * and pointer components on a bare engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/TutorialGuide.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "scenes/csGuideAnimationReceiver.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "scenes/csTutoAdvice.h"
#include "scenes/csTutoArrowFollowTarget.h"
#include "scenes/csTutorialAnimationController.h"
#include "scenes/csTutorialController.h"
#include "scenes/csTutorialTemplates.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Wallet = links::CashWallet;

/// Records the tags a relay passes on.
struct TagLog : csEventReceiver {
    std::vector<std::string> tags;
    std::vector<csInfoMap> infos;
    // A null info is stored as an empty map, so both vectors grow together and infos[i] belongs to
    // tags[i]. The using-declaration below is needed because this override would otherwise hide
    // the base's other Listener overloads, such as the call with a tag alone.
    void Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject*) override {
        tags.push_back(tag);
        infos.push_back(info ? *info : csInfoMap{});
    }
    using csEventReceiver::Listener;
};

/// The game's scenes over player data in memory; a new player unless a test says otherwise.
class TutorialTest : public ::testing::Test, protected memory_player::Values {
protected:
    // No scene is loaded here, so a test can still set player values before it opens the battle or
    // the house, which is when those values decide whether a guide appears.
    void SetUp() override {
        memory_player::Start(engine);
        csSceneBuilders::Register(engine);
    }

    static BigAmount Gems() {
        return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Wallet::CashStateType_GEM);
    }
    static BigAmount Tickets() {
        return csCashItemInfoManager::GetInstance()->GetItemCount("Ticket_GetRandomHero");
    }
    void Frame() { engine.step(1.0f / 60); }
    void Run(float seconds) { engine.run(seconds); }

    // The frame after the load lets the new scene run once before a test looks at it. A second
    // call in the same test loads the battle afresh, so pointers taken from the earlier one must
    // be fetched again.
    csMainGameController* OpenBattle() {
        engine.load("SceneBattle");
        Frame();
        return csMainGameController::GetInstance();
    }
    // Gives null when there is no battle, when the battle has no listener, or when the listener is
    // of another type. The pointer does not own the guide and dangles once the tutorial has ended.
    csTutorialController* Guide() {
        auto* battle = csMainGameController::GetInstance();
        return battle ? dynamic_cast<csTutorialController*>(battle->mTutorialListener.get()) : nullptr;
    }
    // Builds the expected text from the same table and language lookup as the game's data, so the
    // tests do not repeat the wording. Both the step's list and its "Ment" column are dereferenced
    // unchecked, so the step has to exist in the table.
    static std::vector<std::string> Lines(const std::string& step) {
        std::vector<std::string> lines;
        for (const auto& row : *csTableInfoManager::GetInstance()->GetTableData_ListBase(
                 csTableInfoManager::TABLEKEY_LIST_Tutoment, step))
            lines.push_back(LO::String(*row.Find("Ment")));
        return lines;
    }
    /// Taps until the step's lines are through (each line: finish it, then move on), or the guide
    /// has gone.
    void TapThroughLines(csTutorialController& tapped) {
        // The last tap of the tutorial destroys the guide inside the loop. The reference then
        // turns null and the condition stops before touching the freed object.
        const eng::Ref<csTutorialController> guide(&tapped);
        // Has to be a copy: mCurrentIndex changes when the step ends, and the loop compares
        // against the old value.
        const std::string step = tapped.mCurrentIndex;
        // A line takes two taps, so a step of two lines ends after four, and 40 taps cover twenty
        // lines. The box is checked as well as the index because Tutorial_1 ends by hiding the box
        // while its index stays. Running into the limit is not reported here, so callers check the
        // step they expect next.
        for (int taps = 0;
             taps < 40 && guide && guide->mCurrentIndex == step && guide->mBaseObj->activeSelf(); ++taps) {
            guide->ButtonActionEnter();
            Frame();
        }
    }
    /// The practice battle through to its chest: advice read, every part played, lines tapped.
    void PlayPracticeBattle(csTutorialController& guide) {
        TapThroughLines(guide); // "Tutorial_1"
        // Tutorial_1 stops at the advice panel and does not go on by itself; without this click
        // the practice fight would not begin.
        guide.mAdviceObj->find("Button_Advice")->getComponent<eng::Button>()->click();
        for (const char* step : {"Tutorial_2", "Tutorial_3", "Tutorial_4"}) {
            // Waits for the animation whose end opens the box, for at most 600 frames of 1/60 s,
            // which is 10 seconds. If the box stays shut, the test goes on to the checks below
            // instead of hanging.
            for (int i = 0; i < 600 && !guide.mBaseObj->activeSelf(); ++i)
                Frame();
            ASSERT_EQ(guide.mCurrentIndex, step);
            TapThroughLines(guide);
        }
        // The skill, the aura's flight, the enemy's death and the lines half a second later.
        for (int i = 0; i < 600 && !guide.mBaseObj->activeSelf(); ++i)
            Frame();
        ASSERT_EQ(guide.mCurrentIndex, "Tutorial_5");
        TapThroughLines(guide);
        // The lines came 0.5 s after the enemy's death, so another 0.5 s makes at least 1.0 s,
        // past the 0.7 s at which the chest falls.
        Run(0.5f); // the chest falls 0.7 s after the enemy
    }
    // Makes a plain button of known size for the guide to point at. It hangs under the scene's
    // Canvas_UI, so a battle must be open first.
    eng::SceneObject* Control(const char* name) {
        auto* object = engine.createObject(name, engine.find("Canvas_UI"));
        object->addComponent<eng::UiRect>()->sizeDelta = {160, 90};
        object->addComponent<eng::Button>();
        return object;
    }

    // googletest builds a new fixture for each test, so no scene or object carries over. As a
    // member it is destroyed before the memory_player::Values base, so the player values outlive
    // the engine that uses them.
    eng::Engine engine;
};

TEST_F(TutorialTest, ANewPlayersBattleStartsTheGuideAndAReturningPlayersDoesNot) {
    SetValue("TutorialSate", "Y");
    OpenBattle();
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_EQ(links::TutorialGuide::Get(), nullptr);

    // The same engine opens the battle again with only the flag changed, which shows that the
    // choice is made on each load of the scene.
    SetValue("TutorialSate", "");
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->gameObject()->path(), "Canvas_Tutorial/TutorialBase/Popup_Tuto_Npc");
    // The battle's listener and the global link must be one object, since tags sent through
    // links::TutorialGuide have to reach the guide the player sees.
    EXPECT_EQ(links::TutorialGuide::Get(), guide);
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_1");
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    EXPECT_TRUE(guide->mNpcImageBase_TutorialGirl->activeSelf());
    EXPECT_FALSE(guide->mNpcImageBase_Ria->activeSelf());
    EXPECT_FALSE(guide->mGuideArrow->activeSelf());
}

TEST_F(TutorialTest, TheRecruitScreenOpenedDuringTheTutorialHandsTheGuideItsControls) {
    SetValue("TutorialSate", "");
    auto* battle = OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    battle->mPopupController->ShowPopup_HeroRecruit();
    Frame();
    auto* top = battle->mPopupController->mCurrentShowedObject.get();
    auto* recruit = top ? top->getComponent<csPopup_HeroRecruit>() : nullptr;
    ASSERT_NE(recruit, nullptr);
    // Without this check the first comparison below would also pass if both sides were null.
    ASSERT_NE(recruit->mTutorial_6_Obj.get(), nullptr);
    EXPECT_EQ(guide->mHeroBuyController.mTutorial_6_Obj.get(), recruit->mTutorial_6_Obj.get());
    EXPECT_EQ(guide->mHeroBuyController.mTutorial_7_1_Obj.get(), recruit->mTutorial_7_1_Obj.get());
    EXPECT_EQ(guide->mHeroBuyController.mTutorial_7_Obj.get(), recruit->mTutorial_7_Obj.get());
}

TEST_F(TutorialTest, LinesTypeOutAndTapsFinishThemThenMoveOn) {
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    const auto lines = Lines("Tutorial_1");
    ASSERT_EQ(lines.size(), 2u);
    // A reference to the live text, so each later check reads what the label shows at that moment.
    auto& label = guide->mMentLabel->text;
    // The first character appears at once, without waiting for a typing interval. Taking one byte
    // of the line works only because it starts with a single-byte character; the Korean test
    // covers longer ones.
    EXPECT_EQ(label, lines[0].substr(0, 1));
    // Long enough for a few more characters and too short for the whole line, so the tap that
    // follows really has something to finish.
    Run(0.2f);
    EXPECT_GT(label.size(), 1u);
    EXPECT_LT(label.size(), lines[0].size());

    guide->ButtonActionEnter(); // the whole line at once
    EXPECT_EQ(label, lines[0]);
    EXPECT_TRUE(guide->mMentState);
    Run(1);
    EXPECT_EQ(label, lines[0]); // a complete line waits for the tap

    guide->ButtonActionEnter(); // the next line
    EXPECT_EQ(label, lines[1].substr(0, 1));
    // Allows 0.05 s for each byte plus half a second: a line of 40 bytes gets 2.5 s. Characters of
    // several bytes make the wait longer than needed, which does no harm because a finished line
    // stays.
    Run(0.05f * float(lines[1].size()) + 0.5f);
    EXPECT_EQ(label, lines[1]);
    EXPECT_NE(label.find('\n'), std::string::npos); // written as backslash-n in the table
    EXPECT_TRUE(guide->mMentState);

    guide->ButtonActionEnter(); // past the last line the step ends: the advice panel
    EXPECT_FALSE(guide->mBaseObj->activeSelf());
    EXPECT_TRUE(guide->mAdviceObj->activeSelf());
    // The end of these lines shows in the hidden box and not in a new step; the index moves on
    // when the advice panel is left.
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_1");
}

TEST_F(TutorialTest, KoreanLinesTypeWholeCharacters) {
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    // Replaces the step's lines inside the guide, and "TutorialStart" then begins the step again
    // with them. These syllables take three bytes each in UTF-8, so typing byte by byte would put
    // a broken character on the label.
    guide->mToturialMent["Tutorial_1"] = {"연습용"};
    guide->Listener("TutorialStart");
    EXPECT_EQ(guide->mMentLabel->text, "연");
    // Just over one typing interval of 0.05 s, so exactly one more syllable is due.
    Run(0.06f);
    EXPECT_EQ(guide->mMentLabel->text, "연습");
}

TEST_F(TutorialTest, EachStepWaitsForItsOwnTagAndOthersChangeNothing) {
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    // Tags that never start lines: the pointer tags, the empty tag and unknown ones.
    const std::vector<std::string> others = {
        "",        "Unknown",        "HeroTapClick",   "ItemTapClick",   "HeroBuyPopup",
        "HeroBuy", "HeroBuySuccess", "TutorialGoTown", "TutorialMapTap", "BoxOpen"};
    // Takes the guide's state once, then sends each tag and runs 0.3 s so that a delayed effect
    // would show up too. Call it only while no line is being typed, or the text would change by
    // itself and fail the comparison.
    auto expectNoChange = [&](const char* where) {
        const std::string step = guide->mCurrentIndex, text = guide->mMentLabel->text;
        const int line = guide->mMentListIndex;
        const bool talking = guide->mBaseObj->activeSelf(), advice = guide->mAdviceObj->activeSelf();
        const BigAmount gems = Gems();
        for (const auto& tag : others) {
            guide->Listener(tag);
            Run(0.3f);
            EXPECT_EQ(guide->mCurrentIndex, step) << where << " " << tag;
            EXPECT_EQ(guide->mMentListIndex, line) << where << " " << tag;
            EXPECT_EQ(guide->mBaseObj->activeSelf(), talking) << where << " " << tag;
            EXPECT_EQ(guide->mAdviceObj->activeSelf(), advice) << where << " " << tag;
            EXPECT_EQ(Gems(), gems) << where << " " << tag;
        }
        EXPECT_EQ(guide->mMentLabel->text, text) << where;
        // A pointer tag lifts a copy of its control; the next tag drops it again.
        guide->Listener("");
        EXPECT_EQ(guide->mTempTutorialButton.get(), nullptr) << where;
    };

    TapThroughLines(*guide);
    expectNoChange("advice shown");
    // The practice does not exist while the advice is still being read; the tag below creates it.
    EXPECT_EQ(guide->mAnimationController.get(), nullptr);

    guide->Listener("AdviceEnd");
    ASSERT_NE(guide->mAnimationController.get(), nullptr);
    EXPECT_EQ(guide->mAnimationController->gameObject()->parent()->name(), "Canvas_Popup");
    EXPECT_EQ(guide->mAnimationController->gameObject()->siblingIndex(), 0);
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_2");
    EXPECT_FALSE(guide->mBaseObj->activeSelf());
    // The practice hero walks in and its end starts the lines.
    for (int i = 0; i < 600 && !guide->mBaseObj->activeSelf(); ++i)
        Frame();
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_2");
    TapThroughLines(*guide);
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_3");
    EXPECT_FALSE(guide->mBaseObj->activeSelf());

    // Sent by hand, so the lines open at once without waiting for the walk to play out.
    guide->Listener("MoveAnimationEnd");
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_4");
    // The enemy's entry alone does not start the lines: its attack has to play first.
    guide->Listener("EnemyAnimationEnd");
    EXPECT_FALSE(guide->mBaseObj->activeSelf());
    for (int i = 0; i < 600 && !guide->mBaseObj->activeSelf(); ++i)
        Frame();
    // The lines opened with the animator already in the state after the attack, which shows that
    // they waited for its end.
    EXPECT_EQ(guide->mAnimationController->mAnimator->currentState(), "AttackIdle");
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_5");
    for (int i = 0; i < 600 && !guide->mBaseObj->activeSelf(); ++i)
        Frame();
    EXPECT_EQ(guide->mAnimationController.get(), nullptr); // gone with the practice enemy
    // Read just before the lines of Tutorial_5 are tapped through, so the ten gems are tied to the
    // end of that step and not to the fight before it.
    const BigAmount before = Gems();
    TapThroughLines(*guide);
    EXPECT_EQ(Gems(), before + BigAmount(10));
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_6");
    // Time for the chest to fall; it does not exist yet when the lines end.
    Run(0.5f);

    auto* chest = guide->gameObject()->find("Ui_Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->siblingIndex(), 1);
    EXPECT_EQ(chest->localPosition(), (eng::Vec3{397, 0, 0}));
    auto* field = chest->getComponent<csChestButtonSetting>(); // the battle's own field chest
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->mTutorial);
    // Joins the three fields so that one comparison checks them together: class "B", map number 0
    // and map name "연습용" give "B 0 연습용".
    EXPECT_EQ(field->mClass + " " + std::to_string(field->mMapNumber) + " " + field->mMapName, "B 0 연습용");
    expectNoChange("chest waiting");
    chest->getComponent<eng::Button>()->click();
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    TapThroughLines(*guide);
    // The index goes from Tutorial_6 straight to Tutorial_8; no lines belong to a step in between.
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_8");
    EXPECT_EQ(Gems(), before + BigAmount(10)); // once
    expectNoChange("pointer walk");
    // The tutorial is not over at this point: the flag is written only after the lines that
    // "TutorialEnd" opens.
    EXPECT_NE(Value("TutorialSate"), "Y");
}

TEST_F(TutorialTest, TheFieldWaitsForThePracticeFightAndTheGuidesEnd) {
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    auto* stage = csStageController::GetInstance();
    auto* factory = csMonsterFactoryController::GetInstance();
    // Skips null entries and those of type MonsterType_Normal_Mine, so the counts below cover just
    // the other enemies.
    auto monsters = [factory] {
        int count = 0;
        for (const auto& enemy : factory->GetMonsterAll())
            if (enemy && enemy->mCurrentMonsterType != csEnemyBase::MonsterType_Normal_Mine) ++count;
        return count;
    };
    PlayPracticeBattle(*guide); // well past the stage start's 3 s
    EXPECT_EQ(monsters(), 0);
    // No creation call is pending either, so the zero above does not merely mean that the enemies
    // are a moment late.
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));

    // Opens the lines of Tutorial_6 directly, in place of a click on the chest.
    guide->Listener("BoxGet");
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_8");
    guide->Listener("TutorialEnd");
    TapThroughLines(*guide);
    // The guide is destroyed by now, so the check goes through the global link and the local
    // pointer is not used again.
    ASSERT_EQ(links::TutorialGuide::Get(), nullptr);
    // Far shorter than the 3 s of a normal stage start, so an enemy after half a second proves
    // that the end of the guide started the battle itself.
    Run(0.5f);
    EXPECT_EQ(monsters(), 1); // the battle proper starts at once
}

TEST_F(TutorialTest, TheAdvicePanelsOtherButtonPutsThePracticeUnderThePopupLayer) {
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    TapThroughLines(*guide);
    ASSERT_TRUE(guide->mAdviceObj->activeSelf());
    // Calls the button's method by its bound name. Unlike "AdviceEnd", which puts the practice
    // under Canvas_Popup, this way puts it under the popup controller's own object, as its first
    // child.
    guide->callMethod("ButtonActionAdviceSuccess");
    EXPECT_FALSE(guide->mAdviceObj->activeSelf());
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_2");
    ASSERT_NE(guide->mAnimationController.get(), nullptr);
    auto* practice = guide->mAnimationController->gameObject();
    EXPECT_EQ(practice->parent(), csMainGameController::GetInstance()->mPopupController->gameObject());
    EXPECT_EQ(practice->siblingIndex(), 0);
    EXPECT_EQ(practice->localPosition(), (eng::Vec3{0, -10, 0}));
    for (int i = 0; i < 120 && !guide->mBaseObj->activeSelf(); ++i)
        Frame();
    EXPECT_TRUE(guide->mBaseObj->activeSelf()); // the practice hero's entry starts the lines
}

TEST_F(TutorialTest, TheBattlesOwnChestAndAuraServeThePracticeToo) {
    // Templates of the battle's own, with nothing of the tutorial in them.
    int filed = 0;
    // Counts calls to its bound "Get". The chest's button is bound to it before the tutorial gets
    // hold of the chest, so the count shows whether that first binding survives.
    struct Filer : eng::Component {
        int* count = nullptr;
        Filer() {
            bind("Get", [this] { ++*count; });
        }
    };
    // Registered before the battle opens, so that the practice is built from these plain objects.
    engine.registerTemplate("Prefabs/ui_new/Ui_Chest", [&](eng::Engine& e, eng::SceneObject* parent) {
        auto* chest = e.createObject("Ui_Chest", parent);
        auto* filer = chest->addComponent<Filer>();
        filer->count = &filed;
        chest->addComponent<eng::Button>()->addBinding(filer, "Get");
        return chest;
    });
    // The aura is a bare object without components; the practice must still get to Tutorial_6 with
    // it.
    engine.registerTemplate("Prefabs/skill/Skill_Sword01", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("Skill_Sword01", parent);
    });
    OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    PlayPracticeBattle(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_6");
    auto* chest = guide->gameObject()->find("Ui_Chest");
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(guide->mBaseObj->activeSelf());
    chest->getComponent<eng::Button>()->click();
    EXPECT_EQ(filed, 1); // the chest filed itself first
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    // The click opens the lines of the step the guide is already in; the index moves only when
    // they have been tapped through.
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_6");
    chest->getComponent<eng::Button>()->click(); // the guide hears of a chest once
    EXPECT_EQ(guide->mMentListIndex, 0);
}

TEST_F(TutorialTest, TheMapTabPointsAtTheWorldMapsTownButtonAndItsCopyEndsTheWalk) {
    auto* battle = OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    auto* town = engine.find("Canvas_UI/WorldMap/Button_Town");
    ASSERT_NE(town, nullptr);
    // The scene itself fills in this field, so the pointer's target is the real button and not one
    // made by the test.
    EXPECT_EQ(battle->mTutorial_9_Obj.get(), town);
    PlayPracticeBattle(*guide);
    guide->gameObject()->find("Ui_Chest")->getComponent<eng::Button>()->click();
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_8");

    guide->Listener("TutorialGoTown");
    // The pointer takes its target's position when the engine steps, not when the tag arrives.
    Frame();
    EXPECT_EQ(guide->mGuideArrow->position(), town->position());
    auto* copy = guide->mTempTutorialButton.get();
    ASSERT_NE(copy, nullptr);
    // The copy presses the world map's own button, which during the tutorial only tells the guide.
    copy->getComponent<eng::Button>()->click();
    Frame();
    // A destroyed pointer and an open box are the marks of "TutorialEnd", so the click on the copy
    // went through the real button and came back to the guide. The town itself is not opened.
    EXPECT_EQ(guide->mGuideArrow.get(), nullptr);
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

TEST_F(TutorialTest, PointerTagsFollowTheirControlsWithALiftedCopy) {
    auto* battle = OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    auto* itemTab = Control("Tab_Item");
    itemTab->setLocalPosition({-300, -320, 0});
    auto* chestSlot = Control("ChestSlot");
    chestSlot->setLocalPosition({100, -250, 0});
    chestSlot->getComponent<eng::UiRect>()->sizeDelta = {80, 80};
    auto* count = engine.createObject("Count", chestSlot);
    count->setLocalPosition({20, 20, 0});
    count->addComponent<eng::Label>("x1");
    auto* openButton = Control("Button_Open");
    int opened = 0;
    openButton->getComponent<eng::Button>()->onClick.addListener([&] { ++opened; });
    // Set after the guide was created, so it has to look the controls up when a tag arrives. As
    // used below, "ItemTapClick" points at mTutorial_3_Obj, "BoxOpen" copies mTutorial_3_1_Obj and
    // "TutorialMapTap" points at mTutorial_8_Obj.
    battle->mTutorial_3_Obj = chestSlot;
    battle->mTutorial_3_1_Obj = openButton;
    battle->mTutorial_8_Obj = itemTab;
    auto* arrow = guide->mGuideArrow.get();

    guide->Listener("ItemTapClick");
    Frame();
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(arrow->position(), chestSlot->position());
    EXPECT_EQ(arrow->getComponent<eng::UiRect>()->sizeDelta, (eng::Vec2{80, 80}));
    // A reference of its own, so that the test can see this first copy destroyed when "BoxOpen"
    // replaces it.
    const eng::Ref<eng::SceneObject> copy = guide->mTempTutorialButton;
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->parent(), guide->mTempButtonBase.get());
    EXPECT_EQ(copy->name(), "ChestSlot");
    // The copy shows what the control shows, its parts in their places.
    ASSERT_NE(copy->find("Count"), nullptr);
    EXPECT_EQ(copy->find("Count")->getComponent<eng::Label>()->text, "x1");
    EXPECT_EQ(copy->find("Count")->localPosition(), (eng::Vec3{20, 20, 0}));

    // The control moves and grows: the pointer and the copy stay on it.
    chestSlot->setLocalPosition({140, -250, 0});
    chestSlot->getComponent<eng::UiRect>()->sizeDelta = {120, 100};
    Frame();
    EXPECT_EQ(arrow->position(), chestSlot->position());
    EXPECT_EQ(copy->position(), chestSlot->position());
    EXPECT_EQ(arrow->getComponent<eng::UiRect>()->sizeDelta, (eng::Vec2{120, 100}));

    // The chest starts opening: the pointer stays where it stood; the copy is of the open control,
    // and pressing the copy presses the control.
    guide->Listener("BoxOpen");
    // Moved after the tag on purpose: a pointer that still followed the slot would now stand at
    // 500, 0, 0.
    chestSlot->setLocalPosition({500, 0, 0});
    Frame();
    EXPECT_TRUE(arrow->activeSelf());
    // The expected value is the slot's last local position, which works because Canvas_UI adds no
    // offset of its own.
    EXPECT_EQ(arrow->position(), (eng::Vec3{140, -250, 0}));
    EXPECT_EQ(copy.get(), nullptr);
    ASSERT_NE(guide->mTempTutorialButton.get(), nullptr);
    EXPECT_EQ(guide->mTempTutorialButton->name(), "Button_Open");
    guide->mTempTutorialButton->getComponent<eng::Button>()->click();
    EXPECT_EQ(opened, 1);

    guide->Listener("TutorialMapTap");
    Frame();
    EXPECT_EQ(arrow->position(), itemTab->position());
    // A tag the guide does not know hides the pointer and drops the copy, nothing else.
    guide->Listener("");
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(guide->mTempTutorialButton.get(), nullptr);

    // The recruit screen hands over its controls; a control that is not there shows the pointer
    // without a copy.
    auto* buy = Control("Button_Buy");
    // Only the first control is given. "HeroBuyPopup" points at it, while "HeroBuy" further down
    // needs one of the missing two.
    guide->SetHeroBuyController({buy, nullptr, nullptr});
    links::TutorialGuide::Send("HeroBuyPopup");
    Frame();
    EXPECT_EQ(arrow->position(), buy->position());
    EXPECT_EQ(guide->mTempTutorialButton->name(), "Button_Buy");
    // A chest really opening hides the pointer directly; the copy stays until the next tag.
    links::TutorialGuide::Get()->HideGuideArrow();
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_NE(guide->mTempTutorialButton.get(), nullptr);
    links::TutorialGuide::Send("HeroBuy");
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(guide->mTempTutorialButton.get(), nullptr);

    // After "TutorialEnd" the pointer is gone for good and pointer tags lift nothing.
    guide->Listener("TutorialEnd");
    // Read through the guide's own reference, because the local arrow pointer dangles from here
    // on.
    EXPECT_EQ(guide->mGuideArrow.get(), nullptr);
    guide->Listener("ItemTapClick");
    guide->Listener("BoxOpen");
    EXPECT_EQ(guide->mTempTutorialButton.get(), nullptr);
}

TEST_F(TutorialTest, TheEndGivesTheTicketsOnceSetsTheFlagAndStartsTheBattle) {
    auto* battle = OpenBattle();
    auto* guide = Guide();
    ASSERT_NE(guide, nullptr);
    // Starting from 2 tells a gift from a fixed amount: five tickets added make 7, while setting
    // the count would give 5.
    csCashItemInfoManager::GetInstance()->SetItemCount("Ticket_GetRandomHero", BigAmount(2));
    auto* stage = csStageController::GetInstance();
    ASSERT_NE(stage, nullptr);
    // Clears the pending call, so that finding one at the end proves the tutorial scheduled it.
    stage->cancelInvoke("CreateEnemySetting");
    PlayPracticeBattle(*guide);
    guide->gameObject()->find("Ui_Chest")->getComponent<eng::Button>()->click();
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_8");
    EXPECT_NE(Value("TutorialSate"), "Y");
    EXPECT_EQ(Tickets(), BigAmount(2));

    // The world map's town button during the tutorial: the last lines, then the end.
    links::TutorialGuide::Send("TutorialEnd");
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    EXPECT_NE(Value("TutorialSate"), "Y");
    // The raw pointer cannot tell that the guide has been destroyed; this reference turns null
    // when it is.
    const eng::Ref<csTutorialController> kept(guide);
    TapThroughLines(*guide);

    EXPECT_EQ(Value("TutorialSate"), "Y");
    EXPECT_EQ(Tickets(), BigAmount(7));
    EXPECT_EQ(kept.get(), nullptr);
    EXPECT_EQ(battle->mTutorialListener.get(), nullptr);
    EXPECT_EQ(links::TutorialGuide::Get(), nullptr);
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_TRUE(battle->mWhiteDoveState);
    // Accepts either outcome: with a QuestCount of zero the dove call need not be pending.
    EXPECT_TRUE(battle->isInvoking("WhiteDoveCreateSetting") ||
                csCashItemInfoManager::GetInstance()->GetItemCount("QuestCount").IsZero());
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    // Compared exactly with the clock as it reads now, so the clock must not move on between the
    // write and this check. Stored times carry the prefix "Time_": the creation time is saved as
    // "Time_1" and kept in memory as plain 1.
    EXPECT_EQ(Value("DoveStartServerTime"), "Time_" + std::to_string(now));
    EXPECT_EQ(Value("DoevCreateTime"), "Time_1");
    EXPECT_EQ(csTimerCheckedUtill::GetInstance()->mDoveCreateTime, 1);
    auto* toast = battle->mPopupController->mToastMessage.get();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    EXPECT_EQ(toast->mMessageLabel->text, LO::String("Text_1_2324"));
    // The flag goes up with the next upload of the changed values.
    EXPECT_NE(csDataReadWriteManager::GetInstance()->mChangedDataJson["TutorialSate"], nullptr);

    // Later tags reach no one: the tickets came once.
    links::TutorialGuide::Send("TutorialEnd");
    // Leaves time for a delayed second gift, which would raise the count from 7 to 12.
    Run(1);
    EXPECT_EQ(Tickets(), BigAmount(7));
}

TEST_F(TutorialTest, TheCrackTutorialRunsInTheTownAndEndsWithTheEventPages) {
    // Together these two values make the house start at Tutorial_30. Without the first, the player
    // would still be in the battle's tutorial.
    SetValue("TutorialSate", "Y");
    SetValue("HeavenStage_1_Claer", "Y");
    engine.load("SceneHouse");
    Frame();
    auto* town = csHouseController::GetInstance();
    ASSERT_NE(town, nullptr);
    auto* guide = town->mTutorialListener.get();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->mHouseController.get(), town);
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_30");
    EXPECT_FALSE(guide->mNpcImageBase_TutorialGirl->activeSelf());
    EXPECT_TRUE(guide->mNpcImageBase_Ria->activeSelf());
    // The event pages stay away while the guide talks; the end of the test finds them opened once
    // it has gone.
    EXPECT_TRUE(csPopupController::CurrentStackNames().empty());

    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_31");
    auto* dungeon = town->mDungeonButtonBase.get();
    ASSERT_NE(dungeon, nullptr);
    EXPECT_TRUE(guide->mGuideArrow->activeSelf());
    EXPECT_EQ(guide->mGuideArrow->position(), dungeon->position());
    guide->Listener("HeroTapClick"); // not this step's
    EXPECT_EQ(guide->mCurrentIndex, "Tutorial_31");
    EXPECT_FALSE(guide->mBaseObj->activeSelf());

    // From here the pattern is the same for each step: its tag opens the box, and tapping through
    // the lines moves the index on.
    guide->Listener("OpenDungeonPopup");
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_32");
    guide->Listener("OpenCrackPopup");
    TapThroughLines(*guide);
    ASSERT_EQ(guide->mCurrentIndex, "Tutorial_33");
    EXPECT_FALSE(guide->mBaseObj->activeSelf());
    Run(1.1f); // "ShowCrackRewardDone" a second later
    EXPECT_TRUE(guide->mBaseObj->activeSelf());
    const eng::Ref<csTutorialController> kept(guide);
    TapThroughLines(*guide);

    // This tutorial has its own flag, separate from the "TutorialSate" value set at the start.
    EXPECT_EQ(Value("CrackTutorialSate"), "Y");
    EXPECT_EQ(kept.get(), nullptr);
    // The vectors are compared in order, so the stack must hold exactly these two pages in this
    // sequence.
    EXPECT_EQ(csPopupController::CurrentStackNames(),
              (std::vector<std::string>{"Popup_Attendance_New", "Popup_Attendance"}));
}

TEST(csTutorialRelays, PracticeBattlePassesOnItsEndsAndPlaysTheEnemysAttack) {
    eng::Engine engine;
    auto* object = engine.createObject("Practice");
    auto* practice = object->addComponent<csTutorialAnimationController>();
    auto* animator = object->addComponent<eng::Animator>();
    practice->mAnimator = animator;
    auto* log = engine.createObject("Guide")->addComponent<TagLog>();
    practice->mController = log;
    // Seven tags go in and four come out. "EnemyAnimationEnd" is kept back and sets the "Attack"
    // trigger instead, so the guide hears of the enemy only when its attack ends; unknown and
    // empty tags are dropped.
    for (const char* tag : {"HeroAnimationEnd", "MoveAnimationEnd", "EnemyAnimationEnd", "AttackAnimationEnd",
                            "SkillAnimationEnd", "Other", ""})
        practice->Listener(tag);
    EXPECT_EQ(log->tags, (std::vector<std::string>{"HeroAnimationEnd", "MoveAnimationEnd",
                                                   "AttackAnimationEnd", "SkillAnimationEnd"}));
    EXPECT_TRUE(animator->triggerSet("Attack"));
    EXPECT_TRUE(log->infos[0].empty());

    // The general relay sends each part's own name.
    auto* relay = object->addComponent<csGuideAnimationReceiver>();
    relay->mListener = log;
    // Clears the tags but not the infos, so from here on the two vectors no longer line up.
    log->tags.clear();
    // This relay passes "EnemyAnimationEnd" on as well, unlike the practice controller above.
    for (const char* method : {"HeroAnimationEnd", "MoveAnimationEnd", "EnemyAnimationEnd",
                               "AttackAnimationEnd", "SkillAnimationEnd"})
        relay->callMethod(method);
    EXPECT_EQ(log->tags,
              (std::vector<std::string>{"HeroAnimationEnd", "MoveAnimationEnd", "EnemyAnimationEnd",
                                        "AttackAnimationEnd", "SkillAnimationEnd"}));
}

TEST(csTutorialRelays, AdviceButtonTellsItsListenerOnlyWhenSet) {
    eng::Engine engine;
    auto* advice = engine.createObject("Advice")->addComponent<csTutoAdvice>();
    advice->ButtonAction(); // no listener: nothing
    auto* log = engine.createObject("Guide")->addComponent<TagLog>();
    advice->mListener = log;
    advice->ButtonAction();
    EXPECT_EQ(log->tags, (std::vector<std::string>{"AdviceEnd"}));
    EXPECT_EQ(log->infos[0], (csInfoMap{{"RESULT", "0"}}));
}

TEST(csTutorialRelays, HiddenPointerForgetsItsTargetAndStaysWhereItWas) {
    eng::Engine engine;
    auto* target = engine.createObject("Target");
    target->addComponent<eng::UiRect>()->sizeDelta = {50, 40};
    target->setLocalPosition({10, 20, 0});
    auto* arrow = engine.createObject("Arrow");
    auto* follow = arrow->addComponent<csTutoArrowFollowTarget>();
    follow->SetTarget(target);
    // The pointer moves and takes its target's size during a step, so one is needed before the
    // checks.
    engine.step(1.0f / 60);
    EXPECT_EQ(arrow->position(), (eng::Vec3{10, 20, 0}));
    EXPECT_EQ(arrow->getComponent<eng::UiRect>()->sizeDelta, (eng::Vec2{50, 40}));

    // Hiding is what drops the target. Showing the pointer again lets it update, so it would jump
    // to 300, 300 and grow to 90 by 90 if it still held the target.
    arrow->setActive(false);
    arrow->setActive(true);
    target->setLocalPosition({300, 300, 0});
    target->getComponent<eng::UiRect>()->sizeDelta = {90, 90};
    engine.step(1.0f / 60);
    EXPECT_EQ(arrow->position(), (eng::Vec3{10, 20, 0}));
    EXPECT_EQ(arrow->getComponent<eng::UiRect>()->sizeDelta, (eng::Vec2{50, 40}));
}

} // namespace
