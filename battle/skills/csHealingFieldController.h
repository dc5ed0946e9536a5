#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class Collider2D;
class SceneObject;
} // namespace eng

/// A healing field on the ground ("Skill_HealGround" and "Skill_HealGround_2"): at once and then
/// once a second, nine times in all, it heals every hero standing inside it, then removes itself.
class csHealingFieldBase : public eng::Component {
public:
    static constexpr int kTicks = 9;
    static constexpr float kTickSeconds = 1.0f;

    /// The heal of one tick.
    double mHeal = 0;
    /// The heroes inside, in the order they came in.
    std::vector<eng::Ref<eng::SceneObject>> mSelectHero;
    int mCount = 0;
    /// Gathers enemies instead of heroes.
    bool mWanted = false;

    csHealingFieldBase();
    /// Runs the first tick; the heal is set by then.
    virtual void StartHealingField();
    /// One tick: heals those inside, then the next tick or the end.
    void Healing();

    void onTriggerEnter2D(eng::Collider2D& other) override;
    void onTriggerExit2D(eng::Collider2D& other) override;

private:
    const char* Gathers() const { return mWanted ? "enemy" : "hero"; }
};

/// The field of "Skill_4": its heal is a share of the base heal its creator set.
class csHealingFieldController : public csHealingFieldBase {
public:
    /// The stage's heroes when it was cast; kept for its creator, the ticks heal those inside.
    std::vector<eng::Ref<eng::SceneObject>> mHeroObj;
    /// `mHeal` × whole part of ("SkillPer" of "Skill_4" × 0.01) ÷ 3, then the first tick.
    void StartHealingField() override;
};

/// The field of "Skill_57": its creator sets the heal of a tick.
class csHealingField_2_Controller : public csHealingFieldBase {};
