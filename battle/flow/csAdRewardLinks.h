#pragma once

// What the ad rewards of the battle scene ask of the popups on top of its popup stack (screens of
// the HUD, a layer above the flow). Each is found on the top popup's object; none there, nothing
// is asked.

/// The extra chest storage popup (`csAddBoxPopupController`).
class csChestStorageScreen {
public:
    virtual ~csChestStorageScreen() = default;
    /// A watched ad opens the chest of the index-th row at once; false when nothing opened.
    virtual bool OpenRowChestAtOnce(int index) = 0;
};

/// The auto play popup (`csAutoPopupController`): the scene's ad payments switch its rows on.
class csAutoPlayRows {
public:
    virtual ~csAutoPlayRows() = default;
    /// Row 0 auto skill, row 1 the hero speed-up: shows its "on" object, hides its "off" one.
    virtual void ShowRowOn(int row) = 0;
};
