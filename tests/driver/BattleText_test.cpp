#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "battle/hud/csBattleSceneTemplates.h"
#include "core/assets/csTableInfoManager.h"
#include "core/scene/csLoadingFlag.h"
#include "driver/BattleText.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

struct BattleView {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};

    BattleView() {
        engine.http().useScripted();
        csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
        auto* store = csDataReadWriteManager::GetInstance();
        store->mInfoJson = Raradivav::JSON::JSONObject(Raradivav::JSON::JSONObject::Type::OBJECT);
        store->mMachineState = csDataReadWriteManager::SaveMachineState_Ing;
        csPlayerSecure::GetInstance()->SetString("TutorialSate", "Y");
        csLoadingFlag::SetLoaded();
        engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
        drv::attachGame(engine, driver);
        engine.load("SceneBattle");
        driver.stepFrames(1);
    }
};

TEST(BattleText, APersonSeesTheEnemiesArrive) {
    BattleView v;
    ASSERT_TRUE(v.driver.execute("run 10s").ok);
    const std::string text = v.driver.execute("show").message;
    EXPECT_NE(text.find("battle: Grassland 1-1  kills ( 0 / 10 )  boss -  gold 0  gems 0  speed x1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("units: 4\n"), std::string::npos) << text; // the ore and three enemies
    EXPECT_NE(text.find("  a  EnemyOre_Base ore"), std::string::npos) << text;
    EXPECT_NE(text.find("HP 60/60"), std::string::npos) << text;
    const auto field = text.find("field: |");
    ASSERT_NE(field, std::string::npos) << text;
    const std::string strip = text.substr(field + 8, drv::kStripCells);
    // Melee enemies walk in from x ±1.9, outside the attack field's edges; two on one side share a cell.
    const auto left = strip.find_first_not_of('.');
    const auto right = strip.find_last_not_of('.');
    EXPECT_LE(left, 3u) << strip;
    EXPECT_GE(right, std::size_t(drv::kStripCells - 4)) << strip;
    EXPECT_EQ(std::count(strip.begin(), strip.end(), ':'), 2) << strip;
}

TEST(BattleText, NothingOutsideABattle) {
    eng::Engine engine;
    EXPECT_EQ(drv::drawBattle(engine), "");
}

} // namespace
