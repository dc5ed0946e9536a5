#pragma once
#include "engine/Component.h"

/// The weakening field of a crack stage: from its first second to its fourth every hero standing
/// in it turns weak, and stays weak until 7 s after it last stood there.
class csCrackUnstable_3 : public eng::Component {
public:
    bool mIsActive = false;

    csCrackUnstable_3();

    void Active() { mIsActive = true; }
    void Destroy();

    void start() override;
    void onTriggerStay2D(eng::Collider2D& other) override;
};
