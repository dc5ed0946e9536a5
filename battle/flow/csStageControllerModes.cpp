// The timed modes of the stage controller: the gold mine, the tower run and the crack stages.
#include <algorithm>
#include <functional>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csCrackSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csItemBattleValue.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Cash = links::CashWallet;

using csSecureText::SetValue;
using csSecureText::Value;

// Only a prefix at the very start is removed, because rfind with position 0 tests that one place:
// "Wave_7" becomes "7". Text without the prefix comes back unchanged, so a bare number still
// parses.
std::string Stripped(std::string text, const std::string& prefix) {
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

/// The number of a stored value after its prefix; `fallback` when it is empty or not a number.
int NumberOf(const std::string& key, const std::string& prefix, int fallback) {
    return csNumberText::ParseInt32Or(Stripped(Value(key), prefix), fallback);
}

/// Minutes and seconds of a countdown; a countdown pushed past its end shows 00:00.
std::string Clock(int seconds) {
    return csStringUtill::GetChangeToTimeString(std::max(seconds, 0));
}

/// A screen that has not landed yet never calls its listener; the flow then goes on when it
/// closes, through a timer of the owner so that nothing runs while a scene is being torn down.
void GoOnWhenStandInCloses(csPopupBase* popup, eng::Component& owner, const std::string& method) {
    // A popup that does not carry csPopupStandIn needs no help here, since its own listener drives
    // the flow. A null popup is accepted and ignored.
    if (!popup || !popup->gameObject()->getComponent<csPopupStandIn>()) return;
    eng::Ref<eng::Component> self(&owner);
    // The owner is looked up again when the popup is destroyed. If it is gone by then, nothing is
    // invoked.
    popup->OnDestroyNotice.add([self, method] {
        if (auto* component = self.get()) component->invoke(method, 0);
    });
}

// normal and magic are the two resistances before stage points are added. The row's place in
// kCracks ties it to its crack: row n - 1 belongs to "Crack_0n", so reordering the rows changes
// names and resistances together.
struct Crack {
    const char* nameKey;
    int normal;
    int magic;
};
// Base resistances of each crack before its stage's 5 points a stage.
const Crack kCracks[] = {{"Text_1_1861", 0, 20},
                         {"Text_1_1862", 10, 40},
                         {"Text_1_1863", 20, 60},
                         {"Text_1_1864", 30, 80},
                         {"Text_1_1865", 40, 100}};

/// 1 to 5 for a key naming "Crack_01" to "Crack_05", 0 for any other.
int CrackNumber(const std::string& key) {
    // The name may stand anywhere in the key, so a full stage key matches as well as the bare
    // crack name.
    for (int n = 1; n <= 5; ++n)
        if (key.find("Crack_0" + std::to_string(n)) != std::string::npos) return n;
    return 0;
}

std::string CrackName(const std::string& key) {
    // A key that names no crack takes the first crack's name; without that case the index would be
    // -1.
    const int n = CrackNumber(key);
    return LO::String(kCracks[n == 0 ? 0 : n - 1].nameKey);
}

/// "{0}[{1}/5]".
std::string CrackStageName(const std::string& crackName, int stage) {
    return crackName + "[" + std::to_string(stage) + "/" + std::to_string(csStageController::kCrackStages) +
           "]";
}

// The result can be null. Callers either return early or replace it with an empty row.
const csTableRow* CrackRow(const std::string& key) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Crack_Dungeon, key);
}

// A missing column reads as an empty string, so the number parsers in the callers end up at their
// fallback.
std::string CellOf(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? *value : std::string();
}

} // namespace

// Ties the method names used as strings by invoke, isInvoking and cancelInvoke to the real
// methods. The text must match exactly in both places, so renaming a method here means changing
// its string at each invoke and cancel too.
void csStageController::BindModeTimers() {
    bind("GoldMineTimeRefresh", [this] { GoldMineTimeRefresh(); });
    bind("GoldMineClear", [this] { GoldMineClear(); });
    bindText("SettingMap_GoldMine", [this](const std::string& level) { SettingMap_GoldMine(level); });
    bind("CastleTimeRefresh", [this] { CastleTimeRefresh(); });
    bind("EnterCastleBattle", [this] { EnterCastleBattle(); });
    bind("TowerGiveUp", [this] { TowerGiveUp(); });
    bind("WaveMapEnd", [this] { WaveMapEnd(); });
    bind("CrackDungeonTimeRefresh", [this] { CrackDungeonTimeRefresh(); });
    bind("StartCrackWave", [this] { StartCrackWave(); });
}

void csStageController::ResetHeroesOnField() {
    // The loop walks a copy of the list, so a change to mHeroObj during ResetInfo cannot disturb
    // it. Entries whose object is gone or has no csHeroBase are skipped.
    const auto heroes = mHeroObj;
    for (const auto& entry : heroes) {
        auto* object = entry.get();
        if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr) hero->ResetInfo();
    }
}

// ---- Gold mine ----

int csStageController::GoldMineGold(const std::string& level) {
    // Anything other than "1" or "2", an empty level included, pays the highest base of 60000.
    const int base = level == "1" ? 8000 : level == "2" ? 24000 : 60000;
    const int itemLevel =
        csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount("Item_14_Level"));
    int points = 0;
    if (itemLevel >= 1) {
        auto* info = csGameInfoController::GetInstance();
        // Value counts once and Value_Add once for each level above the first. With Value 10 and
        // Value_Add 2, level 4 gives 10 + 2 * 3 = 16 points. Below level 1 the points stay 0 and
        // the base is paid as it is.
        points = csNumberText::ParseInt32Or(info->GetItemXmlInfo("GameItem", "Item_14", "Value"), 0) +
                 csNumberText::ParseInt32Or(info->GetItemXmlInfo("GameItem", "Item_14", "Value_Add"), 0) *
                     (itemLevel - 1);
    }
    return GoldWithBonus(base, points);
}

int csStageController::GoldWithBonus(int base, int points) {
    const float fraction = csItemBattleValue::Fraction(static_cast<float>(points));
    // Written as a negated test so that a fraction that is not a number also returns the plain
    // base, as zero and negative ones do.
    if (!(fraction > 0)) return base;
    // The bonus is cut to a whole number before it is added. A fraction of 0.25 on a base of 8000
    // adds 2000 and returns 10000.
    return base + static_cast<int>(fraction * static_cast<float>(base));
}

void csStageController::SettingMap_GoldMine(const std::string& level) {
    // The level is stored with its prefix; GoldMineDie strips it again to find the reward. Both
    // sides must keep the same "Level_" text.
    SetValue("GoldMineLevel", "Level_" + level);
    csBGMManager::PlayEffect("Sound_0_14_next_map");
    // The repeating spawn of the stage being left is stopped first, or it could put its enemies
    // into the mine.
    if (isInvoking("CreateEnemySetting")) cancelInvoke("CreateEnemySetting");
    // A boss fight left for the mine takes its timer along, or its time-out would restart the mine.
    if (auto* info = mStageInfoBase.get()) info->CancelTimer();
    SetValue("GoldMine_LastEnterTime",
             std::to_string(csZavikTimeSyncManager::GetInstance()->CurrentTimeStamp()));
    // While this is set, GoldMineDie returns without paying, so a death during the change of map
    // earns nothing.
    mMapChange = true;
    mBossCreating = false;
    // The level is captured by value because the cover may run this after the method has returned.
    // Old enemies go first, then the key and count are set for InitStage, and the mine's monster
    // is created last, on the finished map.
    BehindCover([level](csStageController& stage) {
        stage.EnemyAllDelete(false, true);
        // The "GoldMine_" prefix is what ConverStageMode recognises, and GoldMineTimeRefresh
        // relies on it when the time runs out.
        stage.mCurrentMapKey = "GoldMine_" + level;
        stage.mIngTimer = 0;
        stage.InitStage(stage.mCurrentMapKey);
        if (auto* info = stage.mStageInfoBase.get()) {
            info->SetStageMode(stage.mCurrentMapKey);
            info->SetStageName(LO::String("Text_1_49"));
        }
        if (auto* factory = csMonsterFactoryController::GetInstance()) factory->CreateMonster_GoldMine(level);
    });
}

// One tick a second: each call counts up, redraws the label and schedules the next call until
// mGoldMineTime is reached. No repeating timer exists, so cancelling the one pending call stops
// the countdown.
void csStageController::GoldMineTimeRefresh() {
    ++mIngTimer;
    if (auto* label = mTimerLabel.get()) label->text = Clock(mGoldMineTime - mIngTimer);
    if (mIngTimer < mGoldMineTime) {
        invoke("GoldMineTimeRefresh", 1);
        return;
    }
    // From here on GoldMineDie pays nothing, so a kill after the time ran out cannot bring the
    // reward as well as the failure screen. GoldMineClear lifts the flag.
    mGoldMineTimeOver = true;
    mIngTimer = 0;
    ResetHeroesOnField();
    // If the player is no longer in the mine, the failure screen is left out, because its button
    // would lead through GoldMineClear and move them off their present stage.
    if (csStageManager::ConverStageMode(mCurrentMapKey) != csStageManager::StageMode_Dungeon_GoldMine) return;
    auto* popups = csBattleSceneController::GetBattlePopups();
    if (!popups) return;
    // The popup's button can be pressed much later, so the callback checks that the controller
    // still exists.
    eng::Ref<csStageController> self(this);
    popups->ShowPopup_DungeonFail(
        [self] {
            if (auto* stage = self.get()) stage->GoldMineClear();
        },
        LO::String("Text_1_53"), LO::String("Text_1_54"), LO::String("Text_1_29"));
}

void csStageController::GoldMineDie() {
    // A death counts only while the mine is really being played: not during a change of stage or
    // map, and not once the time is over.
    if (mStageChange || mGoldMineTimeOver || mMapChange) return;
    // The countdown stops before the reward is worked out, so the failure screen cannot follow a
    // win.
    cancelInvoke("GoldMineTimeRefresh");
    mIngTimer = 0;
    const int gold = GoldMineGold(Stripped(Value("GoldMineLevel"), "Level_"));
    int amount = gold;
    auto* buffs = csBuffVideoManager::GetInstance();
    // The buff value is a percentage on top of the whole. A value of 50 turns 8000 into 8000 * 150
    // / 100 = 12000; any fraction in the value is dropped first.
    if (buffs->IsBuff_Enable(links::VideoBuffs::VideoBuff_GOLD))
        amount =
            gold * (static_cast<int>(buffs->GetBuffValue(links::VideoBuffs::VideoBuff_GOLD)) + 100) / 100;
    // The gold is granted before the popup is looked for, so the payment does not depend on a
    // screen being there or on its button.
    csReward::Of(Cash::CashStateType_GOLD, BigAmount(amount)).Grant();
    auto* battle = csBattleSceneController::GetBattleSceneController();
    if (battle) battle->OnCashChangeEventDelegate();
    auto* popups = csBattleSceneController::GetBattlePopups();
    if (!popups) return;
    eng::Ref<csStageController> self(this);
    popups->ShowPopup_GoldMineClear(
        [self] {
            if (auto* stage = self.get()) stage->GoldMineClear();
        },
        LO::String("Text_1_47"), std::to_string(gold) + "G", LO::String("Text_1_29"));
}

// Common exit of the mine, reached from both the win and the time-out screen. It returns to the
// last normal stage, and the time-over flag is cleared only after that stage is set up, so
// GoldMineDie stays blocked until then.
void csStageController::GoldMineClear() {
    BehindCover([](csStageController& stage) {
        if (auto* field = stage.mEnemyField.get()) field->DeleteMonsterAll();
        stage.InitStage(csStageManager::GetRecentNormalStage());
        stage.mGoldMineTimeOver = false;
    });
}

// ---- Tower ----

void csStageController::EnterCastleBattle() {
    csBGMManager::PlayEffect("Sound_0_14_next_map");
    // Resistances left from an earlier mode are zeroed and their labels redrawn, so that a crack's
    // values do not carry over into the tower.
    mMagic_Dmg_Reduce = 0;
    mNormal_Dmg_Reduce = 0;
    ShowResistanceLabels();
    mIngTimer = 0;
    // Marks the run as active. WaveMapEnd does nothing unless this is set, and clears it when the
    // run ends.
    mIsWaveStage = true;
    if (isInvoking("CreateEnemySetting")) cancelInvoke("CreateEnemySetting");
    auto* cover = mBlackCoverController.get();
    eng::Ref<csStageController> self(this);
    // Shared by both paths below: it runs behind the black cover when there is one, and at once
    // when there is not.
    auto build = [self] {
        auto* stage = self.get();
        if (!stage) return;
        stage->EnemyAllDelete(false, true);
        stage->WaveCreateMap_DungeonTower(true);
    };
    if (cover) {
        cover->ShowBlackCover([self, build] {
            build();
            // The controller and its cover are fetched again here, since either may have gone
            // between asking for the cover and this call.
            auto* stage = self.get();
            auto* again = stage ? stage->mBlackCoverController.get() : nullptr;
            if (!again) return;
            again->HideBlackCover(
                [self] {
                    if (auto* s = self.get())
                        if (auto* overlay = s->mLoadingController.get()) overlay->setActive(false);
                },
                true);
        });
    } else {
        build();
    }
    mMapChange = true;
    auto* battle = csBattleSceneController::GetBattleSceneController();
    if (auto* tabs = battle ? battle->mBottomTapController.get() : nullptr) tabs->ButtonActionTapHero();
}

std::string csStageController::TowerStageName(int wave) {
    return LO::UILabelString("Text_1_1758") + " " + std::to_string(wave) + LO::String("Text_1_145");
}

// Builds the castle of the stored wave. EnterCastleBattle passes true, which starts the clock;
// TowerDie passes false for each following wave, so the one countdown runs on across the whole
// tower.
void csStageController::WaveCreateMap_DungeonTower(bool first) {
    // Both handles are cleared along with the old map, so that nothing reaches the destroyed
    // object if the new prefab cannot be created.
    if (auto* old = mMapObj.get()) engine().destroy(old);
    mMapObj = nullptr;
    mMapAnim = nullptr;
    InfoReset();
    ShowTimerPanel(true);
    if (auto* title = mTimerNameText.get()) title->text = "WARNING";
    const int wave = NumberOf("WaveStage", "Wave_", 1);
    mCurrentMapKey = "Tower";
    if (auto* info = mStageInfoBase.get()) info->SetStageMode(mCurrentMapKey);
    const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Wave,
                                                                            std::to_string(wave));
    // A copy of the row is kept because TowerDie reads Gem and Honor from it when this castle
    // falls. An unknown wave leaves an empty row, whose cells read as 0.
    mCurrentWaveInfo = row ? *row : csTableRow();
    if (first) {
        // The label shows the full time until the first tick a second later. Any tick still
        // pending is cancelled, or two chains would run and the clock would go twice as fast.
        if (auto* label = mTimerLabel.get()) label->text = "02:00";
        cancelInvoke("CastleTimeRefresh");
        invoke("CastleTimeRefresh", 1);
    } else {
        // Later waves store the new castle's hit points under the key for the tree or the castle,
        // whichever this run uses.
        SetValue(mChristmasTree ? "TreeCurrentHp" : "CastleCurrentHp",
                 "Hp_" + CellOf(mCurrentWaveInfo, "Hp"));
    }
    if (auto* info = mStageInfoBase.get()) info->SetStageName(TowerStageName(wave));
    if (auto* map = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Kingdom", "bg")) {
        mMapObj = map;
        mMapAnim = map->getComponentInChildren<eng::Animator>(true);
    }
    // Reset before the new tower is created; TowerDie sets it when the castle falls.
    mCastleDestroy = false;
    if (auto* factory = csMonsterFactoryController::GetInstance()) factory->Create_Tower();
    mSpawns->WaveSettingEnemy();
}

void csStageController::CastleTimeRefresh() {
    ++mIngTimer;
    // The count may already have been pushed to kTowerTime. The next tick then makes the
    // difference -1, which Clock shows as 00:00.
    if (auto* label = mTimerLabel.get()) label->text = Clock(kTowerTime - mIngTimer);
    // The give-up and the last wave push the count to the limit; the next tick passes it.
    if (mIngTimer < kTowerTime) {
        invoke("CastleTimeRefresh", 1);
        return;
    }
    // End of the run, by time, give-up or last wave. The tick is not scheduled again, the result
    // screen is asked for, then the field is cleared and the pending wave spawn cancelled so that
    // no enemy appears behind the screen.
    ResetHeroesOnField();
    mIngTimer = 0;
    // The tree has no result screen of its own: it shows the tower's, whose end button ends the
    // run as it does the castle's; the result pays the run and advances the tower quests.
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_Tower(mChristmasTree);
    EnemyAllDelete(false, true);
    cancelInvoke("WaveCreateEnemy");
}

// Handles each death in the tower. An ordinary enemy is counted, removed and the spawns are set
// again; the castle's fall adds up the rewards and either builds the next wave or finishes the
// run.
void csStageController::TowerDie(eng::SceneObject* enemy) {
    auto* unit = enemy->getComponent<csEnemyBase>();
    auto* factory = csMonsterFactoryController::GetInstance();
    // An object without csEnemyBase is treated as an ordinary enemy, so the code below can rely on
    // a valid unit.
    if (!unit || unit->mCurrentMonsterType != csEnemyBase::MonsterType_Castle) {
        ++mEnemyDieCount;
        if (factory) factory->DeleteMonsterObject(enemy);
        mSpawns->WaveSettingEnemy();
        return;
    }
    csWeekQuestController::GetInstance()->SetQuestCount("1", 1);
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->AddItemCount("Event_Insurance_CastleCount_3", BigAmount(1));
    wallet->AddItemCount("Event_NewYear_CastleCount", BigAmount(1));
    const int wave = NumberOf("WaveStage", "Wave_", 1);
    if (auto* info = mStageInfoBase.get()) info->SetStageName(TowerStageName(wave));
    // The chance grows by 2 a wave and stops at 18: wave 1 gives 10, wave 3 gives 14, wave 5 and
    // later give 18. This roll decides only whether the sound is played.
    const float dropChance = static_cast<float>(std::min(10 + 2 * (wave - 1), 18));
    if (static_cast<float>(engine().random().range(0, 100)) < dropChance)
        csBGMManager::PlayEffect("Sound_0_12_box_drop");
    mCastleDestroy = true;
    if (factory) {
        // This is a separate list, so erasing from mEnemyContainer inside the loop does not upset
        // the walk. Enemies that are not alive are passed over.
        const auto others = factory->GetMonsterType_Exclude(csEnemyBase::MonsterType_Castle);
        for (const auto& other : others) {
            auto* living = other.get();
            if (!living || living->GetAliveState() != csCharacterBase::AliveState_Alive) continue;
            auto& list = factory->mEnemyContainer;
            std::erase_if(list, [living](const eng::Ref<csEnemyBase>& e) { return e.get() == living; });
            factory->DeleteMonsterObject(living->gameObject());
        }
    }
    Debug::Log("TOWER - DIE ");
    // Rewards are only added up here: "Count_3" and a Gem cell of 2 give "Count_5". This must come
    // before the next wave is built, because that replaces mCurrentWaveInfo with the new wave's
    // row.
    SetValue("WaveGetGem",
             "Count_" + std::to_string(NumberOf("WaveGetGem", "Count_", 0) +
                                       csNumberText::ParseInt32Or(CellOf(mCurrentWaveInfo, "Gem"), 0)));
    SetValue("WaveGetHonor",
             "Count_" + std::to_string(NumberOf("WaveGetHonor", "Count_", 0) +
                                       csNumberText::ParseInt32Or(CellOf(mCurrentWaveInfo, "Honor"), 0)));
    if (wave < kTowerWaves) {
        // The new number is stored before the map is built, since WaveCreateMap_DungeonTower reads
        // the wave from this key.
        SetValue("WaveStage", "Wave_" + std::to_string(wave + 1));
        mEnemyDieCount = 0;
        if (auto* animator = unit->mCastleAnim.get()) animator->setTrigger("Boom");
        if (auto* boom =
                csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_Tower_Boom", "etc"))
            boom->setPosition({0, 0, 0});
        WaveCreateMap_DungeonTower(false);
    } else {
        // The message is shown only if time is left. When the count already stands at the limit,
        // the run is ending through CastleTimeRefresh and needs no second trigger.
        if (mIngTimer < kTowerTime) {
            EnemyAllDelete(false, true);
            cancelInvoke("WaveCreateEnemy");
            if (auto* popups = csBattleSceneController::GetBattlePopups()) {
                eng::Ref<csStageController> self(this);
                popups->ShowPopup_MessageDefault(LO::UILabelString("Text_1_383"), [self] {
                    if (auto* stage = self.get()) stage->Listener("WaveComplete");
                });
            }
        }
        SetValue("WaveStageAllClear", "Y");
    }
}

void csStageController::WaveMapEnd() {
    // Once back on the map the run is over; a second end (the screen's button after its close)
    // changes nothing.
    if (!mIsWaveStage) return;
    csBGMManager::PlayEffect("Sound_0_14_next_map");
    auto* factory = csMonsterFactoryController::GetInstance();
    if (factory) {
        // The factory's enemies are deleted here only if a castle is still standing, as when the
        // run ended before it fell.
        bool castleAlive = false;
        for (const auto& castle : factory->GetMonsterType(csEnemyBase::MonsterType_Castle))
            if (castle && castle->GetAliveState() == csCharacterBase::AliveState_Alive) castleAlive = true;
        if (castleAlive) factory->DeleteMonsterAll();
    }
    int map = NumberOf("AgoMapNumber", "Number_", 0);
    // Maps 10 and 11 are not returned to; the player goes to map 0 instead. The map chosen on
    // giving up is read afterwards and so is not put through this test.
    if (map == 10 || map == 11) map = 0;
    if (Value("WaveGiveUpState") == "Y") map = NumberOf("WaveGiveUpChangeMap", "Map_", 0);
    // Reset after use, or the end of the next run would again take the give-up map.
    SetValue("WaveGiveUpState", "N");
    SetValue("MapState_11", "Ready");
    // MapState keys count maps from 0 and MapNumber counts from 1: map 3 sets "MapState_3" to
    // "Battle" and MapNumber to "Number_4".
    SetValue("MapState_" + std::to_string(map), "Battle");
    SetValue("MapNumber", "Number_" + std::to_string(map + 1));
    SetValue("StageNumber", "Number_1");
    mMapChange = true;
    // Cleared before the cover is asked for, so a second call returns at the top even while the
    // change is under way.
    mIsWaveStage = false;
    EnemyAllDelete(true, true);
    BehindCover([](csStageController& stage) {
        // EnterCastleBattle stopped the normal spawn, so it is started again here, unless it is
        // already pending, to avoid two spawn chains.
        if (!stage.isInvoking("CreateEnemySetting"))
            stage.invoke("CreateEnemySetting", stage.mEnemyCreateTime);
        stage.InitStage(csStageManager::GetCurrentStage());
    });
    if (auto* overlay = mLoadingController.get()) overlay->setActive(true);
}

// ---- Crack dungeon ----

void csStageController::CreateCrackSealer(const std::string& stageKey) {
    // An unknown stage leaves mSealer as it was. With a row but no crack scene, mSealer becomes
    // null and no hit points are set.
    const csTableRow* row = CrackRow(stageKey);
    if (!row) return;
    auto* crack = csCrackSceneController::GetInstance();
    mSealer = crack ? crack->mCrackSealer.get() : nullptr;
    if (auto* gate = mSealer.get())
        gate->SetGateInfo(csNumberText::ParseInt32Or(CellOf(*row, "Sealer_Hp"), 0));
}

int csStageController::DrawCrackWarningType() {
    auto& random = engine().random();
    // The upper end is not drawn, so 0 to 19 out of 0 to 99 is a 20 percent chance of a hazard.
    // Kinds 1 to 3 are then equally likely; 0 means a stage without one.
    return random.range(0, 100) < 20 ? random.range(1, 4) : 0;
}

// Passes on mCurrentMapKey and mCrackWarningTypeIndex as they stand at the call. The caller must
// therefore draw the new warning first and move to the next key only afterwards.
void csStageController::ShowCrackCover(const std::string& type, bool showShop, int stage) {
    auto* crack = csCrackSceneController::GetInstance();
    if (auto* cover = crack ? crack->mCrackCoverController.get() : nullptr)
        cover->ShowCover(mCurrentMapKey, type, showShop, mCrackWarningTypeIndex, stage);
}

void csStageController::CrackMapSetting() {
    auto* crack = csCrackSceneController::GetInstance();
    if (auto* cover = crack ? crack->mCrackCoverController.get() : nullptr)
        cover->SetCrackName(CrackName(mCurrentMapKey));
    mMagic_Dmg_Reduce = mTempMagic = 20;
    mNormal_Dmg_Reduce = mTempDamage = 0;
    mIngTimer = 0;
    csBGMManager::PlayBGM("Special_Dungeon_2");
    CreateCrackSealer(mCurrentMapKey);
}

// Starts one crack stage: the field is emptied and the counters reset before the clock and the
// spawns begin. A pending tick is cancelled first, so that only one countdown runs.
void csStageController::StartCrackWave() {
    EnemyAllDelete(false, true);
    InfoReset();
    if (auto* label = mTimerLabel.get()) label->text = "01:00";
    if (isInvoking("CrackDungeonTimeRefresh")) cancelInvoke("CrackDungeonTimeRefresh");
    invoke("CrackDungeonTimeRefresh", 1);
    mSpawns->CreateCrackEnemySetting();
}

void csStageController::CreateCrackUnstable() {
    // Entry 0 is a filler that lets the kind serve as the index. The range check below keeps kind
    // 0, no hazard, and any stray value from reaching the table.
    static const char* const kNames[] = {"", "CrackUnstable_1", "CrackUnstable_2", "CrackUnstable_3"};
    const int kind = mCrackWarningTypeIndex;
    if (kind < 1 || kind > 3) return;
    // Kind 2 rises at the middle of the field, the others anywhere on it.
    const float x =
        kind == 2 ? 0.0f : engine().random().range(-kCrackUnstableHalfWidth, kCrackUnstableHalfWidth);
    if (auto* hazard = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(kNames[kind], "etc"))
        hazard->setPosition({x, 0, 0});
}

void csStageController::CrackDungeonTimeRefresh() {
    // The label is written before the count goes up, so 1 is taken off here to show the time left
    // after this tick.
    if (auto* label = mTimerLabel.get()) label->text = Clock(kCrackStageTime - 1 - mIngTimer);
    ++mIngTimer;
    if (mIngTimer < kCrackStageTime) {
        // Each hazard moves its own threshold on, so it rises once per step: kind 1 every 10
        // seconds, kinds 2 and 3 every 20. From a start of 10, kind 1 comes at 10, 20, 30 and so
        // on while the stage lasts.
        if (mIngTimer >= mCrackUnstableCreateTime && mCrackWarningTypeIndex != 0) {
            CreateCrackUnstable();
            mCrackUnstableCreateTime += mCrackWarningTypeIndex == 1 ? 10 : 20;
        }
        // The boss works the same way in steps of 15: from a start of 15 it comes at 15, 30, 45,
        // as long as the stage time is not reached.
        if (mIngTimer >= mCrackBossCreateTime) {
            mCrackBossCreateTime += 15;
            if (auto* factory = csMonsterFactoryController::GetInstance())
                factory->CreateMonster(mCurrentMapKey, csEnemyBase::MonsterType_Boss, mBossKey, mBossLevel);
        }
        invoke("CrackDungeonTimeRefresh", 1);
        return;
    }
    mIngTimer = 0;
    mCrackBossCreateTime = 15;
    // Must run before the hazard time is reset, because it may draw a new warning type and that
    // type decides between 10 and 20. With type 0 the time is left alone, since no hazard is
    // created.
    ClearCrackDungeon();
    if (mCrackWarningTypeIndex == 1)
        mCrackUnstableCreateTime = 10;
    else if (mCrackWarningTypeIndex == 2 || mCrackWarningTypeIndex == 3)
        mCrackUnstableCreateTime = 20;
}

void csStageController::ClearCrackDungeon() {
    // The last stage pays the rewards and shows the clear screen. An earlier one prepares the next
    // stage and shows the cover.
    if (mCrackStageLev > kCrackStages - 1) {
        const csTableRow* found = CrackRow(mCurrentMapKey);
        const csTableRow row = found ? *found : csTableRow();
        const std::string gems = CellOf(row, "Reward_Gem_Count");
        // The cell holds a range or a single number. "3-5" gives least 3 and most 5, so 3, 4 or 5
        // can be drawn; "4" has no dash, so both ends are 4.
        const auto dash = gems.find('-');
        const int least = csNumberText::ParseInt32Or(gems.substr(0, dash), 0);
        const int most =
            dash == std::string::npos ? least : csNumberText::ParseInt32Or(gems.substr(dash + 1), least);
        auto& random = engine().random();
        // Both ends can be drawn.
        const int rainbow = random.range(least, most + 1);
        const float draw = random.range(0.0f, 100.0f);
        const float chance = csNumberText::ParseFloat(CellOf(row, "Reward_Memory_Per")).value_or(0.0f);
        // The reward falls when the draw is not above the chance, so 25 succeeds about a quarter
        // of the time and 100 always does. An empty cell counts as 0.
        const int memories =
            chance < draw ? 0 : csNumberText::ParseInt32Or(CellOf(row, "Reward_Memory_Count"), 0);
        // Both rewards are granted before the screen is opened, so they do not depend on the popup
        // controller being there.
        csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(rainbow)).Grant();
        csReward::Of("Memory_Unknown", memories).Grant();
        auto* crack = csCrackSceneController::GetInstance();
        if (auto* popups = crack ? crack->mPopupController.get() : nullptr) {
            auto* screen = popups->ShowPopupCrackDungeonClear(mCurrentMapKey, std::to_string(rainbow),
                                                              std::to_string(memories));
            GoOnWhenStandInCloses(screen, *crack, "MoveHouseScene");
        }
    } else {
        // Drawn first, because the cover shown below announces the warning of the coming stage.
        mCrackWarningTypeIndex = DrawCrackWarningType();
        bool shop = false;
        // Kept under the crack's index 0..4, as the choice screen and the day's reset know it.
        const int played = CrackNumber(mCurrentMapKey);
        const std::string shopShown = "IsShowCrackShop_" + std::to_string(played - 1);
        // The shop is offered after stage 3, and only while nothing is stored for this crack. For
        // "Crack_02" the mark is "IsShowCrackShop_1".
        if (mCrackStageLev == 3 && played != 0 && Value(shopShown).empty()) {
            SetValue(shopShown, "Y");
            shop = true;
        }
        // Called before the stage number and key change, so the cover receives the stage just
        // cleared.
        ShowCrackCover("Clear", shop, mCrackStageLev);
        ++mCrackStageLev;
        const int n = CrackNumber(mCurrentMapKey);
        std::string name;
        if (n != 0) {
            const Crack& crack = kCracks[n - 1];
            name = CrackStageName(LO::String(crack.nameKey), mCrackStageLev);
            auto* root = csCrackSceneController::GetInstance();
            if (auto* cover = root ? root->mCrackCoverController.get() : nullptr)
                cover->SetCrackName(LO::String(crack.nameKey));
            // Uses the number already raised for the coming stage. Entering stage 3 of "Crack_02"
            // gives 10 + 5 * 3 = 25 normal and 40 + 5 * 3 = 55 magic.
            mNormal_Dmg_Reduce = mTempDamage = crack.normal + 5 * mCrackStageLev;
            mMagic_Dmg_Reduce = mTempMagic = crack.magic + 5 * mCrackStageLev;
        }
        if (auto* info = mStageInfoBase.get()) {
            info->SetStageMode(mCurrentMapKey);
            info->SetStageName(name);
        }
        // The next key comes from the row of the finished stage, so it is taken before the new row
        // is read. The labels are refreshed last, after the items had their turn.
        mCurrentMapKey = CellOf(mCurrentMapInfo, "NextStage");
        ReadStageRow(csTableInfoManager::TABLEKEY_StageLevel_Crack);
        DamageDownItemSetting();
        ShowResistanceLabels();
    }
    // Both outcomes end here with spawns and clock stopped and the field emptied. The next stage
    // does not start by itself; StartCrackWave has to set it going.
    if (isInvoking("CreateCrackEnemySetting")) cancelInvoke("CreateCrackEnemySetting");
    if (isInvoking("CrackDungeonTimeRefresh")) cancelInvoke("CrackDungeonTimeRefresh");
    EnemyAllDelete(false, true);
}

// The stage is lost. Clock and spawns stop first, otherwise the countdown could still reach its
// end and count the stage as cleared.
void csStageController::NoticeGateDestroyed() {
    if (isInvoking("CrackDungeonTimeRefresh")) cancelInvoke("CrackDungeonTimeRefresh");
    if (isInvoking("CreateCrackEnemySetting")) cancelInvoke("CreateCrackEnemySetting");
    auto* crack = csCrackSceneController::GetInstance();
    // Without a crack scene the battle's own popups show the failure, and then no move to another
    // scene is arranged.
    if (auto* popups = crack ? crack->mPopupController.get() : csBattleSceneController::GetBattlePopups()) {
        auto* screen = popups->ShowPopupCrackDungeonFail();
        if (crack) GoOnWhenStandInCloses(screen, *crack, "MoveHouseScene");
    }
}
