/*
 * Passes a template button's click on to a stored receiver, then destroys an optional object.
 */
#include "core/popups/csDefaultButtonListener.h"

#include "core/assets/csBGMManager.h"
#include "engine/Engine.h"

csDefaultButtonListener::csDefaultButtonListener() {
    bind("ButtonAction", [this] { ButtonAction(); });
}

void csDefaultButtonListener::ButtonAction() {
    if (auto* listener = mListener.get()) {
        csBGMManager::PlayEffect("Sound_0_01_button1");
        const csInfoMap info{{"RESULT", mIndex}};
        // The map is a local, so the receiver must not keep its address.
        listener->Listener(mTag, &info, nullptr);
    }
    if (mIsDestroy)
        if (auto* object = mDestroyObj.get()) engine().destroy(object);
}
