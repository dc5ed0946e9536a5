/*
 * Gives receivers empty listeners and a destroy notice that is moved out before it runs, so it
 * cannot repeat.
 */
#include "core/events/csEventReceiver.h"

void csEventReceiver::Listener(const std::string&, const csInfoMap*, eng::SceneObject*) {}

void csEventReceiver::Listener(const std::string&, const eng::PointerEventData&) {}

void csEventReceiver::onDestroy() {
    if (!OnDestroyNotice) return;
    auto notice = std::move(OnDestroyNotice);
    OnDestroyNotice.clear();
    notice();
}
