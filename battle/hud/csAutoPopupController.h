#pragma once
#include "battle/flow/csAdRewardLinks.h"
#include "battle/hud/csAutoPopupRows.h"

/// The older, smaller form of the auto play popup: only the switch rows, drawn again each time it
/// is enabled. The battle scene switches its rows itself when it pays an ad while it is on top.
/// It has no back-key action of its own.
class csAutoPopupController : public csAutoPopupRows, public csAutoPlayRows {
public:
    void CustomOnEnable() override;
    /// What the scene's ad payment switches on while this popup is on top (0 auto skill, 1 speed-up).
    void ShowRowOn(int row) override { SetRow(static_cast<std::size_t>(row), true); }
};
