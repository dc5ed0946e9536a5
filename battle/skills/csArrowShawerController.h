#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class Collider2D;
class SceneObject;
} // namespace eng

/// An arrow or paper shower ("Skill_ArrowShawer", "Skill_paperShawer") that stays where it was
/// cast: 0.2 s after it starts and then every 0.5 s, sixteen rounds in all, it strikes every enemy
/// inside its area with a sixteenth of the damage, then removes itself.
class csArrowShawerController : public eng::Component {
public:
    static constexpr int kRounds = 16;
    static constexpr float kFirstRoundSeconds = 0.2f;
    static constexpr float kRoundSeconds = 0.5f;

    /// The damage of one round.
    double mAtt = 0;
    eng::Ref<eng::SceneObject> mHero;
    bool mCri = false;
    double mAttackPlus = 0;
    float mResistDown = 0;
    /// The enemies inside the area, in the order they came in.
    std::vector<eng::Ref<eng::SceneObject>> mEnemyList;
    int mCount = 0;
    bool mWantedState = false;
    bool mWantedEnemy = false;

    csArrowShawerController();

    void ShowArrowShawer(double _att, eng::SceneObject* _obj, bool _cri, double _plus, float _down,
                         bool _wanted = false, bool _wantedEnemy = false);
    /// One round over the enemies inside, then the next round or the end.
    void ArrowShawer();

    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerExit2D(eng::Collider2D& other) override;
};
