#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "battle/flow/csStageController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroController.h"
#include "driver/BattleText.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/state/MemoryPlayer.h"

namespace {

struct BattleView {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};

    BattleView() {
        memory_player::Start(engine);
        csPlayerSecure::GetInstance()->SetString("TutorialSate", "Y");
        engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
        drv::attachGame(engine, driver);
        engine.load("SceneBattle");
        driver.stepFrames(1);
    }
};

// A melee hero as the hero slot will make it; it joins the stage's heroes, whom the enemies look for.
csHeroController* PlaceHero(const std::string& key, float x) {
    auto* hero = battleplay::PlaceMeleeHero(key, x, 20, 400);
    csStageController::GetInstance()->mHeroObj.emplace_back(hero->gameObject());
    return hero;
}

std::string Strip(const std::string& text) {
    const auto field = text.find("field: |");
    return field == std::string::npos ? std::string() : text.substr(field + 8, drv::kStripCells);
}

TEST(BattleText, APersonSeesTheEnemiesArrive) {
    BattleView v;
    ASSERT_TRUE(v.driver.execute("run 3.2s").ok);
    const std::string text = v.driver.execute("show").message;
    EXPECT_NE(text.find("battle: Grassland 1-1  kills ( 0 / 10 )  boss -  gold 0  gems 0  speed x1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("units: 2\n"), std::string::npos) << text; // the ore and the first enemy
    EXPECT_NE(text.find("  a  EnemyOre_Base ore"), std::string::npos) << text;
    EXPECT_NE(text.find("HP 60/60"), std::string::npos) << text;
    EXPECT_NE(text.find("starting"), std::string::npos) << text; // it acts half a second after it came
    // Melee enemies come in at x ±1.9, outside the attack field's edges.
    const std::string strip = Strip(text);
    const auto left = strip.find('b'), right = strip.rfind('b');
    EXPECT_TRUE(left <= 3u || right >= std::size_t(drv::kStripCells - 4)) << strip;
    EXPECT_EQ(std::count(strip.begin(), strip.end(), ':'), 2) << strip;
}

TEST(BattleText, HeroesPlacedByCodeMeetTheEnemiesAndTheDeadLeave) {
    BattleView v;
    auto* left = PlaceHero("Hero_09", -0.4f);
    auto* right = PlaceHero("Hero_10", 0.4f);
    ASSERT_TRUE(v.driver.execute("run 4s").ok);
    const std::string early = v.driver.execute("show").message;
    // The enemies walk in from the edges towards the middle.
    EXPECT_NE(early.find("walking"), std::string::npos) << early;
    ASSERT_TRUE(v.driver.execute("run 70s").ok);
    const std::string text = v.driver.execute("show").message;
    EXPECT_NE(text.find("  A  Hero_09"), std::string::npos) << text;
    // Both sides have struck: the heroes have lost HP, and the dead enemies have left the list.
    EXPECT_LT(left->GetCurrentHP() + right->GetCurrentHP(), 800.0) << text;
    EXPECT_EQ(text.find("dead"), std::string::npos) << text;
    EXPECT_EQ(text.find("gold 0 "), std::string::npos) << text; // the kills paid through the heroes
}

TEST(BattleText, AMeleeHerosWhirlwindSpinsInTheBattle) {
    BattleView v;
    csPlayerSecure::GetInstance()->SetString("SkillAutoState", "Y");
    auto* hero = PlaceHero("Hero_09", 0);
    hero->mSkillKey = "Skill_12";
    hero->mSkillPer = 50;
    bool spun = false;
    for (int i = 0; i < 60 * 40 && !spun; ++i) {
        v.driver.stepFrames(1);
        spun = hero->mWhirlwindState;
    }
    ASSERT_TRUE(spun);
    ASSERT_TRUE(hero->mWhirlwindObj);
    ASSERT_TRUE(v.driver.execute("run 5s").ok);
    EXPECT_FALSE(hero->mWhirlwindState); // the spin has run its rounds
    EXPECT_FALSE(hero->mWhirlwindObj);
}

TEST(BattleText, NothingOutsideABattle) {
    eng::Engine engine;
    EXPECT_EQ(drv::drawBattle(engine), "");
}

} // namespace

namespace {

// The watch's compare reads texts of 4 to 16 letters as two overlapping words; it must answer as
// == does for every length around those bounds and a difference at any place, the ends included.
TEST(BattleText, TheQuickTextCompareAnswersAsEqualityDoes) {
    for (std::size_t n = 0; n <= 24; ++n) {
        const std::string a = std::string("Hero_09/Battle:12/30 xyz").substr(0, n);
        EXPECT_TRUE(drv::sameText(a, std::string(a))) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = static_cast<char>(b[at] ^ 0x20);
            EXPECT_EQ(drv::sameText(a, b), a == b) << n << " at " << at;
        }
        EXPECT_FALSE(drv::sameText(a, a + "0")) << n;
    }
}

} // namespace
