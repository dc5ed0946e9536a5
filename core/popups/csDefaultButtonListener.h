#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// A button that reports its click to a receiver as a tag with {"RESULT": index}, and may remove
/// an object afterwards.
class csDefaultButtonListener : public eng::Component {
public:
    eng::Ref<csEventReceiver> mListener;
    std::string mTag = "ButtonActionListener";
    std::string mIndex = "0";
    bool mIsDestroy = false;
    eng::Ref<eng::SceneObject> mDestroyObj;

    /// Binds "ButtonAction" for the button's click.
    csDefaultButtonListener();

    /// With a receiver: the button sound, then the tag. Then the destroy, receiver or not.
    void ButtonAction();
};
