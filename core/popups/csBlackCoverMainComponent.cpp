/*
 * Lets animation events switch the touch-blocking collider, by binding event names to methods on
 * construction. With no collider set, the events do nothing.
 */
#include "core/popups/csBlackCoverMainComponent.h"

csBlackCoverMainComponent::csBlackCoverMainComponent() {
    bind("EnableBlockingBox", [this] { EnableBlockingBox(); });
    bind("DisableBlockingBox", [this] { DisableBlockingBox(); });
    bind("HideAction", [this] { HideAction(); });
}

void csBlackCoverMainComponent::EnableBlockingBox() {
    if (auto* collider = mCollider.get()) collider->setEnabled(true);
}

void csBlackCoverMainComponent::DisableBlockingBox() {
    if (auto* collider = mCollider.get()) collider->setEnabled(false);
}
