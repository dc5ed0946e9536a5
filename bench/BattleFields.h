#pragma once
// The battle fields the benches play: the scripted heroes' battle with a team that holds, a full
// field of the stage's maximum of enemies, and the skills on automatic.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "tests/battle/ScriptedBattle.h"

namespace bench_fields {

constexpr std::uint64_t kSeed = 20261226;

constexpr double kCannotFall = 1e15;

/// Heroes that cannot fall, so the team holds and the stages go on fighting.
inline void HeroesHold(battleplay::Battle& battle) {
    for (const auto& object : battle.Stage()->mHeroObj)
        if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
            hero && hero->GetMaxHP() < kCannotFall / 2)
            hero->SetMaxHp(kCannotFall, true);
}

inline void EnemiesHold(battleplay::Battle& battle) {
    for (const auto& enemy : battle.Factory()->GetMonsterAll())
        if (enemy && enemy->GetMaxHP() < kCannotFall / 2) enemy->SetMaxHp(kCannotFall, true);
}

/// Skills on automatic, as the player has them after the ad's grant: every hero casts when its
/// roll comes, none waits for a tap.
inline void SkillsOnAutomatic() {
    auto* values = csPlayerSecure::GetInstance();
    values->SetString("SkillAutoVexoAds", "Y");
    values->SetString("SkillAutoState", "Y");
}

/// Five heroes and the stage's maximum of enemies, none of which can fall, so every frame is a
/// frame of a full field. With `ownHp`, each enemy's own maximum before it was lifted is kept
/// there, and the skills are on automatic.
inline std::unique_ptr<battleplay::Battle>
FullField(std::unordered_map<csEnemyBase*, double>* ownHp = nullptr) {
    auto battle = std::make_unique<battleplay::Battle>(kSeed);
    if (ownHp) SkillsOnAutomatic();
    battle->Stage()->InitStage("Map_08_01");
    battle->Place(5);
    auto* stage = battle->Stage();
    auto* factory = battle->Factory();
    for (int frame = 0; frame < 120 * 60 && factory->GetMonsterCount() < stage->mMaxCount; ++frame) {
        battle->Frames(1);
        for (const auto& enemy : factory->GetMonsterAll())
            if (enemy->GetMaxHP() < 1e12) {
                if (ownHp) ownHp->emplace(enemy.get(), enemy->GetMaxHP());
                enemy->SetMaxHp(1e15, true);
            }
        for (const auto& object : stage->mHeroObj)
            if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
                hero && hero->GetMaxHP() < 1e12)
                hero->SetMaxHp(1e15, true);
    }
    battle->Frames(600); // settle: every hero has found its enemy
    return battle;
}

/// The fallen made up at once (a few a frame), so the field holds the stage's maximum.
inline void FillWave(battleplay::Battle& battle, int frame) {
    auto* stage = battle.Stage();
    auto* factory = battle.Factory();
    for (int made = 0; factory->GetMonsterCount() < stage->mMaxCount && made < 4; ++made)
        factory->CreateMonster(
            stage->mCurrentMapKey, csEnemyBase::MonsterType_Normal,
            stage->mEnemyKey.at(static_cast<std::size_t>(frame + made) % stage->mEnemyKey.size()),
            stage->mEnemyLevel);
}

/// The full field made mortal again: each enemy its own maximum back, so it dies to the heroes'
/// hits and skills and the stage spawns its successor; the skills on automatic.
inline std::unique_ptr<battleplay::Battle> FullFieldFight() {
    std::unordered_map<csEnemyBase*, double> ownHp;
    auto battle = FullField(&ownHp);
    for (const auto& enemy : battle->Factory()->GetMonsterAll())
        if (auto own = ownHp.find(enemy.get()); own != ownHp.end()) enemy->SetMaxHp(own->second, true);
    return battle;
}

} // namespace bench_fields
