#pragma once
#include "engine/Component.h"

/// The control lock of a crack stage: for 5 s the heroes ignore the player's touches.
class csCrackUnstable_2 : public eng::Component {
public:
    csCrackUnstable_2();

    /// Gives the heroes back to the player's touch and takes the lock away.
    void DestroyObject();

    void start() override;
};
