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

std::shared_ptr<const eng::AnimatorController> WhiteUnderlayClip() {
    static const auto clip = [] {
        eng::AnimatorController c;
        c.addState("Show", csUnitTemplates::kWhiteUnderlaySeconds + 0.1f).call(csUnitTemplates::kWhiteUnderlaySeconds, "Hide");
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

// Back, white underlay, then the HP fill on top.
SceneObject* BuildEnemyHpBar(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Ui_Enemy_Hp", parent);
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
    RegisterOnce(engine, "Prefabs/ui_new/Ui_Enemy_Hp", BuildEnemyHpBar);
}
