#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace eng {
class Image;
class Label;
} // namespace eng

/// The toolkit's tiny vertical shooter, which shows off the debug overlay: a scrolling map, slimes
/// that drift down with it, a bobbing player that fires fire balls upwards, and a life indicator.
/// Its objects fill the overlay's log, watch and command tabs. All movement runs in the fixed step.
namespace MTiskel {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual float Damage() const = 0;
};

/// Something that hurts what it touches.
class InteractiveObject : public eng::Component, public IDamageable {
public:
    float Damage() const override { return _damage; }
    void SetDamage(float damage) { _damage = damage; }

protected:
    float _damage = 0;
};

/// Flies up 3 units a step and goes above 200.
class FireBall : public InteractiveObject {
public:
    void awake() override;
    void fixedUpdate() override;

    eng::Vec3 _moveVector{0, 3, 0};

private:
    eng::Ref<eng::SceneObject> _trans;
};

/// The demo's score keeper, made on first use.
class GameManager {
public:
    static GameManager& Instance();

    int Life = 3;
    int Stage = 10;
    /// Real seconds since the run started.
    double PlayTime() const;

    void AddLife() { ++Life; }
    void NextStage() { ++Stage; }
};

/// The life label and its shadow: "x " and the life.
class Indicator : public eng::Component {
public:
    void fixedUpdate() override;
    int life() const { return GameManager::Instance().Life; }

    eng::Ref<eng::Label> textMesh;
    eng::Ref<eng::Label> textShadowMesh;
};

/// Plain sample data.
struct MTiskelExampleClass {
    int index = 0;
    std::string text;
};

/// Two map screens scrolling down, the one that leaves the bottom moved up above the other.
class MapContainer : public eng::Component {
public:
    /// The container's object, for what spawns onto the map.
    static eng::SceneObject* trans();
    /// The scroll a step, (0, -0.5, 0) at first.
    static eng::Vec3& scrollVector();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void MapSpeedUp() { scrollVector().y -= 0.2f; }
    void MapSpeedDown() { scrollVector().y += 0.2f; }

    std::string map; // the template of one map screen
    eng::Ref<eng::SceneObject> _currentMap;
    eng::Ref<eng::SceneObject> _nextMap;
    int _totalDistance = 0;

private:
    std::shared_ptr<float> _watchedSpeed; // the copy the watch tab reads
};

/// Spawns a slime at the top of the map every `_createDelay` seconds of physics time.
class MonsterCreater : public eng::Component {
public:
    MonsterCreater();
    void start() override;
    void fixedUpdate() override;
    void CreateRateUp();
    void CreateRateDown();

    float _createDelay = 1.5f;
    float _currentDealy = 0;
    int _index = 0;
};

/// Bobs up and down, tints its shadow and fires a fire ball every `_attackDelay` seconds.
class Player : public eng::Component {
public:
    Player();
    void start() override;
    void fixedUpdate() override;
    void IncreaseAttackSpeed();
    void DecreaseAttackSpeed();
    bool isBodyUpside() const { return _isBodyMoveUpside; }
    void setBodyUpside(bool up);

    eng::Ref<eng::SceneObject> body;
    eng::Ref<eng::SceneObject> shadow;
    eng::Ref<eng::Image> shadowMaterial;
    eng::Color _shadowTintColor{0.5f, 0.5f, 0.5f, 0};
    eng::Vec3 _bodyMoveVector{0, 0.2f, 0};
    eng::Color _shadowDeltaColor{0, 0, 0, 0.01f};
    float _attackDelay = 0.6f;
    float _currentAttackDelay = 0;
    float _damage = 1;

private:
    bool _isBodyMoveUpside = true;
};

/// Two hit points; a fire ball's touch hurts it and is used up.
class Slime : public InteractiveObject {
public:
    void awake() override;
    void fixedUpdate() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;
    float HP() const { return _HP; }
    /// Setting it to 0 or below kills the slime.
    void SetHP(float hp);
    void Move() {}

    std::function<void()> DeadAction;

private:
    void Dead();
    float _HP = 2;
    bool _dead = false;
};

/// A number on the watch tab that counts frames.
class WatchTestItem : public eng::Component {
public:
    void start() override;
    void update() override { ++num; }
    int num = 0;
};

/// A stick that steers the player while a press on it is held.
class Joystick : public eng::Component {
public:
    void fixedUpdate() override;
    void update() override;

    float maxStickRotation = 30;
    eng::Ref<Player> player;

private:
    bool mHeld = false;
};

/// The overlay example panel: buttons that write bursts of log lines, an engine error, a scene
/// reload and lines of another category.
class LogExamplePanel : public eng::Component {
public:
    static constexpr int kWindowId = 4000;
    void awake() override;
    void onDestroy() override;

private:
    int mDrawer = 0;
};

} // namespace MTiskel
