#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}

/// A healing field on the ground ("Skill_HealGround" and "Skill_HealGround_2"): once a second,
/// nine times in all, it heals every hero standing inside it, then goes.
class csHealingFieldBase : public eng::Component {
public:
    static constexpr int kTicks = 9;
    /// Half the width of the field along x, in world units.
    static constexpr float kHalfWidth = 0.5f;
    double mHeal = 0;

    csHealingFieldBase();
    virtual void StartHealingField();

protected:
    /// The heroes the field may heal.
    virtual std::vector<eng::Ref<eng::SceneObject>> Heroes() const;

private:
    void HealTick();
    int mTicks = 0;
};

/// The field of "Skill_4": heals the heroes of its list by a share of `mHeal` set at its start.
class csHealingFieldController : public csHealingFieldBase {
public:
    std::vector<eng::Ref<eng::SceneObject>> mHeroObj;
    /// `mHeal` × whole part of ("SkillPer" of "Skill_4" × 0.01) ÷ 3, then the ticks.
    void StartHealingField() override;

protected:
    std::vector<eng::Ref<eng::SceneObject>> Heroes() const override { return mHeroObj; }
};

/// The field of "Skill_57": heals the heroes on the field by `mHeal` each tick.
class csHealingField_2_Controller : public csHealingFieldBase {};
