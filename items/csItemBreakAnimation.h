#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Component.h"
#include "engine/Ref.h"

class csPopup_ItemCrash;

/// The relay on the break animation: its reveal and end points and its three sounds. The memory
/// chip screen plays the same animation and hears "ShowReward" and "AnimationDone".
class csItemBreakAnimation : public eng::Component {
public:
    eng::Ref<csPopup_ItemCrash> mItemController;
    eng::Ref<csEventReceiver> mMemoryController;

    csItemBreakAnimation();
    void AnimationIng();
    void AnimationEnd();
};
