#include "battle/units/csUnitTemplates.h"

#include <memory>
#include <string>

#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroProgressBarController.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// An enemy: the unit and its animation driver on the root, the body picture and the HP-bar
// anchor as children.
SceneObject* BuildEnemy(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* root = engine.createObject(name, parent);
    auto* enemy = root->addComponent<csEnemyBase>();
    enemy->mAnimation = root->addComponent<csEnemyAnimation>();
    auto* body = engine.createObject("Sprite", root);
    enemy->mSprite = body->addComponent<eng::Image>();
    enemy->mHpBarPos = engine.createObject("HpBarPos", root);
    return root;
}

// The tower castle opens its gate when a run starts.
SceneObject* BuildCastle(Engine& engine, SceneObject* parent) {
    auto* root = BuildEnemy(engine, parent, "CastleBase");
    auto* animator = root->addComponent<eng::Animator>();
    eng::AnimatorController c;
    c.addState("Closed", 1, true);
    c.addState("Open", 1, true);
    c.addAnyTransition("Open", "Open");
    animator->setController(std::move(c));
    root->getComponent<csEnemyBase>()->mCastleAnim = animator;
    return root;
}

std::shared_ptr<const eng::AnimatorController> WhiteUnderlayClip() {
    static const auto clip = [] {
        eng::AnimatorController c;
        c.addState("Show", csUnitTemplates::kWhiteUnderlaySeconds + 0.1f)
            .call(csUnitTemplates::kWhiteUnderlaySeconds, "Hide");
        return std::make_shared<const eng::AnimatorController>(std::move(c));
    }();
    return clip;
}

eng::Image* AddFill(Engine& engine, SceneObject* parent, const std::string& name, const std::string& sprite) {
    auto* o = engine.createObject(name, parent);
    auto* rect = o->addComponent<eng::UiRect>();
    rect->sizeDelta = {csUnitTemplates::kEnemyHpBarWidth, csUnitTemplates::kEnemyHpBarHeight};
    return o->addComponent<eng::Image>(sprite);
}

// Back, white underlay, then the HP fill on top; the boss-sized bars also carry an icon and a label.
SceneObject* BuildHpBar(Engine& engine, SceneObject* parent, const std::string& name, bool withLabel) {
    auto* root = engine.createObject(name, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->sizeDelta = {csUnitTemplates::kEnemyHpBarWidth, csUnitTemplates::kEnemyHpBarHeight};
    auto* bar = root->addComponent<csHeroProgressBarController>();
    AddFill(engine, root, "Back", "Ui_Hp_Back");
    auto* whiteImage = AddFill(engine, root, "White", "Ui_Hp_White");
    auto* hp = AddFill(engine, root, "Hp", "Ui_Hp_Red");
    auto* whiteObject = whiteImage->gameObject();
    auto* white = whiteObject->addComponent<csHpBarWhite>();
    white->mHpSprite = hp;
    white->mWhiteSprite = whiteImage;
    whiteObject->addComponent<eng::Animator>()->setController(WhiteUnderlayClip());
    whiteObject->setActive(false);
    bar->mHpBar = hp;
    bar->mWhtie = white;
    if (withLabel) {
        bar->mIconImage = engine.createObject("Icon", root)->addComponent<eng::Image>();
        bar->mHpLabel = engine.createObject("HpLabel", root)->addComponent<eng::Label>();
    }
    return root;
}

void RegisterOnce(Engine& engine, const std::string& path, Engine::TemplateBuilder builder) {
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, std::move(builder));
}

} // namespace

void csUnitTemplates::Register(eng::Engine& engine) {
    for (const char* name : {"Enemy_Base", "EnemyArrow_Base", "EnemyOre_Base"})
        RegisterOnce(engine, std::string("Prefabs/char/") + name,
                     [name](Engine& e, SceneObject* parent) { return BuildEnemy(e, parent, name); });
    for (int level = 1; level <= kGoldMineLevels; ++level) {
        const std::string name = "GoldBase_" + std::to_string(level);
        RegisterOnce(engine, "Prefabs/char/" + name,
                     [name](Engine& e, SceneObject* parent) { return BuildEnemy(e, parent, name); });
    }
    RegisterOnce(engine, "Prefabs/char/CastleBase", BuildCastle);
    RegisterOnce(engine, "Prefabs/ui_new/Ui_Enemy_Hp",
                 [](Engine& e, SceneObject* parent) { return BuildHpBar(e, parent, "Ui_Enemy_Hp", false); });
    for (const char* name : {"Ui_Boss_Hp", "Ui_GoldMine_Hp"})
        RegisterOnce(engine, std::string("Prefabs/ui_new/") + name,
                     [name](Engine& e, SceneObject* parent) { return BuildHpBar(e, parent, name, true); });
}
