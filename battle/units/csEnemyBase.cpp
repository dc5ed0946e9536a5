#include "battle/units/csEnemyBase.h"

#include "engine/SceneObject.h"

csEnemyBase::csEnemyBase() {
    bind("PlayStart", [this] { PlayStart(); });
}

void csEnemyBase::Start() {
    invoke("PlayStart", 0.5f);
}

void csEnemyBase::SetDirection(bool right) {
    mDirection = right;
    mCurrDir = right;
    gameObject()->localEulerAngles.y = right ? 0.0f : 180.0f;
}
