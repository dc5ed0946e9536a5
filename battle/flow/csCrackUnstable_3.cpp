/*
 * Weakens heroes that touch the field while it is active. Timers bound by name in the constructor
 * open the active window and later destroy the object; in between, each trigger callback calls
 * SetWeakState again, with no list of heroes already struck.
 */
#include "battle/flow/csCrackUnstable_3.h"

#include "battle/units/csHeroBase.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csCrackUnstable_3::csCrackUnstable_3() {
    bind("Active", [this] { Active(); });
    bind("Destroy", [this] { Destroy(); });
}

void csCrackUnstable_3::start() {
    mIsActive = false;
    invoke("Active", 1.0f);
    invoke("Destroy", 4.0f);
}

void csCrackUnstable_3::Destroy() {
    if (auto* object = gameObject(); object && !object->destroyed()) engine().destroy(object);
}

void csCrackUnstable_3::onTriggerStay2D(eng::Collider2D& other) {
    if (!mIsActive || !other.compareTag("hero")) return;
    // Weakness takes no account of whether the hero still stands.
    if (auto* hero = other.gameObject()->getComponent<csHeroBase>()) hero->SetWeakState();
}
