#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

class csHeroBase;
namespace eng {
class SceneObject;
}

/// The roots "Hero_84" raises under the enemy it has just hit: at the strike moment of their
/// animation they deal the hit's damage again, to that enemy alone, or to every enemy within 0.3
/// of it while the hero's magic bursts. The template's own animation ends the roots.
class csRootController : public csEventReceiver {
public:
    /// How far the roots reach around their enemy when the hero's magic bursts (bound included).
    static constexpr float kSplashRadius = 0.3f;

    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Ref<csHeroBase> mHeroController;
    double mAttack = 0;
    double mAttackPlus = 0;
    bool mCri = false;
    eng::Ref<eng::SceneObject> mEnemyObj;

    /// The hit's values, once, right after the roots are created.
    void Setting(double atk, double atkPlus, bool cri, eng::SceneObject* obj, eng::SceneObject* target);
    /// "AttackTiming" strikes; every other tag is ignored.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

private:
    void Strike();
    void Hit(eng::SceneObject* enemy, float resistDown);
};
