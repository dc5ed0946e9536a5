/*
 * Turns a touch into a delayed marker: update stores the point and sets the timer, and TouchPoint
 * builds the panel from what is stored.
 */
#include "core/screen/csTouchPoint.h"

#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"

csTouchPoint::csTouchPoint() {
    bind("TouchPoint", [this] { TouchPoint(); });
}

void csTouchPoint::update() {
    const auto& input = engine().input();
    // Only the landing of a lone finger counts, so holding or dragging adds no panels.
    if (input.touchCount() == 1 && input.touch(0).phase == eng::Input::Phase::Began) {
        // A new touch within 0.1 s overwrites this point before the earlier panel is made.
        mTouchPos = input.touch(0).position;
        invoke("TouchPoint", 0.1f);
    }
    auto* parent = mParentObj.get();
    auto* camera = mCam.get();
    if (parent && camera) parent->setPosition(camera->position());
}

void csTouchPoint::TouchPoint() {
    auto* panel =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("TouchPanel", gameObject(), "");
    if (!panel) return;
    panel->setLocalScale({1, 1, 1});
    panel->setLocalPosition({mTouchPos.x, mTouchPos.y, 0});
}
