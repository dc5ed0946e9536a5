/*
 * Runs the boss zoom as a chain of named timers, in which each step changes the orthographic size
 * a little and schedules the next. BossAppeared starts the zoom-in, which passes into the zoom-out
 * by itself after a hold, while BossAppearedEnd starts the zoom-out directly. The zoom-out ends at
 * FittedSize, the same size that onEnable sets.
 */
#include "core/screen/csCamera.h"

#include "engine/Device.h"
#include "engine/Engine.h"

csCamera::csCamera() {
    bind("CameraZoomIn", [this] { CameraZoomIn(); });
    bind("CameraZoomOut", [this] { CameraZoomOut(); });
    bind("ShakeAnimation", [this] { ShakeAnimation(); });
    bind("ShakeAnimationWeak", [this] { ShakeAnimationWeak(); });
    bind("BossAppeared", [this] { BossAppeared(); });
    bind("BossAppearedEnd", [this] { BossAppearedEnd(); });
    bind("BossAppearedAnimEnd", [this] { BossAppearedAnimEnd(); });
    bind("CameraZoomOutEnd", [this] { CameraZoomOutEnd(); });
}

float csCamera::FittedSize(eng::Engine& engine) {
    const auto& device = engine.device();
    const int height = device.screenHeight * 1280;
    const int width = device.screenWidth * 720;
    // A screen without a width would divide by zero, so it gets 1.0. A wide 2340 by 1080 screen
    // gives 1382400 / 1684800, about 0.82.
    if (width <= 0) return 1.0f;
    return static_cast<float>(height) / static_cast<float>(width);
}

void csCamera::SetFittedSize() {
    if (auto* camera = mCam.get()) camera->orthographicSize = FittedSize(engine());
}

void csCamera::Trigger(const char* name) {
    if (auto* animator = mAnimator.get()) animator->setTrigger(name);
}

void csCamera::BossAppeared() {
    Trigger("Boss");
    CameraZoomIn();
}

void csCamera::BossAppearedEnd() {
    Trigger("BossEnd");
    CameraZoomOut();
}

void csCamera::CameraZoomIn() {
    auto* camera = mCam.get();
    if (!camera) return;
    camera->orthographicSize -= 0.01f;
    // From 1.0 it takes about 40 steps, roughly 0.4 s, to come down to 0.6; the hold then lasts
    // 0.5 s.
    if (camera->orthographicSize > 0.6f)
        invoke("CameraZoomIn", 0.01f);
    else
        invoke("CameraZoomOut", 0.5f);
}

void csCamera::CameraZoomOut() {
    // BossAppearedEnd may call this while the timer of the hold is still pending; without the
    // cancel, two chains would enlarge the view at once.
    cancelInvoke("CameraZoomOut");
    auto* camera = mCam.get();
    if (!camera) return;
    camera->orthographicSize += 0.03f;
    const float fitted = FittedSize(engine());
    if (fitted > camera->orthographicSize)
        invoke("CameraZoomOut", 0.01f);
    else
        camera->orthographicSize = fitted;
}

void csCamera::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag != "BossAppearedEnd") return;
    if (auto* object = BossAppearedObj.get()) engine().destroy(object);
    BossAppearedEnd();
}
