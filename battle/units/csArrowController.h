#pragma once
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class csHeroBase;
class csEnemyBase;
namespace eng {
class Collider2D;
}

/// The shot of a ranged hero: an arrow ("Long"), a bullet ("Bullet") or a magic bolt (any other
/// type). It flies to its point; when it touches an enemy inside the attack field it works out
/// the hero's damage at that moment (bonuses, synergies, critical hit, item bonus) and hands it
/// to the enemy's damage entry. Ore is flown over.
class csArrowController : public eng::Component {
public:
    std::string mHeroKey;
    std::string mHeroType;
    int mHeroLevel = 1;
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Ref<eng::Animator> mCamAnim;
    eng::Ref<csHeroBase> mHeroController;
    eng::Vec3 mTargetPos{};
    double mAttack = 0;
    bool mIsPlay = false;
    /// Critical chance in percent.
    float mCri = 0;
    eng::Ref<eng::Animator> mMagicAnim;
    eng::Ref<eng::SceneObject> mMagicParticle;
    /// Flies on after a hit.
    bool mIsPass = false;
    bool mSilence = false;
    bool mDamageUp = false;
    std::string mType;
    /// "AD" marks a physical hit.
    std::string mNormalAttackType;
    float mSpeed = 0.8f;

    void MoveArrow();
    /// The item bonus damage of this hit; under the devils' synergy part of `_att` moves into it.
    double AddDamage(double& _att);

    void update() override {
        if (mIsPlay) MoveArrow();
    }
    void onTriggerEnter2D(eng::Collider2D& other) override;

private:
    void Strike(csEnemyBase& enemy);
    void HitOne(csEnemyBase& enemy, double damage, bool critical, double plus, const csHeroBase& hero);
};
