/*
 * Heals those standing in an area tick by tick, then destroys the area's own object.
 * StartHealingField fills mSelectHero from one overlap query and runs the first Healing, which
 * schedules its successor by the name bound in the constructor. Between ticks the trigger
 * callbacks keep mSelectHero current. The creator must set mHeal before it calls
 * StartHealingField.
 */
#include "battle/skills/csHealingFieldController.h"

#include "battle/skills/csSkillShares.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSkillArea.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"

csHealingFieldBase::csHealingFieldBase() {
    bind("Healing", [this] { Healing(); });
}

void csHealingFieldBase::StartHealingField() {
    // The first tick comes before the physics has reported who stands inside, so the field asks
    // once; later comings and goings arrive as contacts.
    if (auto* area = gameObject()->getComponent<eng::Collider2D>()) {
        const auto shape = area->worldShape();
        const auto& b = shape.bounds;
        const auto found = shape.circle
                               ? engine().physics().overlapCircleAll(shape.center, shape.radius, Gathers())
                               : engine().physics().overlapBoxAll(
                                     b.center(), {b.max.x - b.min.x, b.max.y - b.min.y}, Gathers());
        for (auto* collider : found)
            if (collider != area) csSkillArea::Enter(mSelectHero, collider->gameObject());
    }
    Healing();
}

void csHealingFieldBase::Healing() {
    ++mCount;
    // A heal may change who stands inside.
    const auto listed = mSelectHero;
    for (const auto& ref : listed)
        if (auto* hero = csSkillArea::LivingHero(ref)) hero->SkillHeal(mHeal);
    // The object goes before another tick is scheduled, so the ninth tick still heals and no tenth
    // follows.
    if (mCount == kTicks) {
        engine().destroy(gameObject());
        return;
    }
    invoke("Healing", kTickSeconds);
}

void csHealingFieldBase::onTriggerEnter2D(eng::Collider2D& other) {
    csSkillArea::Enter(mSelectHero, csSkillArea::TaggedContact(other, Gathers()));
}

void csHealingFieldBase::onTriggerExit2D(eng::Collider2D& other) {
    csSkillArea::Exit(mSelectHero, other.gameObject());
}

void csHealingFieldController::StartHealingField() {
    const auto per = csSkillShares::ReadPer("Skill_4");
    // The int cast drops the fraction: a share of 250 counts as 2, so a heal of 90 becomes 90 × 2
    // ÷ 3 = 60. A missing share, or one below 100, gives zero.
    mHeal = mHeal * static_cast<double>(static_cast<int>(per.value_or(0) * 0.01f)) / 3.0;
    csHealingFieldBase::StartHealingField();
}
