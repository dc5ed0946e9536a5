#include "battle/skills/csHealingFieldController.h"

#include <cmath>

#include "battle/skills/csSkillBattleField.h"
#include "battle/skills/csSkillShares.h"
#include "battle/units/csHeroBase.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csHealingFieldBase::csHealingFieldBase() {
    bind("HealTick", [this] { HealTick(); });
}

void csHealingFieldBase::StartHealingField() {
    mTicks = 0;
    cancelInvoke("HealTick");
    invokeRepeating("HealTick", 1.0f, 1.0f);
}

std::vector<eng::Ref<eng::SceneObject>> csHealingFieldBase::Heroes() const {
    auto* field = csSkillBattleField::Get();
    auto* heroes = field ? field->HeroesOnField() : nullptr;
    return heroes ? *heroes : std::vector<eng::Ref<eng::SceneObject>>{};
}

void csHealingFieldBase::HealTick() {
    const float x = gameObject()->position().x;
    for (const auto& ref : Heroes()) {
        auto* object = ref.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (hero && std::fabs(object->position().x - x) <= kHalfWidth) hero->SkillHeal(mHeal);
    }
    if (++mTicks >= kTicks) {
        cancelInvoke("HealTick");
        engine().destroy(gameObject());
    }
}

void csHealingFieldController::StartHealingField() {
    const auto per = csSkillShares::ReadPer("Skill_4");
    mHeal = mHeal * static_cast<double>(static_cast<int>(per.value_or(0) * 0.01f)) / 3.0;
    csHealingFieldBase::StartHealingField();
}
