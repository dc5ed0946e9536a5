/*
 * Runs the stage's spawns as named timers on the owner component. Each run fetches the stage
 * values anew through mStage, so a change of stage takes effect at the next tick, and then works
 * through the monster factory. The two enemy spawns arm their own next run; where one returns
 * early, its chain stops until the method is called again. The isInvoking checks keep a single
 * pending timer per name however often the methods are called.
 */
#include "battle/flow/csEnemySpawnSchedule.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageManager.h"
#include "core/base/csNumberText.h"
#include "core/links/TutorialGuide.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"

csEnemySpawnSchedule::csEnemySpawnSchedule(eng::Component& owner, StageReader stage)
    : mOwner(owner), mStage(std::move(stage)) {
    // The callbacks capture this and the owner is held by reference, so the schedule must live as
    // long as the owner can still fire these names.
    owner.bind(kCreateEnemySetting, [this] { CreateEnemySetting(); });
    owner.bind(kCreateCrackEnemySetting, [this] { CreateCrackEnemySetting(); });
    owner.bind(kCreateOre, [this] { CreateOre_Normal_Stage(); });
    // Nothing answers the wave timer: a tower wave holds only its castle.
}

const std::string* csEnemySpawnSchedule::PickEnemyKey(const StageValues& stage) {
    if (stage.mEnemyKey.empty()) {
        Debug::Log("Error");
        return nullptr;
    }
    // The index must stay below the size, so this relies on the integer range leaving out its
    // upper end.
    const int index = mOwner.engine().random().range(0, static_cast<int>(stage.mEnemyKey.size()));
    return &stage.mEnemyKey[static_cast<std::size_t>(index)];
}

void csEnemySpawnSchedule::CreateEnemySetting() {
    const StageValues stage = mStage();
    auto* factory = csMonsterFactoryController::GetInstance();
    if (!factory) return;
    // The guide's practice fight comes before the battle proper, which the guide's end starts.
    if (links::TutorialGuide::Get() && csPlayerSecure::GetInstance()->GetString("TutorialSate") != "Y")
        return;
    // Dying enemies count until their objects go; the next death on the map arms this again.
    if (factory->GetMonsterCount() >= stage.mMaxCount ||
        !factory->GetMonsterType(csEnemyBase::MonsterType_Boss).empty())
        return;
    // A key without a usable row is skipped; the schedule goes on.
    if (const auto* key = PickEnemyKey(stage))
        factory->CreateMonster(stage.mCurrentMapKey, csEnemyBase::MonsterType_Normal, *key,
                               stage.mEnemyLevel);
    // Armed even when no key was picked. Without the check, an outside call during the wait would
    // start a second chain and double the spawn rate.
    if (!mOwner.isInvoking(kCreateEnemySetting)) mOwner.invoke(kCreateEnemySetting, stage.mEnemyCreateTime);
}

void csEnemySpawnSchedule::CreateCrackEnemySetting() {
    const StageValues stage = mStage();
    if (stage.mEnemyKey.empty()) return;
    auto* factory = csMonsterFactoryController::GetInstance();
    // On a map of another mode nothing spawns and the timer isn't armed again, but the tutorial
    // part below still runs.
    if (factory &&
        csStageManager::ConverStageMode(stage.mCurrentMapKey) == csStageManager::StageMode_Dungeon_Crack) {
        if (const auto* key = PickEnemyKey(stage))
            factory->CreateMonster(stage.mCurrentMapKey, csEnemyBase::MonsterType_Normal, *key,
                                   stage.mEnemyLevel);
        if (!mOwner.isInvoking(kCreateCrackEnemySetting))
            mOwner.invoke(kCreateCrackEnemySetting, stage.mEnemyCreateTime);
    }
    // Once per player, in any mode.
    auto* values = csPlayerSecure::GetInstance();
    if (!values->GetString(kCrackTutorialShown).empty()) return;
    values->SetString(kCrackTutorialShown, "Y");
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopupCrackIngameTutorial();
}

void csEnemySpawnSchedule::WaveSettingEnemy() {
    const StageValues stage = mStage();
    auto* factory = csMonsterFactoryController::GetInstance();
    if (stage.mCastleDestroy || !stage.mIsWaveStage || !factory || factory->GetMonsterCount() > 9) return;
    const auto* delay = stage.mCurrentWaveInfo.Find("Delay");
    const auto seconds = delay ? csNumberText::ParseFloat(*delay) : std::nullopt;
    // A missing cell and an unreadable number end alike, before the cancel below, so a timer armed
    // earlier keeps running.
    if (!seconds) {
        Debug::Log("Error");
        return;
    }
    // A repeated call restarts the wait instead of adding a second timer.
    mOwner.cancelInvoke(kWaveCreateEnemy);
    mOwner.invoke(kWaveCreateEnemy, *seconds);
}

void csEnemySpawnSchedule::CreateOre_Normal_Stage() {
    const StageValues stage = mStage();
    if (csStageManager::ConverStageMode(stage.mCurrentMapKey) != csStageManager::StageMode_Normal) return;
    if (auto* factory = csMonsterFactoryController::GetInstance()) factory->CreateOre(stage.mCurrentMapKey);
}

void csEnemySpawnSchedule::StartOreTimer() {
    // The timer isn't stopped here when the map changes; on a map that isn't normal its ticks
    // simply return.
    if (!mOwner.isInvoking(kCreateOre)) mOwner.invokeRepeating(kCreateOre, 0, kOrePeriod);
}
