#pragma once
#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

class csBlueFireSubController;
class csCharacterBase;

/// The blue fire "Skill_BlueFire": a fire that flies to its point and is gone there untouched.
/// The first unit its fire part meets takes the whole attack as a magic hit; the fire turns into
/// its first explosion, whose end sets off six small ones in pairs 0.2 s apart, each striking the
/// units inside its own area with half the attack. Its animations' tags end the parts and it.
class csBlueFireController : public csEventReceiver {
public:
    static constexpr float kSpeed = 1.0f;
    static constexpr float kKnockValue = 0.2f;
    static constexpr float kBombSeconds = 0.2f;
    static constexpr int kLastBomb = 5;

    eng::Ref<eng::SceneObject> mFireObj;
    eng::Ref<eng::SceneObject> mFireBombObj;
    std::vector<eng::Ref<eng::SceneObject>> mSmallBombList;
    std::vector<eng::Ref<csBlueFireSubController>> mSmallBoxList;
    eng::Vec3 mTargetpos{};
    double mAtk = 0;
    bool mCri = false;
    eng::Ref<eng::SceneObject> mHeroObj;
    bool mIsPlay = false;
    int mBombIndex = 0;
    int mBombCount = 0;
    bool mWantedState = false;

    csBlueFireController();

    void SettingFire(eng::SceneObject* _hero, double _atk, bool _cri, eng::Vec3 _target,
                     bool _wanted = false);
    /// The fire part met a unit.
    void StartFire(csCharacterBase& _unit);
    /// The next pair of small explosions.
    void Bomb();

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void update() override;

private:
    /// Shows small explosion `index` and strikes the units inside its area.
    void SmallBomb(int index);
    void Strike(csCharacterBase& unit, double damage);
};
