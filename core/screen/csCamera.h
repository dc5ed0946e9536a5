#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
}

/// The battle camera: sized to the screen each time it becomes active, shaken by its animation,
/// and zoomed in and out around a boss's entrance on 0.01 s named timers.
class csCamera : public csEventReceiver {
public:
    eng::Ref<eng::Camera> mCam;
    eng::Ref<eng::Animator> mAnimator;
    eng::Ref<eng::SceneObject> BossAppearedObj;
    eng::Ref<eng::SceneObject> mAnchor_Center;

    csCamera();

    /// Screen height × 1280 ÷ (screen width × 720): 1.0 on 16:9, about 1.33 on 4:3.
    static float FittedSize(eng::Engine& engine);

    void onEnable() override { SetFittedSize(); }
    void ShakeAnimation() { Trigger("shake"); }
    void ShakeAnimationWeak() { Trigger("shake_weak"); }
    void BossAppeared();
    void BossAppearedEnd();
    void BossAppearedAnimEnd() { BossAppearedEnd(); }
    void CameraZoomOutEnd() { SetFittedSize(); }
    /// One zoom-in step: 0.01 smaller, then the next step, or the hold before the zoom-out.
    void CameraZoomIn();
    /// One zoom-out step: 0.03 larger until the fitted size is reached, which is then set exactly.
    void CameraZoomOut();

    /// "BossAppearedEnd": the entrance object goes and the zoom-out starts.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

private:
    void Trigger(const char* name);
    void SetFittedSize();
};
