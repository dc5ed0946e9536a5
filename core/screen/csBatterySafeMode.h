#pragma once
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

/// The battery saver: a full-screen overlay that stops drawing the scene (its main camera off)
/// and shows only the battery, the clock and a slide-to-leave control. The game plays on.
class csBatterySafeMode : public eng::Component {
public:
    static constexpr float kLeaveAbove = 0.8f;

    eng::Ref<eng::Slider> mSliderValue;
    /// May be unset: the overlay then only shows.
    eng::Ref<eng::Camera> mMainCam;
    eng::Ref<eng::Label> mTimeText;
    eng::Ref<eng::Label> mBatteryText;
    eng::Ref<eng::Image> mBatteryImage;

    csBatterySafeMode();
    /// The hidden overlay "BatterySafeMode" under `parent` with its slider, texts and gauge.
    static csBatterySafeMode* Create(eng::Engine& engine, eng::SceneObject* parent, eng::Camera* mainCam);

    void BatterySafeModeStart();
    void BatterySafeModeEnd();
    void RefreshData();
    void OnChangeSliderValue();

    void onEnable() override;
    void onDisable() override;
    void update() override;
};
