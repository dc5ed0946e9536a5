#include "battle/flow/csEnemySpawnSchedule.h"

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"

csEnemySpawnSchedule::csEnemySpawnSchedule(eng::Component& owner, StageValues& stage) : mOwner(owner), mStage(stage) {
    owner.bind(kCreateEnemySetting, [this] { CreateEnemySetting(); });
    owner.bind(kCreateCrackEnemySetting, [this] { CreateCrackEnemySetting(); });
    owner.bind(kCreateOre, [this] { CreateOre_Normal_Stage(); });
    // Nothing answers the wave timer: a tower wave holds only its castle.
}

const std::string* csEnemySpawnSchedule::PickEnemyKey() {
    if (mStage.mEnemyKey.empty()) {
        Debug::Log("Error");
        return nullptr;
    }
    const int index = mOwner.engine().random().range(0, static_cast<int>(mStage.mEnemyKey.size()));
    return &mStage.mEnemyKey[static_cast<std::size_t>(index)];
}

void csEnemySpawnSchedule::CreateEnemySetting() {
    auto* factory = csMonsterFactoryController::GetInstance();
    if (!factory) return;
    // Dying enemies count until their objects go; the next death on the map arms this again.
    if (factory->GetMonsterCount() >= mStage.mMaxCount || !factory->GetMonsterType(csEnemyBase::MonsterType_Boss).empty())
        return;
    // A key without a usable row is skipped; the schedule goes on.
    if (const auto* key = PickEnemyKey())
        factory->CreateMonster(mStage.mCurrentMapKey, csEnemyBase::MonsterType_Normal, *key, mStage.mEnemyLevel);
    if (!mOwner.isInvoking(kCreateEnemySetting)) mOwner.invoke(kCreateEnemySetting, mStage.mEnemyCreateTime);
}

void csEnemySpawnSchedule::CreateCrackEnemySetting() {
    if (mStage.mEnemyKey.empty()) return;
    if (csStageManager::ConverStageMode(mStage.mCurrentMapKey) != csStageManager::StageMode_Dungeon_Crack) return;
    auto* factory = csMonsterFactoryController::GetInstance();
    if (!factory) return;
    if (const auto* key = PickEnemyKey())
        factory->CreateMonster(mStage.mCurrentMapKey, csEnemyBase::MonsterType_Normal, *key, mStage.mEnemyLevel);
    if (!mOwner.isInvoking(kCreateCrackEnemySetting))
        mOwner.invoke(kCreateCrackEnemySetting, mStage.mEnemyCreateTime);
}

void csEnemySpawnSchedule::WaveSettingEnemy() {
    auto* factory = csMonsterFactoryController::GetInstance();
    if (mStage.mCastleDestroy || !mStage.mIsWaveStage || !factory || factory->GetMonsterCount() > 9) return;
    const auto* delay = mStage.mCurrentWaveInfo.Find("Delay");
    const auto seconds = delay ? csNumberText::ParseFloat(*delay) : std::nullopt;
    if (!seconds) {
        Debug::Log("Error");
        return;
    }
    mOwner.cancelInvoke(kWaveCreateEnemy);
    mOwner.invoke(kWaveCreateEnemy, *seconds);
}

void csEnemySpawnSchedule::CreateOre_Normal_Stage() {
    if (csStageManager::ConverStageMode(mStage.mCurrentMapKey) != csStageManager::StageMode_Normal) return;
    if (auto* factory = csMonsterFactoryController::GetInstance()) factory->CreateOre(mStage.mCurrentMapKey);
}

void csEnemySpawnSchedule::StartOreTimer() {
    if (!mOwner.isInvoking(kCreateOre)) mOwner.invokeRepeating(kCreateOre, 0, kOrePeriod);
}
