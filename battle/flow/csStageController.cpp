#include "battle/flow/csStageController.h"

#include <algorithm>
#include <cstdlib>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"

namespace {

int ParseInt(std::string_view text) {
    return csNumberText::ParseInt32Or(text, 0);
}

struct StageSlot {
    eng::Ref<csStageController> cached;
};

std::string Cell(const csTableRow& row, const char* column) {
    const std::string* value = row.Find(column);
    return value ? *value : std::string();
}

// Stage levels are doubles: the text must be a number by the game's rule, and is then read at
// full precision rather than through a float.
double ParseDouble(const std::string& text) {
    if (!csNumberText::ParseFloat(text)) return 0;
    return std::strtod(std::string(csNumberText::TrimBlanks(text)).c_str(), nullptr);
}

float ParseFloat(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

int GameItemLevel(const std::string& itemKey) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(itemKey + "_Level"));
}

int GameItemInt(const std::string& itemKey, const char* column) {
    return ParseInt(csGameInfoController::GetInstance()->GetItemXmlInfo("GameItem", itemKey, column));
}

/// A base resistance lowered by a game item of level L: Value + Value_Add × (L − 1) less, at least 0.
int LoweredBy(int base, const std::string& itemKey) {
    const int level = GameItemLevel(itemKey);
    int value = base;
    if (level > 0)
        value = base - (GameItemInt(itemKey, "Value") + GameItemInt(itemKey, "Value_Add") * (level - 1));
    return std::max(value, 0);
}

csPopupController* BattlePopups() {
    auto* battle = csBattleSceneController::GetBattleSceneController();
    return battle ? battle->mPopupController.get() : nullptr;
}

} // namespace

csStageController::csStageController() {
    mSpawns = std::make_unique<csEnemySpawnSchedule>(*this, [this] {
        return csEnemySpawnSchedule::StageValues{mCurrentMapKey, mEnemyKey,        mEnemyLevel,
                                                 mMaxCount,      mEnemyCreateTime, mIsWaveStage,
                                                 mCastleDestroy, mCurrentWaveInfo};
    });
    bind("WaveSettingEnemy", [this] { mSpawns->WaveSettingEnemy(); });
    // The gold mine's countdown comes with its mode; its timer fires without effect until then.
    bind("GoldMineTimeRefresh", [] {});
    bind("ButtonAction_ChangeStage", [this] { ButtonAction_ChangeStage(); });
    bind("BattleHeroHpRefresh", [this] { BattleHeroHpRefresh(); });
}

csStageController* csStageController::GetInstance() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine) return nullptr;
    auto& slot = engine->runScoped<StageSlot>();
    if (auto* live = slot.cached.get()) return live;
    auto* object = engine->find("StageController");
    auto* found = object ? object->getComponent<csStageController>() : nullptr;
    slot.cached = found;
    return found;
}

void csStageController::start() {
    if (mSceneType == "NormalBattle") {
        InitStage(csStageManager::GetRecentNormalStage());
    } else if (mSceneType == "CrackBattle") {
        mCrackStageLev = 1;
        std::string key = Value("Playing_Crack_MapKey");
        if (key.empty()) key = "Crack_01_01";
        InitStage(key);
        CrackStartName();
    }
}

void csStageController::CrackStartName() {
    auto* info = mStageInfoBase.get();
    if (!info) return;
    auto name = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel_Crack,
                                                                mCurrentMapKey, "MapName");
    info->SetStageName(LO::String(name ? *name : std::string()) + "[1/5]");
}

void csStageController::InitStage(const std::string& stageKey) {
    mCurrentMapKey = stageKey;
    csStageManager::SetCurrentStage(stageKey);
    const auto mode = csStageManager::ConverStageMode(stageKey);
    CreateMap();
    BattleHeroHpRefreshSetting();
    BoxGetPerAddSetting();
    if (mode == csStageManager::StageMode_Normal) Stage_Start();
    if (auto* info = mStageInfoBase.get()) {
        info->ReleaseTargetMonster();
        info->SetStageMode(stageKey);
        info->SetMonsterGuageValue(mEnemyDieCount, mEnemyDieMaxCount);
    }
    mSpawns->StartOreTimer();
}

void csStageController::ReadStageRow(csTableInfoManager::TABLEKEY table) {
    const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(table, mCurrentMapKey);
    mCurrentMapInfo = row ? *row : csTableRow();
    mEnemyKey = SplitAt(Cell(mCurrentMapInfo, "MonsterComing"), '_');
    mMBossKey = Cell(mCurrentMapInfo, "BossComing");
    mBossKey = Cell(mCurrentMapInfo, "ActBoss");
    mEnemyLevel = ParseDouble(Cell(mCurrentMapInfo, "MonsterLevel"));
    mBossLevel = ParseDouble(Cell(mCurrentMapInfo, "BossLevel"));
    mMaxCount = ParseInt(Cell(mCurrentMapInfo, "MaxCount"));
}

void csStageController::CreateMap() {
    if (auto* old = mMapObj.get()) engine().destroy(old);
    mMapObj = nullptr;
    mMapAnim = nullptr;

    const auto mode = csStageManager::ConverStageMode(mCurrentMapKey);
    std::string background;
    switch (mode) {
    case csStageManager::StageMode_Normal: {
        const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(
            csTableInfoManager::TABLEKEY_StageLevel, mCurrentMapKey);
        const csTableRow stage = row ? *row : csTableRow();
        background = csStageManager::Get_Map_ObjectName(mCurrentMapKey);
        if (auto* label = mStageLabel.get())
            label->text = csStageManager::GetNormalStageName(mCurrentMapKey) + Cell(stage, "SubName");
        mTempDamage = ParseInt(Cell(stage, "NaturalResi"));
        mTempMagic = ParseInt(Cell(stage, "MagicResi"));
        mEnemyDieMaxCount = 10;
        csBGMManager::PlayBGM("Stage_1");
        break;
    }
    case csStageManager::StageMode_Dungeon_Crack:
        // The crack name on the stage cover and the gate's HP come with the crack scene's root.
        mMagic_Dmg_Reduce = mTempMagic = 20;
        mNormal_Dmg_Reduce = mTempDamage = 0;
        mIngTimer = 0;
        csBGMManager::PlayBGM("Special_Dungeon_2");
        background = "Crack";
        break;
    case csStageManager::StageMode_Dungeon_Tower:
    case csStageManager::StageMode_Dungeon_GoldMine:
        mMagic_Dmg_Reduce = mTempMagic = 0;
        mNormal_Dmg_Reduce = mTempDamage = 0;
        mIngTimer = 0;
        csBGMManager::PlayBGM("Special_Dungeon");
        background = "Cave";
        break;
    }

    DamageDownItemSetting();
    ShowResistanceLabels();

    mMapChange = false;
    mBossStage = false;
    mStageChange = false;
    mEnemyCreateTime = 1;
    mEnemyDieCount = 0;

    if (mode == csStageManager::StageMode_Normal) {
        ReadStageRow(csTableInfoManager::TABLEKEY_StageLevel);
        ShowTimerPanel(false);
    } else if (mode == csStageManager::StageMode_Dungeon_Crack) {
        ReadStageRow(csTableInfoManager::TABLEKEY_StageLevel_Crack);
        Debug::Log("BOSS--> " + mBossKey);
    }

    if (auto* map = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(background, "bg")) {
        mMapObj = map;
        mMapAnim = map->getComponentInChildren<eng::Animator>(true);
    }

    switch (mode) {
    case csStageManager::StageMode_Dungeon_Crack: {
        cancelInvoke("GoldMineTimeRefresh");
        ShowMapName(false);
        ShowTimerPanel(true);
        if (auto* title = mTimerNameText.get()) title->text = LO::String("Text_1_1912");
        auto& random = engine().random();
        mCrackWarningTypeIndex = random.range(0, 100) < 20 ? random.range(1, 4) : 0;
        // The crack cover opens the first stage once the crack scene's root is in the game.
        break;
    }
    case csStageManager::StageMode_Dungeon_GoldMine:
        cancelInvoke("GoldMineTimeRefresh");
        cancelInvoke("CreateEnemySetting");
        ShowMapName(true);
        ShowTimerPanel(true);
        if (auto* title = mTimerNameText.get()) title->text = "WARNING";
        if (auto* timer = mTimerLabel.get()) timer->text = "02:00";
        invoke("GoldMineTimeRefresh", 1);
        break;
    case csStageManager::StageMode_Normal:
    case csStageManager::StageMode_Dungeon_Tower:
        cancelInvoke("GoldMineTimeRefresh");
        cancelInvoke("CrackDungeonTimeRefresh");
        ShowMapName(true);
        ShowTimerPanel(false);
        AskForReviewAfterMapMoves();
        break;
    }
}

void csStageController::AskForReviewAfterMapMoves() {
    const std::string review = Value("ReviewPopupState");
    if (review == "Y" || review == "Success") return;
    std::string moves = Value("MapMoveCount");
    if (moves.rfind("Count_", 0) == 0) moves.erase(0, 6);
    if (moves.empty()) moves = "0";
    if (moves != "3" || Value("TodaySuccess") == "Y") return;
    csPlayerSecure::GetInstance()->SetString("MapMoveCount", "Count_0");
    if (auto* popups = BattlePopups()) popups->ShowPopup_Comment();
}

void csStageController::Stage_Start() {
    DamageDownItemSetting();
    ShowResistanceLabels();
    csBGMManager::PlayEffect("Sound_0_01_button1");
    mEnemyDieCount = 0;
    mBossStage = false;
    mStageChange = true;
    auto name = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel,
                                                                mCurrentMapKey, "MapName");
    auto sub = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel,
                                                               mCurrentMapKey, "SubName");
    if (auto* label = mStageLabel.get())
        label->text = LO::String(name ? *name : std::string()) + " " + (sub ? *sub : std::string());
    ReadStageRow(csTableInfoManager::TABLEKEY_StageLevel);
    EnemyAllDelete(false, true);
    mEnemyCreateTime = 3;
    if (!isInvoking("CreateEnemySetting")) invoke("CreateEnemySetting", 3);
}

void csStageController::DamageDownItemSetting() {
    mMagic_Dmg_Reduce = LoweredBy(mTempMagic, "Item_16");
    mNormal_Dmg_Reduce = LoweredBy(mTempDamage, "Item_18");
}

void csStageController::ShowResistanceLabels() {
    if (auto* label = mNormal_Dmg_ReduceLabel.get()) label->text = std::to_string(mNormal_Dmg_Reduce) + "%";
    if (auto* label = mMagic_Dmg_ReduceLabel.get()) label->text = std::to_string(mMagic_Dmg_Reduce) + "%";
}

void csStageController::ShowTimerPanel(bool show) {
    if (auto* panel = mTimerObj.get()) panel->setActive(show);
}

void csStageController::ShowMapName(bool show) {
    if (auto* panel = mMapNameObj.get()) panel->setActive(show);
}

void csStageController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "MoveMap") {
        if (auto* overlay = mLoadingController.get()) overlay->setActive(false);
        mMapChange = false;
        if (Value("TutorialSate") != "Y") return;
        switch (csStageManager::ConverStageMode(mCurrentMapKey)) {
        case csStageManager::StageMode_Normal:
            callMethod("CreateEnemySetting");
            break;
        case csStageManager::StageMode_Dungeon_GoldMine:
            callMethod("WaveSettingEnemy");
            break;
        case csStageManager::StageMode_Dungeon_Crack:
            callMethod("CreateCrackEnemySetting");
            break;
        case csStageManager::StageMode_Dungeon_Tower:
            break;
        }
    } else if (tag == "WaveComplete") {
        if (isInvoking("CastleTimeRefresh")) mIngTimer = 120;
    }
}

void csStageController::EnemyAllDelete(bool rebuildMap, bool stageChange) {
    if (auto* field = mEnemyField.get())
        while (field->DeleteFirstEnemy(!stageChange)) {
        }
    if (stageChange) mStageChange = false;
    if (rebuildMap) CreateMap();
}

void csStageController::InvokeTimeStop() {
    if (isInvoking("GoldMineTimeRefresh")) cancelInvoke("GoldMineTimeRefresh");
    if (isInvoking("CastleTimeRefresh")) cancelInvoke("CastleTimeRefresh");
}

void csStageController::StopStage() {
    if (auto* field = mEnemyField.get()) field->DeleteMonsterAll();
    InvokeTimeStop();
}

void csStageController::InfoReset() {
    mMapChange = false;
    mBossStage = false;
    mStageChange = false;
    mEnemyDieCount = 0;
}

void csStageController::ChangeStage(const std::string& stageKey) {
    StopStage();
    auto* cover = mBlackCoverController.get();
    if (!cover) {
        InitStage(stageKey);
        return;
    }
    eng::Ref<csStageController> self(this);
    cover->ShowBlackCover([self, stageKey] {
        auto* stage = self.get();
        if (!stage) return;
        stage->InitStage(stageKey);
        if (auto* again = stage->mBlackCoverController.get()) again->HideBlackCover({}, true);
    });
}

void csStageController::ButtonAction_ChangeStage() {
    auto* popups = BattlePopups();
    if (!popups) return;
    eng::Ref<csStageController> self(this);
    popups->ShowPopup_BattleFieldInfo([self](const std::string& stageKey) {
        if (auto* stage = self.get(); stage && !stageKey.empty()) stage->ChangeStage(stageKey);
    });
}

void csStageController::BattleHeroHpRefreshSetting() {
    if (GameItemLevel("Item_05") != 0 && !isInvoking("BattleHeroHpRefresh"))
        invoke("BattleHeroHpRefresh", mHeroRefreshHpTime);
}

void csStageController::BoxGetPerAddSetting() {
    const int level = GameItemLevel("Item_09");
    if (level == 0) return;
    auto* info = csGameInfoController::GetInstance();
    const float value = ParseFloat(info->GetItemXmlInfo("GameItem", "Item_09", "Value"));
    const float add = ParseFloat(info->GetItemXmlInfo("GameItem", "Item_09", "Value_Add"));
    mBoxGetPerAdd = (value + add * static_cast<float>(level - 1)) * 0.5f;
}

void csStageController::BattleHeroHpRefresh() {
    csHeroBase* weakest = nullptr;
    float lowest = 0;
    for (const auto& entry : mHeroObj) {
        auto* object = entry.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (!hero) continue;
        const float ratio = static_cast<float>(hero->GetCurrentHP()) / static_cast<float>(hero->GetMaxHP());
        if (!weakest || ratio < lowest) {
            weakest = hero;
            lowest = ratio;
        }
    }
    if (weakest) weakest->NaturalHeal(HeroHealAmount(), false, false);
    invoke("BattleHeroHpRefresh", mHeroRefreshHpTime);
}

int csStageController::HeroHealAmount() const {
    auto* info = csGameInfoController::GetInstance();
    auto valueAt = [info](const char* view, const std::string& key, int level) {
        int value = ParseInt(info->GetItemXmlInfo(view, key, "Value"));
        if (level > 1) value += ParseInt(info->GetItemXmlInfo(view, key, "Value_Add")) * (level - 1);
        return value;
    };
    int heal = valueAt("GameItem", "Item_05", GameItemLevel("Item_05"));
    if (const int level = GameItemLevel("Item_22"); level > 0) {
        int bonus = valueAt("GameItem", "Item_22", level);
        if (const int more = GameItemLevel("Item_2_05"); more > 0)
            bonus += valueAt("GameItem_2", "Item_2_05", more);
        const float fraction = static_cast<float>(bonus) * 0.01f;
        heal += static_cast<int>(fraction * static_cast<float>(heal));
    }
    if (mHeroRefreshHpAdd > 0) heal += static_cast<int>(mHeroRefreshHpAdd * static_cast<float>(heal));
    return heal;
}

bool csStageController::IsHeroBattleState(const std::string& heroKey) const {
    for (const auto& entry : mHeroObj) {
        auto* object = entry.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (hero && hero->mHeroKey == heroKey) return true;
    }
    return false;
}

void csStageController::HeroDie(eng::SceneObject* hero) {
    std::erase_if(mHeroObj,
                  [hero](const eng::Ref<eng::SceneObject>& entry) { return entry.rawUnchecked() == hero; });
}

void csStageController::EnemyDie(eng::SceneObject* enemy) {
    if (!enemy) return;
    if (auto* factory = csMonsterFactoryController::GetInstance()) factory->DeleteMonsterObject(enemy);
}
