#pragma once
#include <string>

#include "battle/flow/csBattleLinks.h"
#include "battle/units/csEnemyBase.h"
#include "core/events/csEventListener.h"
#include "core/popups/csUIProgressSliceType.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The bar at the top of the battle screen: the stage name, the kill gauge towards the boss and,
/// in a boss fight, the boss's HP with a trailing bar and the boss timer. The timer counts real
/// time, whatever the game speed, and reports its end once through its callback.
namespace eng {
class Engine;
}

class csStageInfoBase : public eng::Component, public csStageInfoPanel {
public:
    /// The callback hears true when the boss time ran out, false when the timer was cancelled.
    using TimeDoneAction = csEventListener::ActionListener_BOOL;

    eng::Ref<eng::Label> mStageInfoText;
    std::string mStageKey;
    eng::Ref<eng::SceneObject> mClearNormalBase;
    eng::Ref<eng::SceneObject> mBossTryModeBase;
    eng::Ref<csUIProgressSliceType> mProgress_MonsterCount;
    eng::Ref<eng::Label> mProgress_MonsterCountText;
    eng::Ref<eng::SceneObject> mEnable_AutoTry_CheckObj;
    eng::Ref<eng::SceneObject> mBossModeBase;
    eng::Ref<csUIProgressSliceType> mProgress_BossHP_Follower;
    eng::Ref<csUIProgressSliceType> mProgress_BossHP;
    eng::Ref<eng::Label> mBossHPText;
    eng::Ref<csUIProgressSliceType> mProgress_BossTimer;
    eng::Ref<eng::Label> mBossTimerText;
    eng::Ref<csEnemyBase> mTargetMonster;
    TimeDoneAction mTimeDoneAction;
    float mTimeMax = 0;
    /// Seconds left; 0 or less means no running timer.
    float mTimeCurrent = 0;

    csStageInfoBase();
    /// The bar as the battle scene lays it out: the name, the three looks, the kill gauge and the
    /// boss bars, timer and labels, under the parent.
    static csStageInfoBase* Create(eng::Engine& engine, eng::SceneObject* parent);

    /// Remembers the key, picks the look and, on a normal stage, shows its name.
    void SetStageMode(const std::string& stageKey) override;
    void SetStageName(const std::string& name) override;
    void SetMonsterGuageValue(int current, int maximum) override;
    /// Follows the boss's HP and starts the boss timer; a timer already running is replaced and its
    /// callback never called.
    void SetTargetMonster(csEnemyBase* boss, float seconds, TimeDoneAction callback) override;
    /// Stops following the boss; the timer is not touched.
    void ReleaseTargetMonster() override;
    /// True when a pending timer was cancelled (its callback hears false).
    bool CancelTimer() override;
    void OnChangeTargetHP(double current, double maximum, float ratio);
    void RefreshTryAutoState();
    void ButtonAction_ChangeState();

    void update() override;

private:
    void OnTargetDestroy();
    /// The timer's last written text (room for the widest float: 39 digits, sign and tenth) and
    /// the rounded tenths and sign it was written from.
    char mTimerText[48] = {};
    std::size_t mTimerTextLength = 0;
    double mTimerTenths = 0;
    bool mTimerNegative = false;
    csMulticast<>::Token mDestroyToken = 0;
    csMulticast<double, double, float>::Token mHpToken = 0;

public:
    /// Full widths of the bars in HUD pixels.
    static constexpr float kGaugeWidth = 300;
    static constexpr float kBossBarWidth = 400;
};
