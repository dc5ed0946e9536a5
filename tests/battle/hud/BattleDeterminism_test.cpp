#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "battle/flow/csStageManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/ScriptedBattle.h"

namespace {

std::string Exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

/// Kills, gold, every unit's HP each second and the stage events in the order they happen.
struct Trace {
    std::string text;
    std::string stageKey;
    bool boss = false;
    int kills = 0;

    void Event(const std::string& line) { text += line + "\n"; }

    void Frame(battleplay::Battle& battle, int frame) {
        auto* stage = battle.Stage();
        if (!stage) return;
        if (stage->mCurrentMapKey != stageKey) {
            stageKey = stage->mCurrentMapKey;
            Event("stage " + stageKey);
        }
        if (stage->mBossStage != boss) {
            boss = stage->mBossStage;
            Event(boss ? "boss warning" : "boss over");
        }
        if (frame % 60 != 0) return;
        auto* wallet = csCashItemInfoManager::GetInstance();
        kills = csRecordJson::Low32(wallet->GetItemCount("Event_NewYear_MonsterKillCount"));
        std::string line = "t" + std::to_string(frame / 60) + " kills " + std::to_string(kills) + " count " +
                           std::to_string(stage->mEnemyDieCount) + " gold " +
                           wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToString();
        for (const auto& object : stage->mHeroObj)
            if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr)
                line += " " + hero->mHeroKey + "=" + Exact(hero->GetCurrentHP()) + "@" +
                        Exact(object->position().x);
        if (auto* factory = battle.Factory())
            for (const auto& enemy : factory->GetMonsterAll())
                line += " " + enemy->mEnemyKey + "=" + Exact(enemy->GetCurrentHP()) + "@" +
                        Exact(enemy->gameObject()->position().x);
        Event(line);
    }

    std::uint64_t Hash() const {
        std::uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    }
};

/// One seeded stage from the default stage: five heroes placed by code in the first ten seconds,
/// four minutes of play in all.
Trace Play(std::uint64_t seed) {
    battleplay::Battle battle(seed);
    Trace trace;
    const auto& team = battleplay::FullTeam();
    for (int frame = 1; frame <= 240 * 60; ++frame) {
        // A hero every two seconds, as a player drags them from the bar.
        if (frame % 120 == 0 && frame / 120 <= static_cast<int>(team.size())) {
            const auto& placing = team[static_cast<std::size_t>(frame / 120 - 1)];
            battleplay::PlaceHero(battle.engine, placing.heroKey, placing.x);
            trace.Event(std::string("placed ") + placing.heroKey);
        }
        battle.engine.step(battleplay::Battle::kFrame);
        trace.Frame(battle, frame);
    }
    return trace;
}

std::string Hex(std::uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The same seed and placing give the same battle. The CI compares this hash between the Release
// and the sanitizer build (GAME_TRACE_HASH_OUT names the file each build writes it to).
TEST(BattleDeterminism, OneSeededStageGivesOneTrace) {
    const Trace first = Play(20261226);
    const Trace second = Play(20261226);
    // Every hero placed; the team fights through the first stage's boss to the next stage.
    for (const auto& placing : battleplay::FullTeam())
        EXPECT_NE(first.text.find(std::string("placed ") + placing.heroKey), std::string::npos);
    EXPECT_NE(first.text.find("t240 "), std::string::npos);
    EXPECT_GE(first.kills, 10);
    EXPECT_NE(first.text.find("boss warning"), std::string::npos);
    EXPECT_NE(first.text.find("stage Map_01_02"), std::string::npos);
    EXPECT_EQ(first.text, second.text);
    EXPECT_EQ(first.Hash(), second.Hash());
    EXPECT_NE(Play(7).Hash(), first.Hash()); // the trace follows the random source

    const std::string hash = Hex(first.Hash());
    std::printf("battle trace hash %s\n", hash.c_str());
    ::testing::Test::RecordProperty("trace_hash", hash);
    if (const char* out = std::getenv("GAME_TRACE_HASH_OUT")) std::ofstream(out) << hash << "\n";
}

} // namespace
