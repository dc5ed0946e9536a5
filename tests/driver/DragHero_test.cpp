/*
 * Plays the drag of a hero from its slot in the bar onto the battlefield, through the same text
 * commands a person types. The player's saved values, the hero record and the hero figure are all
 * put in place before the battle scene is loaded. After that the test works on what "show" prints
 * and on what each command answers.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// A hero figure for this test alone (the game's figures come with the heroes' own classes).
eng::SceneObject* TestHero(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("TestHero", parent);
    // The base component needs its animation set by hand here, as no prefab of the game's does it
    // for this bare figure.
    root->addComponent<csHeroBase>()->mAnimation = root->addComponent<csHeroAnimation>();
    return root;
}

TEST(DragHero, APersonDragsAHeroFromItsSlotOntoTheField) {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    memory_player::Start(engine);
    auto* values = csPlayerSecure::GetInstance();
    // These values and the record below are stored before the load, so the scene starts with four
    // open slots and one hero ready in the first.
    values->SetString("TutorialSate", "Y");
    values->SetString("OpenHeroButtonSlotCount", "Count_4");
    csPlayerInfoManager::GetInstance()->AddHeroInfoDic(
        {{"Key", "Hero_09"}, {"Level", "1"}, {"State", "Slot"}, {"BattleState", "Ready"}});
    battleplay::RegisterHeroFigures(engine, TestHero);
    engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
    drv::attachGame(engine, driver);
    engine.load("SceneBattle");
    driver.stepFrames(1);

    std::string text = driver.execute("show").message;
    // 1/4 is one hero in four open slots; the fifth slot is shown as well, but as one for sale.
    EXPECT_NE(text.find("hero bar (1/4):  1 Squire Tom Ready  2 empty  3 empty  4 empty  5 on sale 500 G\n"),
              std::string::npos)
        << text;
    // Slots that hold no hero refuse at once, saying why.
    const std::pair<const char*, const char*> refused[] = {
        {"drag-hero 9 0 0", "not dragged: hero slot 9 is not shown"},
        {"drag-hero 2 0 0", "not dragged: hero slot 2 is empty"},
        {"drag-hero 5 0 0", "not dragged: hero slot 5 is on sale, it holds no hero"}};
    for (const auto& [line, why] : refused) {
        const auto r = driver.execute(line);
        EXPECT_FALSE(r.ok) << line;
        // Not pending means the refusal is final: waiting would not put a hero into these slots.
        EXPECT_FALSE(r.pending) << line;
        EXPECT_NE(r.message.find(why), std::string::npos) << r.message;
    }
    ASSERT_TRUE(driver.execute("drag-hero 1 0.4 0.1").ok);
    text = driver.execute("show").message;
    EXPECT_NE(text.find("1 Squire Tom Battle"), std::string::npos) << text;
    // The x shown is the first number of the drag command, so the hero stands where it was
    // dropped.
    EXPECT_NE(text.find("  A  Squire Tom    hero        x 0.4 "), std::string::npos) << text;
    // The count of heroes in battle is written to the player's saved values too, not just drawn.
    EXPECT_EQ(values->GetString("BattleHeroCount"), "Count_1");
}

} // namespace
