#include "battle/skills/csSkillTemplates.h"

#include <string>

#include "battle/skills/csArrowShawerController.h"
#include "battle/skills/csBlueFireController.h"
#include "battle/skills/csBlueFireSubController.h"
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

eng::BoxCollider2D* Box(SceneObject* object, eng::Vec2 size) {
    auto* box = object->addComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

void Circle(SceneObject* object, float radius) {
    auto* circle = object->addComponent<eng::CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = radius;
}

/// An effect that flies and strikes by itself: its component and its trigger box; it ends itself.
template <class T> Engine::TemplateBuilder Travelling(std::string name, eng::Vec2 box) {
    return [name, box](Engine& e, SceneObject* parent) {
        auto* root = e.createObject(name, parent);
        root->addComponent<T>();
        Box(root, box);
        return root;
    };
}

/// An effect that stays where it is put and ends itself: its component over a trigger box of that
/// size in world units (the effects stand at scale 1).
template <class T> Engine::TemplateBuilder Area(std::string name, float width, float height) {
    return [name, width, height](Engine& e, SceneObject* parent) {
        auto* root = e.createObject(name, parent);
        root->addComponent<T>();
        Box(root, {width, height});
        return root;
    };
}

// The ball's body flies in a loop; its burst ("Attack") ends the whole ball.
SceneObject* BuildFireBall(Engine& e, SceneObject* parent) {
    using T = csSkillTemplates;
    auto* root = e.createObject("Skill_Fireball", parent);
    root->addComponent<csFireBallController>();
    Circle(root, T::kFireBallRadius);
    auto* body = e.createObject("Body", root);
    eng::AnimatorController clip;
    clip.addState("Fly", 1, true);
    clip.addState("Attack", T::kFireBallBurstSeconds + 0.05f).call(T::kFireBallBurstSeconds, "DestroyObject");
    clip.addAnyTransition("Attack", "Attack");
    body->addComponent<eng::Animator>()->setController(std::move(clip));
    body->addComponent<csAnimationDestroy>()->mParentObj = root;
    return root;
}

/// A hidden part of the blue fire whose one clip sends `tag` (none when empty) to the fire at its end.
SceneObject* BlueFirePart(Engine& e, SceneObject* root, csBlueFireController* fire, const std::string& name,
                          float seconds, const std::string& tag) {
    auto* part = e.createObject(name, root);
    eng::AnimatorController clip;
    auto& state = clip.addState("Play", seconds + 0.05f);
    if (!tag.empty()) state.tag(seconds, tag);
    auto* animator = part->addComponent<eng::Animator>();
    animator->setController(std::move(clip));
    eng::Ref<csBlueFireController> listener(fire, fire->liveness());
    animator->setTagListener([listener](const std::string& heard) {
        if (auto* target = listener.get()) target->Listener(heard);
    });
    part->setActive(false);
    return part;
}

// The flying fire, its first explosion, and six small explosions with their areas, in pairs on
// both sides of the blast (1 and 2 nearest); the first small one's end hides the nearest pair,
// the last one's ends the skill.
SceneObject* BuildBlueFire(Engine& e, SceneObject* parent) {
    using T = csSkillTemplates;
    auto* root = e.createObject("Skill_BlueFire", parent);
    auto* fire = root->addComponent<csBlueFireController>();
    eng::Ref<csBlueFireController> self(fire, fire->liveness());
    auto* flying = e.createObject("Fire", root);
    auto* part = flying->addComponent<csBlueFireSubController>();
    part->mController = self;
    part->mType = "Fire";
    part->mTag = "enemy";
    Box(flying, T::kArrowBox);
    fire->mFireObj = flying;
    fire->mFireBombObj = BlueFirePart(e, root, fire, "FireBomb", T::kBlueFireBombSeconds, "FireBombEnd");
    for (int i = 0; i < 6; ++i) {
        const std::string number = std::to_string(i + 1);
        const char* tag = i == 0 ? "SmallBombEnd" : i == 5 ? "SkillEnd" : "";
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * T::kBlueFireAreaStep * static_cast<float>(i / 2 + 1);
        auto* bomb = BlueFirePart(e, root, fire, "SmallBomb_" + number, T::kBlueFireSmallSeconds, tag);
        bomb->setLocalPosition({x, 0, 0});
        fire->mSmallBombList.emplace_back(bomb);
        auto* areaObject = e.createObject("SmallBox_" + number, root);
        areaObject->setLocalPosition({x, 0, 0});
        auto* area = areaObject->addComponent<csBlueFireSubController>();
        area->mController = self;
        area->mType = "Bomb";
        area->mTag = "enemy";
        Box(areaObject, T::kBlueFireArea);
        fire->mSmallBoxList.emplace_back(area);
    }
    return root;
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
    RegisterOnce(
        engine, "Skill_HealGround_2",
        Area<csHealingField_2_Controller>("Skill_HealGround_2", kHealingFieldWidth, kHealingFieldHeight));

    RegisterOnce(engine, "Skil_ArrowBase", Travelling<csSkillArrowController>("Skil_ArrowBase", kArrowBox));
    for (const char* name : {"Skill_drill", "Skill_Sword01", "Skill_Sword02", "Skill_Sword03"})
        RegisterOnce(engine, name, Travelling<csHeroSwordAuraController>(name, kBladeBox));
    for (const char* name : {"Skill_ArrowShawer", "Skill_paperShawer"})
        RegisterOnce(engine, name, Area<csArrowShawerController>(name, kShowerWidth, kShowerHeight));
    RegisterOnce(engine, "Skill_Fireball", BuildFireBall);
    // The thunder ends itself after its last strike; each strike leaves its bolt for a moment (the
    // dark bolt is the unit templates', shared with the bosses' thunder).
    RegisterOnce(engine, "Skill_ThunderController", [](Engine& e, SceneObject* parent) {
        auto* root = e.createObject("Skill_ThunderController", parent);
        root->addComponent<csThunderController>();
        return root;
    });
    RegisterOnce(engine, "Skill_Thunder", Timed("Skill_Thunder", kMarkSeconds));
    RegisterOnce(engine, "Skill_meteor", [](Engine& e, SceneObject* parent) {
        auto* root = e.createObject("Skill_meteor", parent);
        root->addComponent<csMeteorController>();
        Circle(root, kMeteorRadius);
        return root;
    });
    RegisterOnce(engine, "Skill_BlueFire", BuildBlueFire);
    RegisterOnce(engine, "Skill_Impale", [](Engine& e, SceneObject* parent) {
        auto* root = Travelling<csSkillController_Impale>("Skill_Impale", kImpaleBox)(e, parent);
        root->getComponent<csSkillController_Impale>()->mBoxCollider =
            root->getComponent<eng::BoxCollider2D>();
        return root;
    });
    if (!engine.hasTemplate("Prefabs/etc/Fx_Explosion01"))
        engine.registerTemplate("Prefabs/etc/Fx_Explosion01", Timed("Fx_Explosion01", kExplosionSeconds));
}
