/*
 * Turns the safe area's pixels into anchor fractions for a UI layer and sets its canvas order
 * relative to the root's. Refresh hands the same root order and bottom inset to each overrider it
 * finds; without a root canvas the order counts from 0.
 */
#include "core/screen/CanvasPropertyOverrider.h"

#include "engine/Engine.h"
#include "engine/Widgets.h"

void CanvasPropertyOverrider::UpdateCanvasProperty(int rootSortingOrder, const eng::ScreenArea& inset) {
    auto* object = gameObject();
    if (isSafeCanvas) {
        const auto& device = engine().device();
        const float w = static_cast<float>(device.screenWidth);
        const float h = static_cast<float>(device.screenHeight);
        // A screen without a size would mean dividing by zero, so the anchors then stay as they
        // are.
        if (w > 0 && h > 0) {
            const eng::ScreenArea safe = device.safeArea();
            auto* rect = object->getComponent<eng::UiRect>();
            if (!rect) rect = object->addComponent<eng::UiRect>();
            // On a screen of 1000 by 2000 with a safe area from y 100, 1800 high, and a bottom
            // inset of 50, the anchors run in y from 150/2000 = 0.075 to 1900/2000 = 0.95.
            rect->anchorMin = {(inset.x + safe.x) / w, (inset.height + safe.y) / h};
            rect->anchorMax = {(safe.x + safe.width - inset.width) / w, (safe.y + safe.height - inset.y) / h};
        }
    }
    auto* canvas = object->getComponent<eng::Canvas>();
    if (!canvas) canvas = object->addComponent<eng::Canvas>();
    canvas->sortingOrder = rootSortingOrder + additionalSortingOrder;
}

void csSafeAreaController::Refresh() {
    auto* root = gameObject()->getComponent<eng::Canvas>();
    const int order = root ? root->sortingOrder : 0;
    for (auto* layer : gameObject()->getComponentsInChildren<CanvasPropertyOverrider>(true))
        layer->UpdateCanvasProperty(order, {0, 0, 0, mNavigationBarHeight});
}
