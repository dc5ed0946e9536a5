/*
 * Switches the bar object on while Follow finds the unit visible, and off otherwise.
 */
#include "battle/hud/csFollowHpBar.h"

void csFollowHpBar::FollowStep() {
    if (!mTarget || !mCamera) return;
    const bool visible = Follow();
    if (auto* object = mObject.get()) {
        if (visible && !object->activeSelf()) object->setActive(true);
        if (!visible) object->setActive(false);
    }
}
