#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "core/links/TutorialGuide.h"
#include "core/popups/csPopupController.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Widgets.h"
#include "scenes/csSceneBuilders.h"
#include "scenes/csTutorialController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// A new player's first battle under the driver. The bars, the recruit screen and the world map
/// are not in the scene yet, so each is a plain button here that sends the guide what that control
/// will send it; everything else is the game's own.
struct TutorialRoad {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    csMainGameController* battle = nullptr;

    TutorialRoad() {
        memory_player::Start(engine);
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load("SceneBattle");
        driver.stepFrames(1);
        battle = csMainGameController::GetInstance();
    }

    eng::SceneObject* Control(const char* name, std::function<void()> pressed) {
        auto* object = engine.createObject(name, engine.find("Canvas_UI"));
        object->addComponent<eng::UiRect>()->sizeDelta = {160, 90};
        object->addComponent<eng::Button>()->onClick.addListener(std::move(pressed));
        return object;
    }
    std::function<void()> Tag(const char* tag) {
        return [this, tag] {
            if (auto* guide = battle->mTutorialListener.get()) guide->Listener(tag);
        };
    }
    /// Runs the script's lines; the first failing one is reported with the screen.
    bool Play(const std::string& script) {
        std::istringstream in(script);
        return driver.runScript(in, "tutorial.script") == 0;
    }
};

// Two taps a line: the first shows the whole line, the second moves on.
const char* const kPracticeBattle = R"(
expect [label "W"
press TalkBox
expect [label "Welcome, commander! I am your guide on the battlefield."]
press TalkBox
press TalkBox
press TalkBox
expect-not TalkBox
press Button_Advice
run 1.2s
press TalkBox
press TalkBox
press TalkBox
press TalkBox
run 1.2s
press TalkBox
press TalkBox
run 2.2s
press TalkBox
press TalkBox
press TalkBox
press TalkBox
run 2.5s
press TalkBox
expect [label "The enemy is gone! Beaten enemies pay gold."]
press TalkBox
press TalkBox
press TalkBox
run 0.5s
press Ui_Chest
press TalkBox
press TalkBox
expect GuideArrow
)";

// The pointer walk: each press is on the copy the guide lifts over its control; the dim cover
// holds the controls themselves.
const char* const kPointerWalk = R"(
press TempButtonBase/Tab_Item
press TempButtonBase/ChestSlot
press TempButtonBase/Button_Open
)";
const char* const kPointerWalkOn = R"(
press TempButtonBase/Button_Recruit
press TempButtonBase/Button_Buy
press TempButtonBase/Button_BoughtClose
press TempButtonBase/Button_RecruitClose
press TempButtonBase/Tab_Map
press TempButtonBase/Button_Town
press TalkBox
press TalkBox
press TalkBox
press TalkBox
expect-not Popup_Tuto_Npc
)";

TEST(TutorialRoad, ANewPlayerWalksTheWholeTutorialAndTheBattleBegins) {
    TutorialRoad road;
    ASSERT_NE(road.battle, nullptr);
    ASSERT_NE(road.battle->mTutorialListener.get(), nullptr);
    auto* battle = road.battle;
    battle->mTutorial_2_Obj = road.Control("Tab_Item", road.Tag("ItemTapClick"));
    battle->mTutorial_3_Obj = road.Control("ChestSlot", road.Tag("BoxOpen"));
    // The chest opened and its result was taken.
    battle->mTutorial_3_1_Obj = road.Control("Button_Open", road.Tag("TutorialMapTap"));
    battle->mTutorial_8_Obj = road.Control("Tab_Map", road.Tag("TutorialGoTown"));
    road.Control("Tab_Hero", road.Tag("HeroTapClick"));
    // The recruit screen hands the guide its controls when it opens, then reports its opening's end.
    auto* buy = road.Control("Button_Buy", [] { links::TutorialGuide::Send("HeroBuy"); });
    auto* boughtClose =
        road.Control("Button_BoughtClose", [] { links::TutorialGuide::Send("HeroBuySuccess"); });
    auto* recruitClose =
        road.Control("Button_RecruitClose", [] { links::TutorialGuide::Send("TutorialMapTap"); });
    battle->mTutorial_5_Obj = road.Control("Button_Recruit", [=] {
        if (auto* guide = dynamic_cast<csTutorialController*>(battle->mTutorialListener.get()))
            guide->SetHeroBuyController({buy, boughtClose, recruitClose});
        links::TutorialGuide::Send("");
        links::TutorialGuide::Send("HeroBuyPopup");
    });
    battle->mTutorial_9_Obj = road.Control("Button_Town", road.Tag("TutorialEnd"));

    const BigAmount gems =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM);
    ASSERT_TRUE(road.Play(kPracticeBattle)) << road.out.str();
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM),
              gems + BigAmount(10));
    auto* stage = csStageController::GetInstance();
    stage->cancelInvoke("CreateEnemySetting");
    ASSERT_TRUE(road.Play(kPointerWalk)) << road.out.str();
    // The hero tab is not lifted: a press on it is refused, so its tag comes as the tab sends it.
    const auto covered = road.driver.execute("press Canvas_UI/Tab_Hero");
    EXPECT_FALSE(covered.ok);
    EXPECT_FALSE(covered.pending);
    EXPECT_NE(covered.message.find("is covered by Canvas_Tutorial/TutorialBase/Popup_Tuto_Npc/DimCover"),
              std::string::npos)
        << covered.message;
    // Nor does the short screen offer it: only the guide's own controls and its lifted copy.
    const std::string screen = road.driver.execute("show").message;
    EXPECT_EQ(screen.find("(Canvas_UI/Tab_Hero)"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("  (Tab_Hero)"), std::string::npos) << screen;
    road.Tag("HeroTapClick")();
    ASSERT_TRUE(road.Play(kPointerWalkOn)) << road.out.str();

    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("TutorialSate"), "Y");
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("Ticket_GetRandomHero"), BigAmount(5));
    EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_NE(road.out.str().find("* opened Toast \"You got 5 random recruit tickets!\""), std::string::npos)
        << road.out.str();
}

} // namespace
