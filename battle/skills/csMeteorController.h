#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The meteor "Skill_meteor": falls to its point gathering the enemies under it, and on landing
/// strikes every one still under it, alive and inside the attack field, with a magic hit; then it
/// is gone. With `mMeteor` the landing shows the explosion "Fx_Explosion01".
class csMeteorController : public eng::Component {
public:
    static constexpr float kSpeed = 1.5f;
    static constexpr float kKnockValue = 0.2f;

    eng::Ref<eng::SceneObject> mHero;
    eng::Vec3 mTargetpos{};
    double mAtt = 0;
    bool mIsPlay = false;
    bool mCri = false;
    bool mMeteor = false;
    double mAttPlus = 0;
    float mResistDown = 0;
    /// The enemies under it, in the order they came.
    std::vector<eng::Ref<eng::SceneObject>> mSelectEnemy;
    bool mSelectState = true;
    bool mIsKnockBack = false;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    void ShowMeteor(eng::SceneObject* _hero, eng::Vec3 _target, double _att, bool _cri, bool _knockback,
                    bool _meteor, double _plus, float _down, bool _wanted = false, bool _wantedEnemy = false);

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerExit2D(eng::Collider2D& other) override;

private:
    void Land();
};
