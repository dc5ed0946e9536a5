/*
 * Checks how stage keys are classified, stored and looked up by csStageManager's static calls. The
 * mode cases use the key text alone. The others run on the fixture, which loads the tables and an
 * empty player, then compare what the calls return with the raw strings that csPlayerSecure holds.
 * Reading the raw values matters because a getter can answer with a default that was never saved.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/flow/csStageManager.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Raradivav::JSON::JSONObject;

class csStageManagerTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so a key that a test has not set reads as an empty string.
    void SetUp() override { memory_player::TablesAndEmptyPlayer(engine); }
    static std::string Value(const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key); }
    static void Set(const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }

    eng::Engine engine;
};

TEST(csStageManager, TheModeIsTheFirstFormTheKeyContains) {
    using M = csStageManager::StageMode;
    // The order of the checks decides, not the position in the key: "Crack_01_Map_02" is normal
    // because "Map" wins over "Crack", and "My_Tower_GoldMine_1" is a gold mine although "Tower"
    // comes first. Keys with no known form, the empty one included, count as normal.
    const std::pair<const char*, M> cases[] = {
        {"Map_01_01", M::StageMode_Normal},
        {"GoldMine_3", M::StageMode_Dungeon_GoldMine},
        {"Tower", M::StageMode_Dungeon_Tower},
        {"Crack_05_02", M::StageMode_Dungeon_Crack},
        {"Event_1", M::StageMode_Normal},
        {"Crack_01_Map_02", M::StageMode_Normal},
        {"My_Tower_GoldMine_1", M::StageMode_Dungeon_GoldMine},
        {"", M::StageMode_Normal},
    };
    for (const auto& [key, mode] : cases)
        EXPECT_EQ(csStageManager::ConverStageMode(key), mode) << key;
}

TEST_F(csStageManagerTest, AFreshPlayerEnteringTheGoldMineKeepsTheDefaultAsRecentNormal) {
    csStageManager::SetCurrentStage("GoldMine_1");
    EXPECT_EQ(Value("prev_player_play_stage"), "Map_01_01");
    EXPECT_EQ(Value("current_player_play_stage"), "GoldMine_1");
    // Only a normal stage is saved as recent, so the slot stays empty and the getter below
    // supplies its default.
    EXPECT_EQ(Value("recent_normal_play_stage"), "");
    EXPECT_EQ(csStageManager::GetRecentNormalStage(), "Map_01_01");
    EXPECT_EQ(csStageManager::GetPrevStage(), "Map_01_01");
}

TEST_F(csStageManagerTest, ANormalStageBecomesCurrentAndRecent) {
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_01");
    EXPECT_EQ(Value("current_player_play_stage"), "Map_01_01"); // the default is stored when read
    EXPECT_EQ(Value("prev_player_play_stage"), "");
    csStageManager::SetCurrentStage("Map_01_02");
    EXPECT_EQ(Value("prev_player_play_stage"), "Map_01_01");
    EXPECT_EQ(Value("recent_normal_play_stage"), "Map_01_02");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_01_02");

    // A key that is not a normal stage is refused and leaves the saved one as it was.
    csStageManager::SetRecentNormalStage("Tower");
    EXPECT_EQ(Value("recent_normal_play_stage"), "Map_01_02");
}

TEST_F(csStageManagerTest, OnlyAnExactYMarksAStageCleared) {
    for (const char* flag : {"y", "Yes", ""}) {
        Set("Normal_Stage_Clear_Map_01_01", flag);
        EXPECT_FALSE(csStageManager::IsStageClear("Map_01_01")) << flag;
    }
    Set("Normal_Stage_Clear_Map_01_01", "Y");
    EXPECT_TRUE(csStageManager::IsStageClear("Map_01_01"));
}

TEST_F(csStageManagerTest, ClearingGivesTheNextStageAndMarksThisOne) {
    EXPECT_EQ(csStageManager::GetNextStage_ToClear("Map_01_01"), "Map_01_02");
    EXPECT_TRUE(csStageManager::IsStageClear("Map_01_01"));
    // Asking again for a stage already marked as cleared gives the same answer and does not move
    // on.
    EXPECT_EQ(csStageManager::GetNextStage_ToClear("Map_01_01"), "Map_01_02");
    EXPECT_EQ(csStageManager::GetNextStage_ToClear("Map_08_01"), "Map_08_02");
    EXPECT_EQ(csStageManager::GetNextStage_ToClear("Map_M_08_03"), "NONE"); // the last stage
    EXPECT_TRUE(csStageManager::IsStageClear("Map_M_08_03"));
}

TEST_F(csStageManagerTest, MapTypesGiveTheirBackgroundAndName) {
    struct Case {
        const char* key;
        const char* object;
        const char* name;
    };
    // Types 09 and 77 and the empty key fall back to the "Glassland" object but get an empty name,
    // so an unknown map still has a background.
    for (const Case& c : {Case{"Map_01_02", "Glassland", "Grassland"}, Case{"Map_02_01", "Desert", "Desert"},
                          Case{"Map_08_01", "Havenmap", "Heaven Map"}, Case{"Map_09_01", "Glassland", ""},
                          Case{"Map_77_01", "Glassland", ""}, Case{"", "Glassland", ""}}) {
        EXPECT_EQ(csStageManager::Get_Map_ObjectName(c.key), c.object) << c.key;
        EXPECT_EQ(csStageManager::GetNormalStageName(c.key), c.name) << c.key;
    }
}

} // namespace
