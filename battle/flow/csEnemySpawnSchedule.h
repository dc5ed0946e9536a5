#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "engine/Component.h"

/// The stage's spawn timers: the normal spawn of a normal map, the crack spawn, the tower's wave
/// timer and the ore of a normal map. Each is a named timer of the stage's own component (the
/// owner) that does its work through the enemy factory and arms itself again by name.
class csEnemySpawnSchedule {
public:
    static inline const std::string kCreateEnemySetting = "CreateEnemySetting";
    static inline const std::string kCreateCrackEnemySetting = "CreateCrackEnemySetting";
    static inline const std::string kWaveCreateEnemy = "WaveCreateEnemy";
    static inline const std::string kCreateOre = "CreateOre_Normal_Stage";
    static constexpr float kOrePeriod = 10;
    /// The player value that marks the crack in-battle tutorial as shown.
    static inline const std::string kCrackTutorialShown = "IsShowCrackIngameTutorial";

    /// What the timers read of the current stage.
    struct StageValues {
        std::string mCurrentMapKey;
        /// The stage row's normal enemy keys.
        std::vector<std::string> mEnemyKey;
        double mEnemyLevel = 1.0;
        /// Most entries of the enemy list at once on a normal map.
        int mMaxCount = 0;
        /// Seconds between spawns.
        float mEnemyCreateTime = 2.2f;
        bool mIsWaveStage = false;
        bool mCastleDestroy = false;
        /// The tower's wave row ("Delay" in seconds).
        csTableRow mCurrentWaveInfo;
    };

    /// Reads the stage's values when a timer runs.
    using StageReader = std::function<StageValues()>;

    /// Binds the timer names on the owner (the stage), whose timers these are.
    csEnemySpawnSchedule(eng::Component& owner, StageReader stage);

    /// One normal spawn, unless the list is full or holds a boss; then the next one, unless armed.
    void CreateEnemySetting();
    /// One crack spawn, with no cap, then the next one unless armed; the first call for a player
    /// also opens the crack in-battle tutorial.
    void CreateCrackEnemySetting();
    /// Arms the wave timer on a running tower wave with fewer than ten entries listed.
    void WaveSettingEnemy();
    /// The stage's ore on a normal map.
    void CreateOre_Normal_Stage();
    /// Starts the repeating ore timer (at once, then every 10 s) unless it runs.
    void StartOreTimer();

private:
    /// A random key of the stage's list; none (logged) when the list is empty.
    const std::string* PickEnemyKey(const StageValues& stage);

    eng::Component& mOwner;
    StageReader mStage;
};
