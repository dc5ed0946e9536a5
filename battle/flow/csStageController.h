#pragma once
#include <string>
#include <vector>

#include <functional>
#include <memory>

#include "battle/flow/csBattleLinks.h"
#include "battle/flow/csEnemySpawnSchedule.h"
#include "battle/flow/csStageManager.h"
#include "battle/units/csCrackSealer.h"
#include "core/assets/csTableInfoManager.h"
#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The stage flow of a battle scene, on its object "StageController": the current stage key with
/// its row, the kill count and goal, the flags that guard stage and map changes, the resistances
/// each new enemy takes, and every stage timer. It has no per-frame step; its work runs from named
/// timers, from tags and from calls of the units, bars and screens.
class csStageController : public csEventReceiver {
public:
    // Scene links, set by the scene builder.
    eng::Ref<eng::SceneObject> mLoadingController;
    std::vector<eng::Ref<eng::SceneObject>> mHeroObj;
    eng::Ref<eng::SceneObject> mMapNameObj;
    eng::Ref<eng::Animator> mMapAnim;
    eng::Ref<eng::SceneObject> mTimerObj;
    eng::Ref<csStageInfoPanel> mStageInfoBase;
    eng::Ref<csBlackCover> mBlackCoverController;
    eng::Ref<eng::Label> mStageLabel;
    eng::Ref<eng::Label> mTimerNameText;
    eng::Ref<eng::Label> mTimerLabel;
    eng::Ref<eng::Label> mNormal_Dmg_ReduceLabel;
    eng::Ref<eng::Label> mMagic_Dmg_ReduceLabel;
    eng::Ref<eng::SceneObject> mHoldBossHpBarPosition;
    /// The enemy factory of the scene; none until it is in the game.
    eng::Ref<csEnemyField> mEnemyField;

    std::string mCurrentMapKey;
    float mEnemyCreateTime = 2.2f;
    int mEnemyDieCount = 0;
    int mEnemyDieMaxCount = 20;
    double mEnemyLevel = 1.0;
    double mBossLevel = 1.0;
    bool mBossStage = false;
    bool mStageChange = false;
    bool mMapChange = false;
    bool mBossCreating = false;
    /// A stage of the devil dome or heaven was won; nothing spawns until the field is back.
    bool mSpecialCleared = false;
    csTableRow mCurrentMapInfo;
    std::vector<std::string> mEnemyKey;
    std::string mMBossKey;
    std::string mBossKey;
    int mMaxCount = 0;
    int mGetAutoGoldTime = 0;
    int mGetAutoGoldMaxTime = 0;
    eng::Ref<eng::SceneObject> mMapObj;
    bool mCastleDestroy = false;
    bool mIsWaveStage = false;
    /// The tower's current wave row.
    csTableRow mCurrentWaveInfo;
    int mIngTimer = 0;
    int mCrackBossCreateTime = 15;
    int mCrackUnstableCreateTime = 30;
    bool mGoldMineTimeOver = false;
    float mBoxGetPerAdd = 0;
    int mMagic_Dmg_Reduce = 0;
    int mNormal_Dmg_Reduce = 0;
    int mTempMagic = 0;
    int mTempDamage = 0;
    int mGoldMineTime = 120;
    bool mGetAutoGoldStae = true;
    int mDungeonTime = 0;
    bool mChristmasTree = false;
    float mHeroRefreshHpTime = 6;
    float mHeroRefreshHpAdd = 0;
    /// The crack dungeon's gate, given its HP at the run's start; none elsewhere.
    eng::Ref<csCrackSealer> mSealer;
    int mCrackStageLev = 1;
    int mCrackWarningTypeIndex = 0;
    /// "NormalBattle" or "CrackBattle"; the scene sets it.
    std::string mSceneType = "NormalBattle";
    std::vector<std::string> mBoxKey_PerInfo{"Box_C", "Box_B", "Box_A", "Box_S", "Box_SS", "Box_W"};

    csStageController();

    /// The stage controller of the current battle scene, found on "StageController" and cached;
    /// none outside a battle scene, and never one whose scene has gone.
    static csStageController* GetInstance();

    /// The templates the stage creates by name.
    void awake() override;
    /// Normal scene: the recent normal stage; crack scene: the chosen crack key or "Crack_01_01".
    void start() override;
    /// The developer keys: the up arrow speeds the game up by 1, the down arrow slows it by 1
    /// while it stays above 0.
    void update() override;

    /// Builds the stage of the key from scratch and saves it as the current stage.
    void InitStage(const std::string& stageKey);
    /// InitStage for a stage moved to from another one; the map list follows a field change.
    void InitMovedStage(const std::string& stageKey);
    /// The map of the current key's mode: background, labels, resistances, music, mode timers.
    void CreateMap();
    /// A normal stage: clears the field and arms the first spawn 3 s later.
    void Stage_Start();
    /// The resistances: the stage's base values less the two game items, never below 0.
    void DamageDownItemSetting();
    int Get_Normal_Dmg_Reduce() const { return mNormal_Dmg_Reduce; }
    int Get_Magic_Dmg_Reduce() const { return mMagic_Dmg_Reduce; }

    /// "MoveMap" (the moving overlay ended), "WaveComplete" and "BossWarningEnd" (the boss enters).
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// Clears the field: on a stage change the enemies go without dying, otherwise they die and
    /// report; with `rebuildMap` the map is built again.
    void EnemyAllDelete(bool rebuildMap, bool stageChange);
    /// Deletes every enemy, stops the mode countdowns and moves to the key behind the black cover.
    void ChangeStage(const std::string& stageKey);
    /// The stage selection screen; a chosen key goes to ChangeStage.
    void ButtonAction_ChangeStage();
    void InvokeTimeStop();
    void StopStage();
    void InfoReset();
    void RefreshTime() { mIngTimer = 0; }

    /// Arms the hero heal timer when the heal item is owned.
    void BattleHeroHpRefreshSetting();
    /// The chest drop bonus of the chest game item.
    void BoxGetPerAddSetting();
    /// Heals the hero with the lowest share of its HP, then arms itself again.
    void BattleHeroHpRefresh();
    /// The heal of the heal item with its bonus items and the team aura's share.
    int HeroHealAmount() const;
    /// A hero with the key is on the field.
    bool IsHeroBattleState(const std::string& heroKey) const;
    /// A hero left the field.
    void HeroDie(eng::SceneObject* hero);
    /// The report of an enemy's death: the kill feeds the video buffs and the event counters, and on
    /// a normal map it is counted towards the boss, may drop a chest and advances monster quests;
    /// a boss's death clears the stage. An enemy is counted once, however often it is reported.
    void EnemyDie(eng::SceneObject* enemy);
    /// The chest roll of a kill: true when the chance was won (a chest is given when a grade was
    /// drawn too).
    bool Try_To_RewardBox(eng::SceneObject* enemy);
    /// A chest of the grade at x: filed at once by the automatic pick-up, else left on the field.
    void CreateBoxButton(const std::string& grade, float x);
    /// Percentage points added to the chest chance (negative lowers it).
    void AddGetBoxPer(float points) { mBoxGetPerAdd += points; }
    /// The number before the first "-" of the stage's "SubName"; 1 without a stage row.
    int MapNumber() const;

    /// The boss warning; at its end the field is emptied and the boss enters.
    void ButtonActionBossCreate();
    /// The first-clear rewards of the key, in the order of its reward columns, and their list.
    /// Returns the records shown.
    std::vector<Raradivav::JSON::StringMap> NormalStageClearReward(const std::string& stageKey);
    void BossSkillSilence();
    void BossSkillSilenceEnd();

    // Special maps, opened for the world map on the battle scene's popup manager.
    void ButtonActionDevilEnterPopup();
    void ButtonActionHeavenEnterPopup();
    void ButtonActionCastleBattle();
    void ButtonActionChristmasBattle();
    void ButtonActionLuckyBox();
    /// Starts stage "1" or "26" of the devil dome (7) or heaven (8), leaving the current map as a
    /// field move does; false, with nothing changed, when the stage has no row.
    bool EnterSpecialMap(int map, const std::string& stage);
    /// Back from the devil dome or heaven to the map it was entered from, at that field's stage.
    void LeaveSpecialMap();
    /// A stage of the devil dome or heaven is won: its rewards, its clear keys, then the clear
    /// dialog, which leads back to the field.
    void SpecialStageClear();
    /// The map list re-reads the map it stands on.
    void FollowMapList();
    /// The older "Map_" + field + "_" + stage + "_State" of a normal stage's first clear, and the
    /// devil dome's row once the last field is cleared.
    void MarkFieldCleared(const std::string& stageKey);

    // The auto-collect ticker: once `mGetAutoGoldMaxTime` seconds have been counted, the first
    // hero with a full gold bag hears "Money". Nothing starts it but the scene.
    void GetAutoGoldTimeCount();
    void GetAutoGold();
    void GetAutoGoldEnd();
    /// Counts `mDungeonTime` up once a second for ever.
    void DungeonTimeRefresh();
    void CreateReward() {}
    void CreateOreSetting() {}
    void HeroRePlay() {}

    // The gold mine: one rock to break within `mGoldMineTime` seconds.
    /// Enters the gold mine of the level behind the black cover (the world map's gold mine button).
    void SettingMap_GoldMine(const std::string& level);
    /// The one-second countdown; at its end the run fails.
    void GoldMineTimeRefresh();
    /// Leaves the gold mine for the most recent normal stage behind the cover.
    void GoldMineClear();
    /// The gold of a mine level with the gold mine item's bonus (single precision), before the
    /// gold buff: 8000, 24000 or 60000 by level.
    static int GoldMineGold(const std::string& level);
    /// A base amount with the bonus points of the gold mine item, in single precision: the points
    /// as a fraction rounded up to a hundredth, the product truncated.
    static int GoldWithBonus(int base, int points);

    // The tower: waves of castles within one countdown of `kTowerTime` seconds.
    static constexpr int kTowerTime = 120;
    static constexpr int kTowerWaves = 35;
    /// Starts the run at the stored wave behind the cover (the tower screen's enter button).
    void EnterCastleBattle();
    /// Builds a wave; the first also starts the countdown.
    void WaveCreateMap_DungeonTower(bool first);
    void CastleTimeRefresh();
    /// Ends the run at the next tick (the world map when the player leaves the tower).
    void TowerGiveUp() { mIngTimer = kTowerTime; }
    /// Back to the normal map after the result (the tower screen's end button).
    void WaveMapEnd();
    const csTableRow& GetCurrent_Top_WaveInfo() const { return mCurrentWaveInfo; }
    /// "{0} {1}{2}": the tower's title, the wave and the wave word.
    static std::string TowerStageName(int wave);

    // The crack dungeon: five stages of `kCrackStageTime` seconds with bosses every 15 s.
    static constexpr int kCrackStageTime = 60;
    static constexpr int kCrackStages = 5;
    /// Hazards of kinds 1 and 3 rise at an x within this distance of the middle, ends included.
    static constexpr float kCrackUnstableHalfWidth = 1.4f;
    /// Gives the crack scene's gate the HP of the key's Crack_Dungeon row.
    void CreateCrackSealer(const std::string& stageKey);
    /// Starts a stage (the cover's "StartNextWave" through the crack scene).
    void StartCrackWave();
    /// The one-second countdown: hazards, the bosses at 15, 30 and 45 s, the stage end at 60 s.
    void CrackDungeonTimeRefresh();
    /// Ends a stage: the cover and the next stage's values, or after the fifth the clear rewards.
    void ClearCrackDungeon();
    /// The gate fell: the run stops and fails.
    void NoticeGateDestroyed();

    /// The spawn timers: "CreateEnemySetting", "CreateCrackEnemySetting", "WaveCreateEnemy" and
    /// "CreateOre_Normal_Stage", all this controller's.
    csEnemySpawnSchedule& Spawns() { return *mSpawns; }

private:
    std::unique_ptr<csEnemySpawnSchedule> mSpawns;
    void BindModeTimers();
    void ResetHeroesOnField();
    void GoldMineDie();
    void TowerDie(eng::SceneObject* enemy);
    /// The crack part of a map build: cover name, first resistances, music, the gate.
    void CrackMapSetting();
    void ShowCrackCover(const std::string& type, bool showShop, int stage);
    /// 20 % of a hazard kind 1 to 3, else 0.
    int DrawCrackWarningType();
    void CreateCrackUnstable();
    void ReadStageRow(csTableInfoManager::TABLEKEY table);
    void ShowResistanceLabels();
    void ShowTimerPanel(bool show);
    void ShowMapName(bool show);
    void AskForReviewAfterMapMoves();
    void CrackStartName();
    void BossEnter();
    void BossTimeOut();
    void BossDie();
    /// The next stage behind the cover after a first clear.
    void MoveToNextStage();
    void SilenceHeroes(bool silence);
    /// Runs the step behind the black cover, at once without one, and then lifts the cover. A
    /// stage gone by the time the cover is up runs nothing.
    void BehindCover(std::function<void(csStageController&)> step);
    /// Deaths taken in this frame: further hits of the same frame on a dying enemy report it again.
    struct Reported {
        eng::Ref<eng::SceneObject> object;
        int frame = 0;
    };
    std::vector<Reported> mReported;
};
