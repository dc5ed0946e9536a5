/*
 * Registers the demo scene and the templates its components spawn by name. Build runs when the
 * scene is opened and wires the components together: labels into the indicator, pictures into the
 * player, the player into the joystick. The template names must match the strings that the player
 * and the slime spawner pass to instantiate. A kill travels from a slime's DeadAction into the
 * run-scoped KillCount, which the status line reads every frame.
 */
#include "devtools/demo/csDemoShooterScene.h"

#include <string>

#include "core/popups/csTemplateParts.h"
#include "devtools/demo/DemoShooter.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

constexpr const char* kMapTemplate = "MTiskel/Map";

/// The slimes that fell to fire balls in this run.
struct KillCount {
    // Kept with the run, not the scene, so reopening the scene carries the count on.
    int killed = 0;
};

/// A line for a person watching: what is on the field and how far the map has run.
class csDemoShooterStatus : public eng::Component {
public:
    void update() override {
        auto* label = mLabel.get();
        if (!label) return;
        const auto slimes = engine().findAll<MTiskel::Slime>().size();
        const auto balls = engine().findAll<MTiskel::FireBall>().size();
        const auto* map = engine().findFirst<MTiskel::MapContainer>();
        const auto* player = engine().findFirst<MTiskel::Player>();
        // The map's total counts downwards, so it is negated: -200 shows as 200. A missing map or
        // player shows as 0.
        label->text = "slimes: " + std::to_string(slimes) + "  fire balls: " + std::to_string(balls) +
                      "  killed: " + std::to_string(engine().runScoped<KillCount>().killed) +
                      "  distance: " + std::to_string(map ? -map->_totalDistance : 0) + "  player x: " +
                      std::to_string(player ? static_cast<int>(player->gameObject()->localPosition().x) : 0);
    }
    eng::Ref<eng::Label> mLabel;
};

eng::SceneObject* Picture(eng::Engine& engine, eng::SceneObject* parent, const char* name,
                          const char* sprite) {
    auto* object = engine.createObject(name, parent);
    object->addComponent<eng::Image>(sprite);
    return object;
}

void Build(eng::Engine& engine) {
    // Made first, so its start lines and commands are there before a component asks for it.
    MTiskel::GameManager::Instance();
    auto* camera = engine.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->setLocalPosition({0, 0, -10});
    camera->addComponent<eng::Camera>()->orthographicSize = 120;

    auto* ui = csTemplateParts::Canvas(engine, "Canvas_UI", 10);
    auto* status = ui->addComponent<csDemoShooterStatus>();
    status->mLabel = csTemplateParts::Label(engine, ui, "DemoStatus", "-");
    auto* indicator = engine.createObject("Indicator", ui)->addComponent<MTiskel::Indicator>();
    // Placeholder text; the indicator writes the real life over it in its fixed step.
    indicator->textMesh = csTemplateParts::Label(engine, indicator->gameObject(), "Life", "x 3");
    indicator->textShadowMesh = csTemplateParts::Label(engine, indicator->gameObject(), "LifeShadow", "x 3");
    engine.createObject("LogExample")->addComponent<MTiskel::LogExamplePanel>();

    auto* map = engine.createObject("MapContainer")->addComponent<MTiskel::MapContainer>();
    // Must be set before the container's start, which makes both screens from this template.
    map->map = kMapTemplate;
    engine.createObject("MonsterCreater")->addComponent<MTiskel::MonsterCreater>();

    auto* playerObject = engine.createObject("Player");
    playerObject->setLocalPosition({0, -80, 0});
    auto* player = playerObject->addComponent<MTiskel::Player>();
    // Body and shadow are children of the player object, so steering moves both while the bobbing
    // shifts only the body's local position.
    player->body = Picture(engine, playerObject, "Body", "MTiskel_Player");
    auto* shadow = Picture(engine, playerObject, "Shadow", "MTiskel_Shadow");
    player->shadow = shadow;
    player->shadowMaterial = shadow->getComponent<eng::Image>();

    auto* stick = engine.createObject("Joystick");
    stick->setLocalPosition({80, -90, 0});
    // Joystick::update looks for this collider under the pointer; without it a press would never
    // take hold.
    stick->addComponent<eng::BoxCollider2D>()->size = {30, 30};
    stick->addComponent<MTiskel::Joystick>()->player = player;

    engine.createObject("WatchTestItem")->addComponent<MTiskel::WatchTestItem>();
}

} // namespace

namespace csDemoShooterScene {

void Register(eng::Engine& engine) {
    engine.registerScene(kScene, Build);
    engine.registerTemplate(kMapTemplate, [](eng::Engine& e, eng::SceneObject* parent) {
        auto* screen = e.createObject("Map", parent);
        screen->addComponent<eng::Image>("MTiskel_Map");
        return screen;
    });
    // The name has to stay the same as the one Player::fixedUpdate spawns. The player sets
    // position and damage afterwards.
    engine.registerTemplate("FileBall", [](eng::Engine& e, eng::SceneObject* parent) {
        auto* ball = e.createObject("FileBall", parent);
        ball->addComponent<eng::Image>("MTiskel_FireBall");
        auto* body = ball->addComponent<eng::CircleCollider2D>();
        body->radius = 3;
        // The hit is handled in the slime's onTriggerEnter2D, so these colliders have to be
        // triggers and not solid bodies.
        body->isTrigger = true;
        ball->addComponent<MTiskel::FireBall>();
        return ball;
    });
    engine.registerTemplate("Slime", [](eng::Engine& e, eng::SceneObject* parent) {
        auto* slime = e.createObject("Slime", parent);
        slime->addComponent<eng::Image>("MTiskel_Slime");
        auto* body = slime->addComponent<eng::CircleCollider2D>();
        body->radius = 8;
        body->isTrigger = true;
        auto* self = slime->addComponent<MTiskel::Slime>();
        // Every slime that falls to a fire ball counts on the status line.
        self->DeadAction = [ref = eng::Ref<MTiskel::Slime>(self)] {
            // Dead also runs for slimes that leave the bottom. Those still have HP above 0 and are
            // not counted.
            if (auto* s = ref.get(); s && s->HP() <= 0)
                ++eng::Engine::current().runScoped<KillCount>().killed;
        };
        return slime;
    });
}

} // namespace csDemoShooterScene
