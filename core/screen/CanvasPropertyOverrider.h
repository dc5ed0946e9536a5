#pragma once
#include "engine/Component.h"
#include "engine/Device.h"

/// Fits a UI layer into the device's safe area, less the insets it is given, and puts it above
/// the scene's root layer.
class CanvasPropertyOverrider : public eng::Component {
public:
    bool isSafeCanvas = true;
    int additionalSortingOrder = 0;

    /// `inset` holds the left, top, right and bottom insets in pixels in x, y, width and height.
    void UpdateCanvasProperty(int rootSortingOrder, const eng::ScreenArea& inset);
};

/// Drives the overriders of the UI layers below it at start, with the root layer's draw order and
/// the navigation bar's height as the only (bottom) inset.
class csSafeAreaController : public eng::Component {
public:
    /// Pixels the device's navigation bar covers at the bottom; 0 on devices without one.
    float mNavigationBarHeight = 0;

    void start() override { Refresh(); }
    void Refresh();
};
