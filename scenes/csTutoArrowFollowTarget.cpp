/*
 * Carries a target's position and box size over to its own object in each late update, adding a
 * box only when needed.
 */
#include "scenes/csTutoArrowFollowTarget.h"

#include "engine/Widgets.h"

void csTutoArrowFollowTarget::lateUpdate() {
    auto* target = mTarget.get();
    if (!target) return;
    gameObject()->setPosition(target->position());
    auto* from = target->getComponent<eng::UiRect>();
    if (!from) return;
    auto* own = gameObject()->getComponent<eng::UiRect>();
    if (!own) own = gameObject()->addComponent<eng::UiRect>();
    own->sizeDelta = from->sizeDelta;
}
