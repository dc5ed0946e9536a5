/*
 * Drives a battle stage from the building of its map through the counting of kills to the boss and
 * the move onward. InitStage builds the map and, for a normal stage, schedules the first spawn;
 * deaths come back through EnemyDie, which pays, counts and finally calls the boss. The boss
 * enters when its warning has run, and then either a time-out restarts the stage or BossDie pays
 * the clear and moves on. Delayed steps run by their bound names, with isInvoking checks against a
 * second chain, and steps behind the black cover hold the controller by Ref because it may be gone
 * when they run.
 */
#include "battle/flow/csStageController.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageTemplates.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "state/links/QuestStore.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"
#include "state/stores/csMapProgress.h"
#include "state/stores/csReward.h"

namespace {

// Text that is not a whole number reads as 0, so an absent table cell acts like a zero.
int ParseInt(std::string_view text) {
    return csNumberText::ParseInt32Or(text, 0);
}

// Keeps the controller found last for one engine. Once that controller is gone the Ref gives none,
// which sends GetInstance back to the search.
struct StageSlot {
    eng::Ref<csStageController> cached;
};

// An absent column and an empty cell both give an empty string; callers cannot tell them apart.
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

// Empty parts are kept: "A__B" gives "A", "" and "B". An empty text gives one empty part, so the
// result has at least one entry.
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

using csSecureText::Value;

// An item's level is stored as the count of a second item, named after the first with "_Level"
// added.
int GameItemLevel(const std::string& itemKey) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(itemKey + "_Level"));
}

int GameItemInt(const std::string& itemKey, const char* column) {
    return ParseInt(csGameInfoController::GetInstance()->GetItemXmlInfo("GameItem", itemKey, column));
}

/// A base resistance lowered by a game item of level L: Value + Value_Add × (L − 1) less, at least 0.
int LoweredBy(int base, const std::string& itemKey) {
    // With base 30, Value 5, Value_Add 2 and level 3 the result is 30 - (5 + 2 × 2) = 21. Level 0
    // leaves the base as it is, apart from the lower limit of 0.
    const int level = GameItemLevel(itemKey);
    int value = base;
    if (level > 0)
        value = base - (GameItemInt(itemKey, "Value") + GameItemInt(itemKey, "Value_Add") * (level - 1));
    return std::max(value, 0);
}

} // namespace

csStageController::csStageController() {
    // The schedule gets a getter instead of values, because the stage fields are not filled yet at
    // this point. Each call takes a new snapshot, so a later stage change reaches the schedule
    // without another hand-over.
    mSpawns = std::make_unique<csEnemySpawnSchedule>(*this, [this] {
        return csEnemySpawnSchedule::StageValues{mCurrentMapKey, mEnemyKey,        mEnemyLevel,
                                                 mMaxCount,      mEnemyCreateTime, mIsWaveStage,
                                                 mCastleDestroy, mCurrentWaveInfo};
    });
    // invoke, cancelInvoke, callMethod and the buttons find methods by these strings; renaming one
    // means changing each place that spells it.
    bind("WaveSettingEnemy", [this] { mSpawns->WaveSettingEnemy(); });
    BindModeTimers();
    bind("ButtonAction_ChangeStage", [this] { ButtonAction_ChangeStage(); });
    bind("BattleHeroHpRefresh", [this] { BattleHeroHpRefresh(); });
    bind("GetAutoGoldTimeCount", [this] { GetAutoGoldTimeCount(); });
    bind("DungeonTimeRefresh", [this] { DungeonTimeRefresh(); });
    bind("ButtonActionBossCreate", [this] { ButtonActionBossCreate(); });
    bind("ButtonActionDevilEnterPopup", [this] { ButtonActionDevilEnterPopup(); });
    bind("ButtonActionHeavenEnterPopup", [this] { ButtonActionHeavenEnterPopup(); });
    bind("ButtonActionCastleBattle", [this] { ButtonActionCastleBattle(); });
    bind("ButtonActionChristmasBattle", [this] { ButtonActionChristmasBattle(); });
    bind("ButtonActionLuckyBox", [this] { ButtonActionLuckyBox(); });
}

void csStageController::awake() {
    csStageTemplates::Register(engine());
}

void csStageController::update() {
    auto& input = engine().input();
    // Most frames have no key down, and naming the two keys costs more than the rest of this.
    if (!input.anyKeyDown()) return;
    auto& time = engine().time();
    // Up raises the speed by 1 without an upper limit. Down works only while the result stays
    // above 0: 2 becomes 1, but 1 stays 1, so this key cannot freeze the game.
    if (input.keyDown("UpArrow")) time.timeScale += 1;
    if (input.keyDown("DownArrow") && time.timeScale - 1 > 0) time.timeScale -= 1;
}

namespace {

// Apart from the kept answer, so that the answer asked for by every roaming enemy each frame
// returns without the search's setup.
[[gnu::noinline]] csStageController* FindStage(eng::Engine& engine, StageSlot& slot) {
    // A miss is stored as none, so the next call searches again and finds a controller that was
    // created in the meantime.
    auto* object = engine.find("StageController");
    auto* found = object ? object->getComponent<csStageController>() : nullptr;
    slot.cached = found;
    return found;
}

} // namespace

// Gives none without a running engine or without a "StageController" object that carries this
// component, so callers have to check the result.
csStageController* csStageController::GetInstance() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine) return nullptr;
    auto& slot = engine->runScoped<StageSlot>();
    if (auto* live = slot.cached.get()) return live;
    return FindStage(*engine, slot);
}

// A normal battle resumes the most recent normal stage. A crack battle starts at level 1 with the
// stored map key, or with "Crack_01_01" when none is stored. Other scene types start no stage
// here.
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

// Has to follow InitStage, which sets the map key read here. The fixed "[1/5]" fits the crack
// level 1 that start() has just set.
void csStageController::CrackStartName() {
    auto* info = mStageInfoBase.get();
    if (!info) return;
    auto name = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel_Crack,
                                                                mCurrentMapKey, "MapName");
    info->SetStageName(LO::String(name ? *name : std::string()) + "[1/5]");
}

void csStageController::InitStage(const std::string& stageKey) {
    // The key comes first, because CreateMap, Stage_Start and the reward code all read the stage
    // from this field and not from a parameter.
    mCurrentMapKey = stageKey;
    // Lets EnemyDie schedule spawns again after a special stage was cleared.
    mSpecialCleared = false;
    csStageManager::SetCurrentStage(stageKey);
    const auto mode = csStageManager::ConverStageMode(stageKey);
    CreateMap();
    BattleHeroHpRefreshSetting();
    BoxGetPerAddSetting();
    if (mode == csStageManager::StageMode_Normal) Stage_Start();
    // Follows CreateMap and Stage_Start, so the gauge shows the count they have just set to 0. The
    // former target is released before the new mode is shown.
    if (auto* info = mStageInfoBase.get()) {
        info->ReleaseTargetMonster();
        info->SetStageMode(stageKey);
        info->SetMonsterGuageValue(mEnemyDieCount, mEnemyDieMaxCount);
    }
    mSpawns->StartOreTimer();
}

void csStageController::InitMovedStage(const std::string& stageKey) {
    // A move along the stage chain or by the stage selection may cross into another field; the
    // numbered map list follows it so that both tell the same field.
    if (csStageManager::ConverStageMode(stageKey) == csStageManager::StageMode_Normal)
        csMapProgress::FollowStageToField(csStageManager::FieldOf(stageKey));
    InitStage(stageKey);
}

void csStageController::ReadStageRow(csTableInfoManager::TABLEKEY table) {
    // The row is copied, so later reads need no lookup. An unknown key gives an empty row: levels
    // and MaxCount become 0 and the enemy list holds one empty key. A "MonsterComing" cell of
    // "A_B" gives the two keys "A" and "B".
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
    // The references are cleared along with the old map; if the new background cannot be made,
    // both stay none instead of pointing at the destroyed one.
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
        // These are the resistances from the table. DamageDownItemSetting derives the effective
        // ones from them further down, so they must be set before it runs.
        mTempDamage = ParseInt(Cell(stage, "NaturalResi"));
        mTempMagic = ParseInt(Cell(stage, "MagicResi"));
        // Ten counted kills fill the gauge and can bring the boss.
        mEnemyDieMaxCount = 10;
        csBGMManager::PlayBGM("Stage_1");
        break;
    }
    case csStageManager::StageMode_Dungeon_Crack:
        CrackMapSetting();
        background = "Crack";
        break;
    case csStageManager::StageMode_Dungeon_Tower:
    case csStageManager::StageMode_Dungeon_GoldMine:
        // The base values are zeroed too, because DamageDownItemSetting recalculates from them and
        // would otherwise bring back the resistances of the stage before.
        mMagic_Dmg_Reduce = mTempMagic = 0;
        mNormal_Dmg_Reduce = mTempDamage = 0;
        mIngTimer = 0;
        csBGMManager::PlayBGM("Special_Dungeon");
        background = "Cave";
        break;
    }

    DamageDownItemSetting();
    ShowResistanceLabels();

    // EnemyDie pays nothing while a map or stage change is flagged, so both flags are lowered for
    // the new map. Stage_Start raises mStageChange once more while it clears the field.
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

    // Pending timed calls outlive the map they were started for, so the modes cancel clocks left
    // by others before they set up their own panels. The mine also cancels its own tick first,
    // which keeps a single chain running when the map is rebuilt.
    switch (mode) {
    case csStageManager::StageMode_Dungeon_Crack: {
        cancelInvoke("GoldMineTimeRefresh");
        ShowMapName(false);
        ShowTimerPanel(true);
        if (auto* title = mTimerNameText.get()) title->text = LO::String("Text_1_1912");
        mCrackWarningTypeIndex = DrawCrackWarningType();
        // The crack countdown starts when the cover has run.
        ShowCrackCover("Start_In", false, 0);
        break;
    }
    case csStageManager::StageMode_Dungeon_GoldMine:
        cancelInvoke("GoldMineTimeRefresh");
        cancelInvoke("CreateEnemySetting");
        ShowMapName(true);
        ShowTimerPanel(true);
        if (auto* title = mTimerNameText.get()) title->text = "WARNING";
        // Shown at once, because the first tick comes a second later.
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

// Asks for a review when the stored move count is exactly three: "Count_3" is stripped to "3" and
// matches, while an empty value counts as "0". A review state of "Y" or "Success", or
// "TodaySuccess" set to "Y", prevents it.
void csStageController::AskForReviewAfterMapMoves() {
    const std::string review = Value("ReviewPopupState");
    if (review == "Y" || review == "Success") return;
    std::string moves = Value("MapMoveCount");
    if (moves.rfind("Count_", 0) == 0) moves.erase(0, 6);
    if (moves.empty()) moves = "0";
    if (moves != "3" || Value("TodaySuccess") == "Y") return;
    // The count starts over before the popup opens, so the next map build does not ask again
    // straight away.
    csPlayerSecure::GetInstance()->SetString("MapMoveCount", "Count_0");
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_Comment();
}

// Begins the fighting on a normal stage whose map is already built: shows its name, reads its row,
// empties the field and schedules the first spawn.
void csStageController::Stage_Start() {
    DamageDownItemSetting();
    ShowResistanceLabels();
    csBGMManager::PlayEffect("Sound_0_01_button1");
    mEnemyDieCount = 0;
    mBossStage = false;
    // Raised before the field is emptied, so that a death reported meanwhile earns nothing;
    // EnemyAllDelete lowers it again when the last enemy is gone.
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
    // One pending call is enough. A second one would start a spawn chain of its own beside the
    // first.
    if (!isInvoking("CreateEnemySetting")) invoke("CreateEnemySetting", 3);
}

// Starts from the untouched base values each time. CreateMap and Stage_Start both call this for
// one stage, and working on the reduced values would subtract the item bonus twice.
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

// Receives the reports of animations and other objects by tag; tags not named here are ignored.
void csStageController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "MoveMap") {
        if (auto* overlay = mLoadingController.get()) overlay->setActive(false);
        mMapChange = false;
        // Until this saved value is "Y" the end of the map move starts no enemies. Otherwise the
        // mode decides which spawn method runs, and the tower starts none from here.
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
        // Refills the castle clock to 120 only while it is ticking, so a report that arrives after
        // the clock was stopped changes nothing.
        if (isInvoking("CastleTimeRefresh")) mIngTimer = 120;
    } else if (tag == "BossWarningEnd") {
        BossEnter();
    }
}

// With stageChange the enemies vanish without dying; without it each living one dies first and
// reports to EnemyDie. They are taken one at a time from the front, so the loop holds no position
// in a list that such a report may change. The change flag is lowered only once the field is
// empty.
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

// DeleteMonsterAll reports no deaths, so leaving a stage pays nothing for the enemies still
// standing.
void csStageController::StopStage() {
    if (auto* field = mEnemyField.get()) field->DeleteMonsterAll();
    InvokeTimeStop();
}

// Resets flags and kill count only; enemies and pending timed calls stay as they are.
void csStageController::InfoReset() {
    mMapChange = false;
    mBossStage = false;
    mStageChange = false;
    mEnemyDieCount = 0;
}

// Empties the field at once, but builds the new stage when the cover has closed, so the swap is
// hidden. Without a cover the new stage is built immediately.
void csStageController::ChangeStage(const std::string& stageKey) {
    // A boss fight left for another stage takes its timer along, or it would restart the old stage.
    if (auto* info = mStageInfoBase.get()) info->CancelTimer();
    StopStage();
    auto* cover = mBlackCoverController.get();
    if (!cover) {
        InitMovedStage(stageKey);
        return;
    }
    eng::Ref<csStageController> self(this);
    cover->ShowBlackCover([self, stageKey] {
        auto* stage = self.get();
        if (!stage) return;
        stage->InitMovedStage(stageKey);
        // The cover is looked up again through the stage, since the pointer from before the wait
        // may no longer be valid.
        if (auto* again = stage->mBlackCoverController.get()) again->HideBlackCover({}, true);
    });
}

// The popup can outlast this controller, hence the Ref. An empty key is ignored and the current
// stage goes on.
void csStageController::ButtonAction_ChangeStage() {
    auto* popups = csBattleSceneController::GetBattlePopups();
    if (!popups) return;
    eng::Ref<csStageController> self(this);
    popups->ShowPopup_BattleFieldInfo([self](const std::string& stageKey) {
        if (auto* stage = self.get(); stage && !stageKey.empty()) stage->ChangeStage(stageKey);
    });
}

// Starts the healing loop when Item_05 has a level. InitStage calls this for each stage while
// BattleHeroHpRefresh renews itself, so without the isInvoking check every stage would add another
// loop.
void csStageController::BattleHeroHpRefreshSetting() {
    if (GameItemLevel("Item_05") != 0 && !isInvoking("BattleHeroHpRefresh"))
        invoke("BattleHeroHpRefresh", mHeroRefreshHpTime);
}

// Turns the level of Item_09 into extra percentage points for the chest roll. With Value 2,
// Value_Add 1 and level 3 it gives (2 + 1 × 2) × 0.5 = 2.
void csStageController::BoxGetPerAddSetting() {
    const int level = GameItemLevel("Item_09");
    if (level == 0) return;
    auto* info = csGameInfoController::GetInstance();
    const float value = ParseFloat(info->GetItemXmlInfo("GameItem", "Item_09", "Value"));
    const float add = ParseFloat(info->GetItemXmlInfo("GameItem", "Item_09", "Value_Add"));
    mBoxGetPerAdd = (value + add * static_cast<float>(level - 1)) * 0.5f;
}

// Heals the hero with the smallest share of HP, not the fewest points: 50 of 200 (0.25) goes
// before 40 of 100 (0.4). On equal shares the earlier hero in the list is taken. The call is
// renewed even with no hero on the field, so healing resumes when one arrives.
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

// Adds the bonuses in sequence, each cut to a whole number. Item_05 with Value 20, Value_Add 5 and
// level 3 gives 30; a bonus of 15 from Item_22 and 10 from Item_2_05 makes 25 percent, so 7 more,
// or 37; an mHeroRefreshHpAdd of 0.5 then adds 18, for 55. Item_2_05 counts only while Item_22 has
// a level.
int csStageController::HeroHealAmount() const {
    auto* info = csGameInfoController::GetInstance();
    auto valueAt = [info](const char* view, const std::string& key, int level) {
        int value = ParseInt(info->GetItemXmlInfo(view, key, "Value"));
        // Levels 0 and 1 both give the plain Value, so callers check for level 0 themselves where
        // it should give nothing.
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

// Compares the raw pointer, so the entry is found even when its object already reads as gone. This
// shortens mHeroObj, which must not happen inside a loop running directly over that list.
void csStageController::HeroDie(eng::SceneObject* hero) {
    std::erase_if(mHeroObj,
                  [hero](const eng::Ref<eng::SceneObject>& entry) { return entry.rawUnchecked() == hero; });
}

// The part of "SubName" before the dash: "6-1" gives 6. Without a dash the whole text is read, and
// a stage without a row counts as map 1.
int csStageController::MapNumber() const {
    const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_StageLevel, mCurrentMapKey);
    if (!row) return 1;
    const std::string sub = Cell(*row, "SubName");
    return ParseInt(sub.substr(0, sub.find('-')));
}

void csStageController::EnemyDie(eng::SceneObject* enemy) {
    // A counted enemy has left the field by the next report, unless a stage change keeps it; a
    // castle that falls again in a later wave is a new death.
    if (!enemy || enemy->destroyed()) return;
    const int frame = engine().time().frameCount;
    // Reports are remembered for one frame only. A second report of the same enemy in that frame
    // is dropped, while one from a later frame counts as a new death.
    std::erase_if(mReported, [frame](const Reported& seen) { return !seen.object || seen.frame != frame; });
    for (const auto& seen : mReported)
        if (seen.object.get() == enemy) return;
    mReported.push_back({eng::Ref<eng::SceneObject>(enemy), frame});

    // The buff experience and this event count are given in every mode, as they come before the
    // switch; what follows the switch is for normal stages.
    csBuffVideoManager::GetInstance()->TryToAddEXP(1);
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->AddItemCount("Event_NewYear_MonsterKillCount", BigAmount(1));
    auto* factory = csMonsterFactoryController::GetInstance();
    switch (csStageManager::ConverStageMode(mCurrentMapKey)) {
    case csStageManager::StageMode_Dungeon_GoldMine:
        // The broken rock stays listed until the mine is left.
        GoldMineDie();
        return;
    case csStageManager::StageMode_Dungeon_Tower:
        // The castle is not deleted here, because the factory revives the same object for the next
        // wave.
        TowerDie(enemy);
        return;
    case csStageManager::StageMode_Dungeon_Crack:
        if (factory) factory->DeleteMonsterObject(enemy);
        return;
    case csStageManager::StageMode_Normal:
        break;
    }
    wallet->AddItemCount("Event_XMas_MonsterKillCount", BigAmount(1));
    // Enemies that die during a change give no coins, chests or quest progress, and their objects
    // are left to the code that is clearing the field.
    if (mStageChange || mMapChange) return;

    // Read before the object is deleted below. The coin effect keeps the enemy's x and z but lies
    // at height 0.
    const eng::Vec3 at = enemy->position();
    if (auto* coin =
            csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("FX_Coin_1shot", "etc"))
        coin->setPosition({at.x, 0, at.z});

    auto* unit = enemy->getComponent<csEnemyBase>();
    // A boss skips chest, kill count and quest progress; its payment is the clear reward in
    // BossDie.
    if (unit && unit->mCurrentMonsterType == csEnemyBase::MonsterType_Boss) {
        BossDie();
    } else {
        Try_To_RewardBox(enemy);
        ++mEnemyDieCount;
        if (auto* quests = links::QuestStore::Get(); quests && unit) {
            auto* info = csGameInfoController::GetInstance();
            const int count = quests->GetQuestCount();
            for (int i = 0; i < count; ++i) {
                if (quests->GetQuestInfo(i, "Type") != "Monster") continue;
                if (info->GetItemXmlInfo("Quest", quests->GetQuestInfo(i, "Key"), "EnemyKey") !=
                    unit->mEnemyKey)
                    continue;
                const int goal = ParseInt(quests->GetQuestInfo(i, "Count"));
                const int current = ParseInt(quests->GetQuestInfo(i, "CurrentCount"));
                // A finished quest is not raised further. The mark lights on the step that reaches
                // the goal, for instance from 9 to 10 of 10, and not on later kills.
                if (current >= goal) continue;
                quests->SetQuestInfo(i, "CurrentCount", std::to_string(current + 1));
                if (current + 1 == goal)
                    if (auto* popups = csBattleSceneController::GetBattlePopups())
                        if (auto* mark = popups->mQuestNewObj.get()) mark->setActive(true);
            }
        }
    }
    if (auto* info = mStageInfoBase.get()) info->SetMonsterGuageValue(mEnemyDieCount, mEnemyDieMaxCount);
    // The devil dome's and heaven's bosses come back at every entry.
    if (mEnemyDieCount >= mEnemyDieMaxCount &&
        (!csStageManager::IsStageClear(mCurrentMapKey) || csStageManager::SpecialMapOf(mCurrentMapKey) != 0))
        ButtonActionBossCreate();
    // Deleted last, since the position, the component and the enemy key above are read from this
    // object.
    if (factory) factory->DeleteMonsterObject(enemy);
    // Several deaths within the delay share one pending spawn call. Wave stages do not refill this
    // way, and a cleared special stage must stay empty.
    if (!mIsWaveStage && !mSpecialCleared && !isInvoking("CreateEnemySetting"))
        invoke("CreateEnemySetting", mEnemyCreateTime);
}

// Rolls twice: first whether a chest drops, then its grade. A Box_Per of 8 with an item bonus of 2
// drops one when the first draw is below 10 of 100.
bool csStageController::Try_To_RewardBox(eng::SceneObject* enemy) {
    if (!csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel,
                                                         mCurrentMapKey))
        return false;
    auto& random = engine().random();
    if (!(random.range(0.0f, 100.0f) < ParseFloat(Cell(mCurrentMapInfo, "Box_Per")) + mBoxGetPerAdd))
        return false;
    float total = 0;
    for (const auto& column : mBoxKey_PerInfo)
        total += ParseFloat(Cell(mCurrentMapInfo, column.c_str()));
    // A weighted choice. With weights 70, 25 and 5 the draw runs to 100; a draw of 80 passes the
    // first sum of 70 and stops at 95, the second grade. If all weights are 0 nothing matches and
    // no chest is given.
    const float draw = random.range(0.0f, total);
    float sum = 0;
    for (const auto& column : mBoxKey_PerInfo) {
        sum += ParseFloat(Cell(mCurrentMapInfo, column.c_str()));
        if (draw < sum) {
            // The grade is the column name without its first four characters.
            CreateBoxButton(column.substr(4), enemy ? enemy->position().x : 0.0f);
            return true;
        }
    }
    // The draw landed on the very top of the weights: nothing was given, so the roll is lost.
    return false;
}

// Either files the chest at once or lays it on the field as a button, depending on the player's
// saved settings.
void csStageController::CreateBoxButton(const std::string& grade, float x) {
    const int map = MapNumber();
    bool fileNow = false;
    if (Value("BoxAutoOpenState") == "Y") {
        static const char* const kGrades[] = {"C", "B", "A", "S", "SS", "W"};
        // With automatic opening on, a chest is filed unless its grade is switched off with "N"; a
        // grade outside the list is filed as well. The position in the list is part of the saved
        // key, so "A" reads "BoxAutoGetState_2" and the order must not change.
        fileNow = true;
        for (int i = 0; i < 6; ++i)
            if (grade == kGrades[i]) fileNow = Value("BoxAutoGetState_" + std::to_string(i)) != "N";
    } else {
        fileNow = Value("GetBoxAutoState") == "Y";
    }
    auto* battle = csBattleSceneController::GetBattleSceneController();
    if (fileNow) {
        if (battle) battle->BoxGet(nullptr, grade, map, "NONE", false);
        return;
    }
    auto* layer = battle ? battle->mIngameUiTransform.get() : nullptr;
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        csChestButtonSetting::kTemplateName, layer, csChestButtonSetting::kTemplateFolder);
    auto* chest = object ? object->getComponent<csChestButtonSetting>() : nullptr;
    if (!chest) {
        // An object without the chest component is removed, so no dead button stays on the layer.
        if (object) engine().destroy(object);
        Debug::LogError("The field chest could not be made");
        return;
    }
    object->setLocalScale({1, 1, 1});
    // Zeroing the local position first puts the chest at the layer's origin; its world y and z are
    // then kept and only x follows the fallen enemy.
    object->setLocalPosition({});
    const eng::Vec3 at = object->position();
    object->setPosition({x, at.y, at.z});
    chest->SettingImage(grade, map, "NONE");
}

// Announces the boss; the fight begins in BossEnter. The kill count returns to 0 here, so further
// deaths during the warning do not call the boss again.
void csStageController::ButtonActionBossCreate() {
    mBossCreating = true;
    mBossStage = true;
    mEnemyDieCount = 0;
    csBGMManager::PlayEffect("Sound_0_13_warning");
    auto* battle = csBattleSceneController::GetBattleSceneController();
    auto* warning = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        "Popup_BossWarning", battle ? battle->mUICanvasTransform.get() : nullptr, "popup_new");
    if (!warning) {
        Debug::LogError("The boss warning could not be made; the boss enters at once");
        BossEnter();
        return;
    }
    warning->setLocalScale({1, 1, 1});
    // The warning's animation reports "BossWarningEnd" to Listener, which then calls BossEnter.
    if (auto* relay = warning->getComponent<csAnimationReceiver>()) relay->mListener = this;
}

void csStageController::BossEnter() {
    // EnterSpecialMap lowers this flag, so the end of a warning from the stage just left brings no
    // boss into the new one.
    if (!mBossCreating) return;
    auto* factory = csMonsterFactoryController::GetInstance();
    // The remaining enemies go without dying, so they are not counted or paid.
    if (auto* field = mEnemyField.get()) field->DeleteMonsterAll();
    auto* boss =
        factory ? factory->CreateMonster(mCurrentMapKey, csEnemyBase::MonsterType_Boss, mBossKey, mBossLevel)
                : nullptr;
    if (!boss) {
        Debug::LogError("The boss " + mBossKey + " of " + mCurrentMapKey + " could not be made");
        return;
    }
    auto* info = mStageInfoBase.get();
    if (!info) return;
    eng::Ref<csStageController> self(this);
    // The callback does something only when told that the time ran out; a boss that falls is
    // handled by EnemyDie.
    info->SetTargetMonster(boss, 60, [self](bool timeOut) {
        if (auto* stage = self.get(); stage && timeOut) stage->BossTimeOut();
    });
}

// Runs the step while the screen is covered, or at once when there is no cover. The step receives
// the controller as an argument and so needs no captured pointer. The Ref is asked again
// afterwards, since the step may have removed the controller.
void csStageController::BehindCover(std::function<void(csStageController&)> step) {
    auto* cover = mBlackCoverController.get();
    if (!cover) {
        step(*this);
        return;
    }
    eng::Ref<csStageController> self(this);
    cover->ShowBlackCover([self, step] {
        auto* stage = self.get();
        if (!stage) return;
        step(*stage);
        if (auto* again = self.get())
            if (auto* shown = again->mBlackCoverController.get()) shown->HideBlackCover({}, true);
    });
}

void csStageController::BossTimeOut() {
    BehindCover([](csStageController& stage) {
        if (auto* field = stage.mEnemyField.get()) field->DeleteMonsterAll();
        // Scheduled before InitStage, whose Stage_Start then finds the call pending and adds no
        // second one.
        if (!stage.isInvoking("CreateEnemySetting"))
            stage.invoke("CreateEnemySetting", stage.mEnemyCreateTime);
        stage.InitStage(stage.mCurrentMapKey);
    });
}

// Stops the pending spawn and the boss timer first, so no new enemy appears and no time-out
// restarts a stage that has been won.
void csStageController::BossDie() {
    if (isInvoking("CreateEnemySetting")) cancelInvoke("CreateEnemySetting");
    if (auto* info = mStageInfoBase.get()) info->CancelTimer();
    csCashItemInfoManager::GetInstance()->AddItemCount("Event_Insurance_BossKillCount_3", BigAmount(1));
    csBGMManager::PlayEffect("Sound_0_15_boss_win");
    auto* battle = csBattleSceneController::GetBattleSceneController();
    // Checked before the clear state, because special stages pay at each entry even when cleared
    // before.
    if (csStageManager::SpecialMapOf(mCurrentMapKey) != 0) {
        SpecialStageClear();
        return;
    }
    // A repeated win on a normal stage shows a message and ends here, with no reward and no move.
    if (csStageManager::IsStageClear(mCurrentMapKey)) {
        if (auto* popups = csBattleSceneController::GetBattlePopups())
            popups->ShowPopup_MessageDefault(LO::String("Text_1_223"), {});
        return;
    }
    NormalStageClearReward(mCurrentMapKey);
    MarkFieldCleared(mCurrentMapKey);
    // The first clear of an act's last stage shows the act's clear, which pays the act once.
    if (const int act = csStageManager::ActClearedBy(mCurrentMapKey))
        if (auto* popups = csBattleSceneController::GetBattlePopups())
            popups->ShowPopup_MapClear(std::to_string(act));
    if (battle) {
        // The mark on the map tab is pointless while that tab, index 2, is open, so it is lit only
        // otherwise.
        auto* tabs = battle->mBottomTapController.get();
        if (!tabs || tabs->GetSelectIndex() != 2)
            if (auto* mark = battle->mTapMapNewObj.get()) mark->setActive(true);
    }
    // The returned key is not used here; MoveToNextStage asks for it again when the cover has
    // closed.
    csStageManager::GetNextStage_ToClear(mCurrentMapKey);
    if (battle) {
        battle->OnCashChangeEventDelegate();
        battle->TapCountRefresh("Map");
    }
    MoveToNextStage();
}

// Goes on to the stage after the current one. With "NONE" or an empty key no new stage is built,
// and the cover lifts on the present map.
void csStageController::MoveToNextStage() {
    BehindCover([](csStageController& stage) {
        if (auto* field = stage.mEnemyField.get()) field->DeleteMonsterAll();
        stage.InvokeTimeStop();
        const std::string next = csStageManager::GetNextStage_ToClear(stage.mCurrentMapKey);
        // A row without a next key stays too, rather than starting a stage of no key.
        if (next != "NONE" && !next.empty()) stage.InitMovedStage(next);
    });
}

// Pays what the "Rw_" columns of the stage row name and returns the list shown to the player.
// Gold, gems and the like are granted at once; heroes and items are sent as mail.
std::vector<Raradivav::JSON::StringMap>
csStageController::NormalStageClearReward(const std::string& stageKey) {
    const csTableRow* found =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel, stageKey);
    const csTableRow row = found ? *found : csTableRow();
    std::vector<Raradivav::JSON::StringMap> shown;
    auto add = [&shown](const std::string& type, const std::string& count, const std::string& desc) {
        shown.push_back(Raradivav::JSON::StringMap{{"TYPE", type}, {"COUNT", count}, {"DESC", desc}});
    };
    auto reward = [&row, &stageKey](const char* column) -> std::optional<std::string> {
        const std::string* cell = row.Find(column);
        // An absent column or the text "NULL" means no reward of this kind.
        if (!cell || *cell == "NULL") return std::nullopt;
        const std::string_view name(column);
        // These two columns hold keys instead of amounts, so the number check does not apply to
        // them.
        const bool counted = name != "Rw_Hero" && name != "Rw_Item";
        if (counted && !csNumberText::ParseInt32(*cell)) {
            // Paid as 0 it would still show its figure on the reward list.
            Debug::LogError("Stage clear: " + stageKey + " " + name.data() +
                            " is not a whole number: " + *cell);
            return std::nullopt;
        }
        return *cell;
    };
    using Cash = links::CashWallet;
    if (auto gold = reward("Rw_Gold")) {
        add("Gold", *gold, "");
        // Wide: a late stage's gold with the buff does not fit 32 bits.
        std::int64_t amount = csNumberText::ParseInt64(*gold).value_or(0);
        auto* buffs = csBuffVideoManager::GetInstance();
        // Multiplied before the division to keep whole-number precision: 1000 gold with a buff of
        // 50 gives 1000 × 150 / 100 = 1500. The list keeps showing the plain 1000 from the table.
        if (buffs->IsBuff_Enable(links::VideoBuffs::VideoBuff_GOLD))
            amount = amount *
                     (static_cast<int>(buffs->GetBuffValue(links::VideoBuffs::VideoBuff_GOLD)) + 100) / 100;
        csReward::Of(Cash::CashStateType_GOLD, BigAmount(amount)).Grant();
    }
    const std::pair<const char*, std::pair<const char*, Cash::CashStateType>> kCash[] = {
        {"Rw_Gem", {"Gem", Cash::CashStateType_GEM}},
        {"Rw_Honor", {"Honor", Cash::CashStateType_BADGE}},
        {"Rw_Rain", {"RainBow", Cash::CashStateType_RAINBOW_GEM}}};
    for (const auto& [column, kind] : kCash)
        if (auto value = reward(column)) {
            add(kind.first, *value, "");
            csReward::Of(kind.second, BigAmount::Parse(*value)).Grant();
        }
    for (const auto& [column, type] : {std::pair{"Rw_Hero", "Hero"}, std::pair{"Rw_Item", "Item"}})
        if (auto key = reward(column)) {
            add(type, "1", *key);
            csMailController::CreateLocalMail(LO::String("Text_1_678"), LO::String("Text_1_678"), type, *key,
                                              "1");
        }
    if (auto tickets = reward("Rw_Ticket")) {
        add("Ticket_GetRandomHero", *tickets, *tickets);
        csReward::Of("Ticket_GetRandomHero", BigAmount::Parse(*tickets)).Grant();
    }
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_Get_Reward_List(shown);
    return shown;
}

void csStageController::SilenceHeroes(bool silence) {
    // Loops over a copy, because a hero's reaction could reach HeroDie, which erases from mHeroObj
    // and would upset a loop over the original.
    const auto heroes = mHeroObj;
    for (const auto& entry : heroes) {
        auto* object = entry.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (!hero) continue;
        if (silence)
            hero->HeroSilence();
        else
            hero->HeroSilenceEnd();
    }
}

void csStageController::BossSkillSilence() {
    SilenceHeroes(true);
}

void csStageController::BossSkillSilenceEnd() {
    SilenceHeroes(false);
}

void csStageController::ButtonActionDevilEnterPopup() {
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_DevilDomeEnter(this);
}

void csStageController::ButtonActionHeavenEnterPopup() {
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_HeavenEnter(this);
}

// Enters a stage of a special map. The key is looked up before anything is changed, so an unknown
// stage leaves progress and field as they were.
bool csStageController::EnterSpecialMap(int map, const std::string& stage) {
    const std::string key = csStageManager::SpecialStageKey(map, stage);
    if (key.empty()) {
        Debug::LogError("No stage " + stage + " of map " + std::to_string(map) + " in the stage table");
        return false;
    }
    const int current = csMapProgress::GetMapNumber();
    // Maps 7 and 8 are set back to ready, while other maps are left with the current time. Map
    // numbers start at 1 and the state functions take indexes from 0, so map 7 is index 6.
    if (current == 7 || current == 8)
        csMapProgress::SetMapState(current - 1, csMapProgress::kReady);
    else
        csMapProgress::LeaveMap(current - 1, csTimerCheckedUtill::GetInstance()->GetTime());
    csMapProgress::EnterMap(map - 1);
    csMapProgress::SetStageNumber(ParseInt(stage));
    mBossCreating = false;
    ChangeStage(key);
    FollowMapList();
    return true;
}

// Leads from map 7 or 8 back to the field played before. On other maps it does nothing, so a
// second call after the return is harmless.
void csStageController::LeaveSpecialMap() {
    const int current = csMapProgress::GetMapNumber();
    if (current != 7 && current != 8) return;
    const int ago = csMapProgress::GetAgoMapIndex();
    csMapProgress::SetMapState(current - 1, csMapProgress::kReady);
    // Only indexes 0 to 5 are fields to return to: 3 is kept, while -1 or 6 falls back to 0, the
    // first map.
    csMapProgress::EnterMap(ago < 0 || ago > 5 ? 0 : ago);
    csMapProgress::AddMapMoveCount();
    ChangeStage(csStageManager::GetRecentNormalStage());
    FollowMapList();
}

void csStageController::FollowMapList() {
    if (auto* battle = csBattleSceneController::GetBattleSceneController())
        if (auto* list = battle->mMapButtonController.get()) list->CustomStart();
}

void csStageController::SpecialStageClear() {
    const int map = csStageManager::SpecialMapOf(mCurrentMapKey);
    // One clear an entry: the field stays empty until the dialog leads back.
    mSpecialCleared = true;
    StopStage();
    if (isInvoking("CreateEnemySetting")) cancelInvoke("CreateEnemySetting");
    // Special maps call the boss again whenever the count is full, and EnemyDie makes that check
    // right after this, so the count has to be 0.
    mEnemyDieCount = 0;
    NormalStageClearReward(mCurrentMapKey);
    csStageManager::GetNextStage_ToClear(mCurrentMapKey);
    if (csMapProgress::GetStageNumber() == 1) {
        // The first stage opens the second, and the next special row of the map list.
        csPlayerSecure::GetInstance()->SetString(map == 7 ? "DevilDomStage_1_Claer" : "HeavenStage_1_Claer",
                                                 "Y");
        csMapProgress::SetMapCleared(map == 7 ? 7 : 30);
    }
    if (auto* battle = csBattleSceneController::GetBattleSceneController()) {
        battle->OnCashChangeEventDelegate();
        battle->TapCountRefresh("Map");
    }
    eng::Ref<csStageController> self(this);
    auto back = [self] {
        if (auto* stage = self.get()) stage->LeaveSpecialMap();
    };
    auto* popups = csBattleSceneController::GetBattlePopups();
    // Normally the dialog calls back when it is done. If it cannot be shown the return happens at
    // once, so the player is not left on an empty field.
    if (!popups || !popups->ShowPopup_DevilClear(map, back)) back();
}

void csStageController::MarkFieldCleared(const std::string& stageKey) {
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel, stageKey);
    // Rows of other grades get no such key.
    if (!row || Cell(*row, "MapGrade") != "Normal") return;
    // The older per-stage keys the town, the shop and the launch read ("Map_6_1_State").
    std::string sub = Cell(*row, "SubName");
    std::replace(sub.begin(), sub.end(), '-', '_');
    csPlayerSecure::GetInstance()->SetString("Map_" + sub + "_State", "Y");
    // The last field's clear opens the devil dome's row.
    if (csStageManager::ActClearedBy(stageKey) == 6) csMapProgress::SetMapCleared(6);
}

void csStageController::ButtonActionCastleBattle() {
    // Set before the popup opens: false for the castle, true for the tree and the lucky box.
    mChristmasTree = false;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_Tower();
}

void csStageController::ButtonActionChristmasBattle() {
    mChristmasTree = true;
    csBGMManager::PlayEffect("Sound_0_01_button1");
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowTreePopup();
}

void csStageController::ButtonActionLuckyBox() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    mChristmasTree = true;
    if (auto* popups = csBattleSceneController::GetBattlePopups()) popups->ShowPopup_LuckyBoxEnter();
}

// A tick of one second. With a maximum of 5 the first four ticks only renew the call; the fifth
// resets the count and collects. When collecting is switched off the chain ends here.
void csStageController::GetAutoGoldTimeCount() {
    if (!mGetAutoGoldStae) return;
    if (++mGetAutoGoldTime < mGetAutoGoldMaxTime) {
        invoke("GetAutoGoldTimeCount", 1);
        return;
    }
    mGetAutoGoldTime = 0;
    GetAutoGold();
}

// Collects from at most one hero a round, the first in the list whose money has reached its
// maximum, and then starts the next count.
void csStageController::GetAutoGold() {
    for (const auto& entry : mHeroObj) {
        auto* object = entry.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (hero && !(hero->mMaxMoney > hero->mMoney)) {
            hero->Listener("Money");
            break;
        }
    }
    if (mGetAutoGoldStae) invoke("GetAutoGoldTimeCount", 1);
}

// Both steps are needed: cancelling removes the waiting tick, and the lowered flag keeps a
// collection already running from starting another.
void csStageController::GetAutoGoldEnd() {
    mGetAutoGoldStae = false;
    cancelInvoke("GetAutoGoldTimeCount");
}

// Adds one each second and renews itself until the call is cancelled.
void csStageController::DungeonTimeRefresh() {
    ++mDungeonTime;
    invoke("DungeonTimeRefresh", 1);
}
