#include "battle/skills/csSkillTemplates.h"

#include <string>

#include "battle/skills/csArrowShawerController.h"
#include "battle/skills/csBlueFireController.h"
#include "battle/skills/csFireBallController.h"
#include "battle/skills/csHealingFieldController.h"
#include "battle/skills/csHeroSwordAuraController.h"
#include "battle/skills/csMeteorController.h"
#include "battle/skills/csSkillArrowController.h"
#include "battle/skills/csSkillController_Impale.h"
#include "battle/skills/csThunderController.h"
#include "core/screen/csAnimationReceiver.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using eng::Engine;
using eng::SceneObject;

const std::string kFolder = "Prefabs/skill/";

void RegisterOnce(Engine& engine, const std::string& name, Engine::TemplateBuilder builder) {
    if (!engine.hasTemplate(kFolder + name)) engine.registerTemplate(kFolder + name, std::move(builder));
}

/// A plain object that goes by itself after `seconds` (0: it stays until a skill removes it).
Engine::TemplateBuilder Timed(std::string name, float seconds) {
    return [name, seconds](Engine& e, SceneObject* parent) {
        auto* root = e.createObject(name, parent);
        if (seconds > 0) root->addComponent<csTimerDestroy>()->mTime = seconds;
        return root;
    };
}

template <class T> Engine::TemplateBuilder Armed(std::string name) {
    return [name](Engine& e, SceneObject* parent) {
        auto* root = e.createObject(name, parent);
        root->addComponent<T>();
        root->addComponent<csTimerDestroy>()->mTime = csSkillTemplates::kEffectSeconds;
        return root;
    };
}

/// An effect that stays where it is put and ends itself: its component over a trigger box of that
/// size in world units (the effects stand at scale 1).
template <class T> Engine::TemplateBuilder Area(std::string name, float width, float height) {
    return [name, width, height](Engine& e, SceneObject* parent) {
        auto* root = e.createObject(name, parent);
        root->addComponent<T>();
        auto* box = root->addComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {width, height};
        return root;
    };
}

} // namespace

void csSkillTemplates::Register(eng::Engine& engine) {
    for (const char* name :
         {"Skill_Heal", "Skill_Smash", "Particle_Side_Dust_2", "Hit_Particle_1", "Hit_Particle_1_Cri",
          "Attack_Hit_Hammer", "Particle_Skill_84", "Particle_Skill_84_Hit", "Skill_Concent_Fire",
          "Skill_Concent_Fire_Hit", "Skill_HellBoom", "Skill_Charm", "Skill_blood", "Skill_Doro"})
        RegisterOnce(engine, name, Timed(name, kMarkSeconds));
    RegisterOnce(engine, "Skill_Shield_Reflection", Timed("Skill_Shield_Reflection", kReflectionSeconds));
    // Shields and the speed-up's trail are ended by the skills' own timers.
    for (const char* name : {"Shield", "bansa", "Skill_GolemFast"})
        RegisterOnce(engine, name, Timed(name, 0));

    RegisterOnce(engine, "Skill_HealGround",
                 Area<csHealingFieldController>("Skill_HealGround", kHealingFieldWidth, kHealingFieldHeight));
    RegisterOnce(engine, "Skill_HealGround_2",
                 Area<csHealingField_2_Controller>("Skill_HealGround_2", kHealingFieldWidth, kHealingFieldHeight));

    RegisterOnce(engine, "Skil_ArrowBase", Armed<csSkillArrowController>("Skil_ArrowBase"));
    for (const char* name : {"Skill_drill", "Skill_Sword01", "Skill_Sword02", "Skill_Sword03"})
        RegisterOnce(engine, name, Armed<csHeroSwordAuraController>(name));
    for (const char* name : {"Skill_ArrowShawer", "Skill_paperShawer"})
        RegisterOnce(engine, name, Area<csArrowShawerController>(name, kShowerWidth, kShowerHeight));
    RegisterOnce(engine, "Skill_Fireball", [](Engine& e, SceneObject* parent) {
        auto* root = Armed<csFireBallController>("Skill_Fireball")(e, parent);
        auto* body = e.createObject("Body", root);
        eng::AnimatorController clip;
        clip.addState("Fly", 1, true);
        body->addComponent<eng::Animator>()->setController(std::move(clip));
        return root;
    });
    // The thunder ends itself after its last strike; each strike leaves its bolt for a moment.
    RegisterOnce(engine, "Skill_ThunderController", [](Engine& e, SceneObject* parent) {
        auto* root = e.createObject("Skill_ThunderController", parent);
        root->addComponent<csThunderController>();
        return root;
    });
    for (const char* name : {"Skill_Thunder", "Skill_DarkThunder"})
        RegisterOnce(engine, name, Timed(name, kMarkSeconds));
    RegisterOnce(engine, "Skill_meteor", Armed<csMeteorController>("Skill_meteor"));
    RegisterOnce(engine, "Skill_BlueFire", Armed<csBlueFireController>("Skill_BlueFire"));
    RegisterOnce(engine, "Skill_Impale", Armed<csSkillController_Impale>("Skill_Impale"));
}
