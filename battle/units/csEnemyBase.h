#pragma once
#include <string>

#include "battle/units/csCharacterBase.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csEnemyAnimation;
class csHeroProgressBarController;

/// Every enemy on the battle field: monsters, bosses, mine rocks, the gold-mine target and the
/// tower castle. The enemy factory fills in its values from the monster's row when it makes it.
class csEnemyBase : public csCharacterBase {
public:
    enum MonsterType {
        MonsterType_Normal = 0,
        MonsterType_MiddleBoss = 1,
        MonsterType_Boss = 2,
        MonsterType_Castle = 3,
        MonsterType_Tree = 4,
        MonsterType_Normal_Mine = 5,
        MonsterType_Gold_Mine = 6,
        MonsterType_Dragon = 7,
    };

    MonsterType mCurrentMonsterType = MonsterType_Normal;
    eng::Ref<eng::Camera> mUiCam;
    eng::Ref<eng::Camera> mMainCam;
    /// The body picture.
    eng::Ref<eng::Image> mSprite;
    /// The enemy acts (moves, touches) only while set.
    bool mIsPlay = false;
    eng::Ref<eng::SceneObject> mTargetObj;
    /// Anchor of the HP bar; the factory puts it above the sprite.
    eng::Ref<eng::SceneObject> mHpBarPos;
    eng::Ref<csEnemyAnimation> mAnimation;
    eng::Ref<eng::Animator> mCastleAnim;
    /// None for a boss made from the table.
    eng::Ref<csHeroProgressBarController> mHpBar;
    float mRange = 0;
    /// Facing right.
    bool mDirection = false;
    bool mCurrDir = false;
    float mMoveSpeed = 0;
    float mAttackSpeed = 1;
    int mAttack = 0;
    int mRewardMoney = 0;
    bool mEnableMoving = true;
    std::string mAttackType;
    /// The row's "Type": "NULL" melee, "Arrow", "Long", "Ent" and others ranged.
    std::string mEnemyType;
    bool mIsArrow = false;
    std::string mAttackCount;
    bool mIsEntAttack = false;
    bool mIsWaveStage = false;
    std::string mEnemyKey;
    /// Fractions of physical and magic damage ignored, from the stage's resistances.
    float mDamageDown = 0;
    float mMagicDamageDown = 0;

    csEnemyBase();
    /// The start-up: the enemy begins to act half a second later.
    virtual void Start();
    /// Turns the enemy to face right or half a turn away.
    void SetDirection(bool right);

    void start() override { Start(); }

private:
    void PlayStart() { mIsPlay = true; }
};
