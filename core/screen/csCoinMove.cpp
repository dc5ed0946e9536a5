/*
 * Flies coins and item boxes to a point and destroys them there. Until mIsPlay is set, a coin
 * waits and a box drifts in local coordinates. After that both leave each frame to
 * csFlyEffect::Step, which works on the world position.
 */
#include "core/screen/csCoinMove.h"

#include "core/screen/csScreenMove.h"
#include "engine/Engine.h"

bool csFlyEffect::Step(eng::Component& mover, const eng::Vec3& goal) {
    auto* object = mover.gameObject();
    const float step = 10 * mover.engine().time().deltaTime;
    const eng::Vec2 next = csScreenMove::Towards(object->position().xy(), goal.xy(), step);
    object->setPosition({next.x, next.y, next.y});
    // With 0.24 left and a frame of 0.02 s, the step of 0.2 leaves 0.04, so the object goes in
    // this frame. After a true result the caller must leave the object alone.
    if (!csScreenMove::Near(next, goal.xy(), 0.05f)) return false;
    mover.engine().destroy(object);
    return true;
}

csCoinMove::csCoinMove() {
    bind("Move", [this] { Move(); });
}

void csCoinMove::update() {
    if (mIsPlay) csFlyEffect::Step(*this, mGoalPos);
}

csItemBoxMove::csItemBoxMove() {
    bind("Move", [this] { Move(); });
    bind("DestroyObject", [this] { DestroyObject(); });
}

void csItemBoxMove::Move() {
    if (auto* collider = mCollider.get()) collider->setEnabled(false);
    mIsPlay = true;
}

void csItemBoxMove::DestroyObject() {
    engine().destroy(gameObject());
}

void csItemBoxMove::update() {
    if (mIsPlay) {
        csFlyEffect::Step(*this, mGoalPos);
        return;
    }
    auto* object = gameObject();
    const eng::Vec2 next = csScreenMove::Towards(object->localPosition().xy(), mGoalPosition.xy(),
                                                 mSpeed * engine().time().deltaTime);
    object->setLocalPosition({next.x, next.y, 0});
}
