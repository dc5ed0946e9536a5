/*
 * Runs the demo's behaviours. Slimes are spawned as children of the scrolling map container, the
 * player launches fire balls on a timer, and a trigger contact between the two settles the damage
 * and uses up the ball. The game manager, the container's object and the scroll speed sit in
 * run-scoped slots, so components reach them without references to each other. MapContainer::awake
 * has to fill its slot before a slime is spawned under it. Commands are bound in constructors and
 * announced to the overlay later, by the same names.
 */
#include "devtools/demo/DemoShooter.h"

#include <algorithm>
#include <cstdio>

#include "core/logging/Debug.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Gui.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Widgets.h"

namespace MTiskel {

namespace {

std::string Text(eng::Vec3 v) {
    char text[64];
    // Longer text is cut to 63 characters and a terminator.
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

/// The game manager's commands need a component to be called on; this one forwards to it.
class GameManagerCommands : public eng::Component {
public:
    GameManagerCommands() {
        bind("AddLife", [] { GameManager::Instance().AddLife(); });
        bind("NextStage", [] { GameManager::Instance().NextStage(); });
    }
};

// Empty until GameManager::Instance fills it.
struct ManagerSlot {
    std::unique_ptr<GameManager> manager;
};

struct MapSlot {
    eng::Ref<eng::SceneObject> trans;
    eng::Vec3 scrollVector{0, -0.5f, 0};
};

} // namespace

// ---- fire ball ----

void FireBall::awake() {
    _trans = gameObject();
}

// A ball launched at y -80 reaches 199 after 93 steps and is destroyed on the 94th, at 202.
void FireBall::fixedUpdate() {
    eng::SceneObject* self = _trans.get();
    if (!self) return;
    self->setLocalPosition(self->localPosition() + _moveVector);
    if (self->localPosition().y > 200) engine().destroy(self);
}

// ---- game manager ----

GameManager& GameManager::Instance() {
    auto& engine = eng::Engine::current();
    auto& slot = engine.runScoped<ManagerSlot>();
    if (slot.manager) return *slot.manager;
    // The slot is filled before the set-up below, so a nested call to Instance returns this
    // manager instead of making a second one.
    slot.manager = std::make_unique<GameManager>();
    GameManager& made = *slot.manager;
    made.Stage = 10;
    made.Life = 3;
    Debug::Log("<color=green>Game Start</color>");
    Debug::Log("stage : " + std::to_string(made.Stage));
    Debug::Log("life : " + std::to_string(made.Life));
    Debug::WatchInstance(&made);
    Debug::WatchContinue("PlayTime", &made, [&made] { return Debug::ToText(made.PlayTime()); });
    auto* host = engine.createObject("GameManager");
    // The set-up runs once per manager, so the command host has to survive scene loads; a later
    // Instance call would not make it again.
    host->keepAcrossLoads();
    auto* commands = host->addComponent<GameManagerCommands>();
    for (const char* command : {"AddLife", "NextStage", "Nothing"})
        Debug::AddCommand(command, commands);
    engine.device().targetFrameRate = 60;
    return made;
}

double GameManager::PlayTime() const {
    // Unscaled time, so slowing or pausing the game's clock does not change it.
    return eng::Engine::current().time().unscaledTime;
}

// ---- indicator ----

void Indicator::fixedUpdate() {
    // The life is read again each step, so AddLife has nobody to notify.
    const std::string text = "x " + std::to_string(life());
    if (auto* label = textMesh.get()) label->text = text;
    if (auto* shadow = textShadowMesh.get()) shadow->text = text;
}

// ---- map ----

eng::SceneObject* MapContainer::trans() {
    return eng::Engine::current().runScoped<MapSlot>().trans.get();
}

// Returns the stored vector itself, so a write changes the speed for the whole run. A MapContainer
// made later starts with the speed the last one left.
eng::Vec3& MapContainer::scrollVector() {
    return eng::Engine::current().runScoped<MapSlot>().scrollVector;
}

void MapContainer::awake() {
    engine().runScoped<MapSlot>().trans = gameObject();
}

void MapContainer::start() {
    // Both screens are children of this object and scroll because it moves. They start at local y
    // 0 and 200, one screen height apart.
    _currentMap = engine().instantiate(map, gameObject());
    _nextMap = engine().instantiate(map, gameObject());
    if (auto* next = _nextMap.get()) next->setLocalPosition({0, 200, 0});
    // The watch shows the speed the map started with, not later changes.
    _watchedSpeed = std::make_shared<float>(scrollVector().y);
    // The reader shares ownership of the float, so the watch can still read it after the component
    // is gone.
    Debug::WatchContinue(
        "y", _watchedSpeed.get(), [speed = _watchedSpeed] { return Debug::ToText(*speed); },
        "Map Scroll Speed");
}

void MapContainer::fixedUpdate() {
    eng::SceneObject* self = gameObject();
    self->setLocalPosition(self->localPosition() + scrollVector());
    // The total drops by 100 as each stretch begins: at y -0.5 it goes from 0 to -100 and 100 is
    // logged, at y -100.5 it goes to -200 and 200 is logged.
    if (self->localPosition().y < static_cast<float>(_totalDistance)) {
        const int previous = _totalDistance;
        _totalDistance -= 100;
        Debug::Log(LogCategory::Debug, "Play Distance : " + std::to_string(100 - previous));
    }
    eng::SceneObject* current = _currentMap.get();
    if (!current) return;
    Debug::WatchOnce("mapPosition", Text(current->localPosition() + self->localPosition()));
    // With the container at -200.5 the screen at local y 0 has left the bottom and moves up by two
    // screens to 400, above the other at 200.
    if (current->localPosition().y + self->localPosition().y < -200) {
        eng::Vec3 at = current->localPosition();
        at.y += 400;
        current->setLocalPosition(at);
        // The lower screen becomes the current one, so the next wrap tests it: at container y
        // -400.5 it moves from 200 to 600.
        std::swap(_currentMap, _nextMap);
    }
}

// ---- slimes ----

MonsterCreater::MonsterCreater() {
    bind("CreateRateUp", [this] { CreateRateUp(); });
    bind("CreateRateDown", [this] { CreateRateDown(); });
}

void MonsterCreater::start() {
    Debug::AddCommand("CreateRateUp", this);
    Debug::AddCommand("CreateRateDown", this);
}

// The delay must be exceeded, not just reached: with a delay of 1.5 and steps of 0.5 seconds, the
// slime comes at 2.0. The timer then restarts from zero and drops the excess.
void MonsterCreater::fixedUpdate() {
    _currentDealy += engine().time().fixedDeltaTime;
    if (_currentDealy <= _createDelay) return;
    _currentDealy = 0;
    ++_index;
    eng::SceneObject* slime = engine().instantiate("Slime", MapContainer::trans());
    if (!slime) return;
    slime->setName("Slime_" + std::to_string(_index));
    // Set as a world position after parenting, so slimes appear at y 110 however far the container
    // has scrolled.
    slime->setPosition({engine().random().range(-55.0f, 55.0f), 110, -1});
    Debug::Log(LogCategory::InGame, slime->name() + " created", slime);
}

void MonsterCreater::CreateRateUp() {
    Debug::Log("MonsterCreater : CreateRateUp");
    // A fixed value, so repeating the command changes nothing more. The time already waited still
    // counts towards the new delay.
    _createDelay = 0.5f;
}

void MonsterCreater::CreateRateDown() {
    Debug::Log("MonsterCreater : CreateRateDown");
    _createDelay = 2.5f;
}

void Slime::awake() {
    Debug::RegistInstance(this, gameObject()->name());
}

void Slime::fixedUpdate() {
    // A slime that leaves the bottom dies with its hit points left, which lets DeadAction tell it
    // from one that was shot.
    if (gameObject()->position().y < -100) Dead();
}

void Slime::onTriggerEnter2D(eng::Collider2D& other) {
    // A slime already dead must not use up another ball.
    if (_dead) return;
    auto* hitter = other.gameObject()->getComponent<InteractiveObject>();
    // Slimes are InteractiveObjects too; without the cast, two that touch would destroy each
    // other.
    if (!hitter || dynamic_cast<Slime*>(hitter)) return;
    const float damage = hitter->Damage();
    Debug::Log(LogCategory::InGame,
               gameObject()->name() + " <color=yellow>Hit</color>   damage : " + Debug::ToText(damage));
    engine().destroy(other.gameObject());
    // With the player's damage of 1, the first ball takes the slime from 2 to 1 and the second to
    // 0, which kills it.
    SetHP(_HP - damage);
}

void Slime::SetHP(float hp) {
    // Stored before Dead runs, because DeadAction reads HP to recognise a kill.
    _HP = hp;
    if (_HP <= 0) Dead();
}

void Slime::Dead() {
    if (_dead) return;
    // Set before DeadAction, so an action that calls SetHP cannot start a second death.
    _dead = true;
    Debug::Log(LogCategory::InGame, gameObject()->name() + " <color=red>Dead</color>");
    if (DeadAction) DeadAction();
    engine().destroy(gameObject());
}

// ---- player ----

Player::Player() {
    bind("IncreaseAttackSpeed", [this] { IncreaseAttackSpeed(); });
    bind("DecreaseAttackSpeed", [this] { DecreaseAttackSpeed(); });
}

void Player::start() {
    eng::SceneObject* self = gameObject();
    Debug::WatchContinue(
        "localPosition", self,
        [ref = self->ref()] {
            auto* o = ref.get();
            return o ? Text(o->localPosition()) : std::string("(gone)");
        },
        "Player");
    Debug::WatchInstance(this);
    Debug::AddCommand("IncreaseAttackSpeed", this);
    Debug::AddCommand("DecreaseAttackSpeed", this);
}

// Turning down restarts the shadow at a reddish tint with alpha 0.3 that then grows; turning up
// keeps the tint and lets it fade. A stroke of 7 units at 0.2 a step takes about 36 steps, so
// alpha swings between roughly 0.3 and 0.66.
void Player::setBodyUpside(bool up) {
    _isBodyMoveUpside = up;
    if (up) {
        _bodyMoveVector = {0, 0.2f, 0};
        _shadowDeltaColor = {0, 0, 0, -0.01f};
    } else {
        _bodyMoveVector = {0, -0.2f, 0};
        _shadowTintColor = {1, 0.5f, 0.5f, 0.3f};
        _shadowDeltaColor = {0, 0, 0, 0.01f};
    }
}

void Player::fixedUpdate() {
    if (auto* b = body.get()) {
        if (_isBodyMoveUpside && b->localPosition().y > 7)
            setBodyUpside(false);
        else if (!_isBodyMoveUpside && b->localPosition().y < 0)
            setBodyUpside(true);
        b->setLocalPosition(b->localPosition() + _bodyMoveVector);
    }
    _shadowTintColor = {_shadowTintColor.r + _shadowDeltaColor.r, _shadowTintColor.g + _shadowDeltaColor.g,
                        _shadowTintColor.b + _shadowDeltaColor.b, _shadowTintColor.a + _shadowDeltaColor.a};
    if (auto* tint = shadowMaterial.get()) tint->color = _shadowTintColor;

    _currentAttackDelay += engine().time().fixedDeltaTime;
    if (_currentAttackDelay <= _attackDelay) return;
    _currentAttackDelay = 0;
    // Made without a parent, so neither the player's sidesteps nor the map's scroll carries the
    // ball along.
    eng::SceneObject* ball = engine().instantiate("FileBall");
    if (!ball) return;
    const eng::Vec3 at = gameObject()->position();
    ball->setPosition({at.x, at.y, -1});
    // A fire ball's own damage is 0, so without this a hit would take nothing from a slime.
    if (auto* fire = ball->getComponent<FireBall>()) fire->SetDamage(_damage);
    Debug::Log("Player Attack !!! <color=orange>(Fire ball)</color>", ball);
}

void Player::IncreaseAttackSpeed() {
    // From 0.6 about five calls reach the 0.1 floor. Without it the delay would fall below zero
    // and a ball would leave on every step.
    _attackDelay = std::max(_attackDelay - 0.1f, 0.1f);
}

void Player::DecreaseAttackSpeed() {
    _attackDelay = std::max(_attackDelay + 0.1f, 0.1f);
}

// ---- watch test item ----

void WatchTestItem::start() {
    Debug::WatchContinue("num", this, [ref = eng::Ref<WatchTestItem>(this)] {
        auto* item = ref.get();
        return item ? std::to_string(item->num) : std::string("(gone)");
    });
}

// ---- joystick ----

void Joystick::update() {
    eng::Input& input = engine().input();
    // The release is handled before the press, so when both arrive in one frame the new press
    // wins. The fixed step reads only mHeld.
    if (input.pointerUp()) mHeld = false;
    if (!input.pointerDown()) return;
    eng::Camera* camera = eng::Camera::main(engine());
    if (!camera) return;
    const eng::Vec3 at =
        camera->screenToWorldPoint({input.pointerPosition().x, input.pointerPosition().y, 0});
    // The press counts only if it lands on a collider of this object.
    for (auto* hit : engine().physics().overlapPointAll(at.xy()))
        if (hit->gameObject() == gameObject()) mHeld = true;
}

void Joystick::fixedUpdate() {
    eng::SceneObject* stick = gameObject();
    const eng::Vec3 turn = stick->localEulerAngles();
    // Upright first, so a stick that is let go springs back.
    stick->setLocalEulerAngles({turn.x, turn.y, 0});
    if (!mHeld) return;
    eng::Camera* camera = eng::Camera::main(engine());
    if (!camera) return;
    const eng::Vec2 pointer = engine().input().mousePosition();
    const eng::Vec3 world = camera->screenToWorldPoint({pointer.x, pointer.y, 0});
    const eng::Vec3 p = world - stick->position();
    Debug::WatchOnce("currentTouchPosition", Text(p));
    if (auto* steered = player.get()) {
        eng::Vec3 at = steered->gameObject()->localPosition();
        // The player moves one unit a step however far the pointer is from the stick; an offset of
        // exactly 0 counts as right.
        at.x += p.x < 0 ? -1.0f : 1.0f;
        steered->gameObject()->setLocalPosition(at);
    }
    // The offset is limited to 30 either way at the default setting: 10 to the right tilts the
    // stick by -3 degrees, and 30 or more by -9.
    stick->setLocalEulerAngles(
        {turn.x, turn.y, maxStickRotation * std::clamp(-p.x, -maxStickRotation, maxStickRotation) / 100.0f});
}

// ---- log example panel ----

void LogExamplePanel::awake() {
    // The Gui keeps the drawer, not this component, so its id is stored for onDestroy. The drawer
    // uses nothing of the panel itself.
    mDrawer = eng::Gui::current().addDrawer([](eng::Gui& gui) {
        gui.depth = 0;
        gui.scale = 1;
        gui.window(kWindowId, {10, 100, 240, 200}, "Tiskel Example ( Basic )", [&] {
            for (int count : {10, 100, 1000})
                if (gui.button("Add " + std::to_string(count) + " logs")) {
                    const std::string head = "AddInfo" + std::to_string(count) + "() : ";
                    for (int i = 0; i < count; ++i)
                        Debug::Log(head + std::to_string(i));
                }
            if (gui.button("Error Test"))
                eng::Engine::current().console().log(eng::LogType::Error, "Error Test");
            if (gui.button("ChangeScene Test")) eng::Engine::current().loadAsync("MLogExample_game");
            if (gui.button("Add another category")) {
                Debug::Log(LogCategory::Debug, "Debug category log");
                Debug::LogWarning(LogCategory::Debug, "Debug category warning");
            }
        });
    });
}

void LogExamplePanel::onDestroy() {
    // Without this the window would outlive the panel, and each scene reload would add one more.
    eng::Gui::current().removeDrawer(mDrawer);
}

} // namespace MTiskel
