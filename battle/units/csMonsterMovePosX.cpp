/*
 * Moves its object by mPosX on each physics step while mIsPlay is set; a negative step drifts
 * left.
 */
#include "battle/units/csMonsterMovePosX.h"

#include "engine/SceneObject.h"

void csMonsterMovePosX::fixedUpdate() {
    if (!mIsPlay) return;
    auto* object = gameObject();
    eng::Vec3 at = object->position();
    at.x += mPosX;
    object->setPosition(at);
}
