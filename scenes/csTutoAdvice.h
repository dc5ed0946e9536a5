#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

/// The advice panel's button of the tutorial: it tells its receiver (the guide, set in the
/// template) that the advice was read.
class csTutoAdvice : public eng::Component {
public:
    eng::Ref<csEventReceiver> mListener;

    csTutoAdvice() {
        bind("ButtonAction", [this] { ButtonAction(); });
    }

    /// "AdviceEnd" with {"RESULT": "0"}; nothing without a receiver.
    void ButtonAction();
};
