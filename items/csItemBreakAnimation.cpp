/*
 * Passes the named events of the break animation on to the screen that plays it and starts the
 * sounds that go with them.
 */
#include "items/csItemBreakAnimation.h"

#include "core/assets/csBGMManager.h"
#include "items/csPopup_ItemCrash.h"

csItemBreakAnimation::csItemBreakAnimation() {
    bind("AnimationIng", [this] { AnimationIng(); });
    bind("AnimationEnd", [this] { AnimationEnd(); });
    bind("Sound_1", [] { csBGMManager::PlayEffect("Sound_0_20_close"); });
    bind("Sound_2", [] { csBGMManager::PlayEffect("Sound_0_21_Progress"); });
    bind("Sound_3", [] { csBGMManager::PlayEffect("Sound_0_03_boxopen_itemget"); });
}

// Either reference may be empty, here and in AnimationEnd; the receiver that is set gets the call.
void csItemBreakAnimation::AnimationIng() {
    if (auto* screen = mItemController.get()) screen->BreakIng();
    if (auto* memory = mMemoryController.get()) memory->Listener("ShowReward");
}

void csItemBreakAnimation::AnimationEnd() {
    if (auto* screen = mItemController.get()) screen->BreakEnd();
    if (auto* memory = mMemoryController.get()) memory->Listener("AnimationDone");
}
