/*
 * Swaps the drawn scene for an overlay and back again. Create builds the objects and leaves the
 * root inactive; BatterySafeModeStart fills in the texts, turns the main camera off and activates
 * the root, which brings onEnable and its one-second refresh into play. The slider's listener and
 * the back button both lead to BatterySafeModeEnd, which turns the camera on and deactivates the
 * root, so that onDisable stops the timer.
 */
#include "core/screen/csBatterySafeMode.h"

#include <cmath>
#include <cstdio>

#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"

csBatterySafeMode::csBatterySafeMode() {
    // The timer finds RefreshData by this string, so it must match the name given to
    // invokeRepeating and cancelInvoke.
    bind("RefreshData", [this] { RefreshData(); });
}

csBatterySafeMode* csBatterySafeMode::Create(eng::Engine& engine, eng::SceneObject* parent,
                                             eng::Camera* mainCam) {
    auto* root = engine.createObject("BatterySafeMode", parent);
    auto* saver = root->addComponent<csBatterySafeMode>();
    saver->mMainCam = mainCam;
    saver->mTimeText = engine.createObject("Time", root)->addComponent<eng::Label>();
    saver->mBatteryText = engine.createObject("Battery", root)->addComponent<eng::Label>();
    saver->mBatteryImage =
        engine.createObject("BatteryGauge", root)->addComponent<eng::Image>("Battery_Gauge");
    auto* slider = engine.createObject("Slider", root)->addComponent<eng::Slider>();
    slider->onValueChanged.addListener([saver](float) { saver->OnChangeSliderValue(); });
    saver->mSliderValue = slider;
    root->setActive(false);
    return saver;
}

void csBatterySafeMode::BatterySafeModeStart() {
    RefreshData();
    if (auto* cam = mMainCam.get()) cam->setEnabled(false);
    gameObject()->setActive(true);
}

void csBatterySafeMode::BatterySafeModeEnd() {
    if (auto* cam = mMainCam.get()) cam->setEnabled(true);
    gameObject()->setActive(false);
}

void csBatterySafeMode::RefreshData() {
    const float level = engine().device().batteryLevel;
    // A negative level still gives a readable figure: -1 becomes 100, in step with the full gauge
    // chosen below. The cast drops the fraction, so 0.456 shows as 45.
    const int percent = static_cast<int>(std::fabs(level * 100.0f));
    if (auto* text = mBatteryText.get())
        text->text = Debug::CompositeFormat(LO::UILabelString("Text_1_2081"), {std::to_string(percent)});
    if (auto* gauge = mBatteryImage.get()) gauge->setFillAmount(level < 0 ? 1.0f : level);
    if (auto* clock = mTimeText.get()) {
        const eng::DateTime now = engine().device().localNow();
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour, now.minute, now.second);
        clock->text = text;
    }
    // Quietly, or the slider's own listener would hear the reset.
    if (auto* slider = mSliderValue.get()) slider->setValueWithoutNotify(0);
}

void csBatterySafeMode::OnChangeSliderValue() {
    // The comparison is strict: a slider at exactly 0.8 stays in the overlay.
    if (auto* slider = mSliderValue.get(); slider && slider->value() > kLeaveAbove) BatterySafeModeEnd();
}

void csBatterySafeMode::onEnable() {
    // Cancelled first, so that enabling again can't leave two repeating timers running.
    cancelInvoke("RefreshData");
    invokeRepeating("RefreshData", 0, 1);
}

void csBatterySafeMode::onDisable() {
    cancelInvoke("RefreshData");
}

void csBatterySafeMode::update() {
    if (engine().input().backPressed()) BatterySafeModeEnd();
}
