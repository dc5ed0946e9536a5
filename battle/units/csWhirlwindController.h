#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
class Collider2D;
} // namespace eng

/// The spin of a melee hero's whirlwind skill, a child of the hero: it strikes every enemy inside
/// its area on each of its ten rounds (the first 0.2 s after it starts, then every 0.5 s), then
/// ends the hero's whirlwind and removes itself.
class csWhirlwindController : public eng::Component {
public:
    static constexpr int kRounds = 10;
    static constexpr float kFirstRoundSeconds = 0.2f;
    static constexpr float kRoundSeconds = 0.5f;
    /// Only enemies strictly inside these x limits are struck.
    static constexpr float kStrikeLimitX = 1.68f;

    double mAtt = 0;
    eng::Ref<eng::SceneObject> mHero;
    bool mCri = false;
    double mAttPlus = 0;
    /// The resistance cut of the spin's hits; a template may set it, nothing else does.
    float mResisttDown = 0;
    /// The enemies inside the area, in the order they came in.
    std::vector<eng::Ref<eng::SceneObject>> mEnemyList;
    int mCount = 0;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    csWhirlwindController();

    /// Arms the spin with the damage of each hit and its caster; the first round follows 0.2 s later.
    void ShowWhirlwind(double _att, eng::SceneObject* _obj, bool _cri, double _plus, bool _wanted,
                       bool _wantedEnemy);
    /// One round: every listed enemy inside the limits takes a hit with the caster's fresh extra
    /// damage; after the last round the caster's whirlwind ends.
    void Whirlwind();

    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerExit2D(eng::Collider2D& other) override;
};
