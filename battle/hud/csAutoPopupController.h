#pragma once
#include "battle/hud/csAutoPopupRows.h"

/// The older, smaller form of the auto play popup: only the switch rows, drawn again each time it
/// is enabled. The battle scene switches its rows itself when it pays an ad while it is on top.
/// It has no back-key action of its own.
class csAutoPopupController : public csAutoPopupRows {
public:
    void CustomOnEnable() override;
};
