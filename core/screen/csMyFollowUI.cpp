#include "core/screen/csMyFollowUI.h"

#include "engine/Engine.h"

void csMyFollowUI::awake() {
    mTransform = gameObject()->getComponent<eng::UiRect>();
}

void csMyFollowUI::start() {
    if (!mTarget) {
        engine().destroy(gameObject());
        return;
    }
    mCamera = eng::Camera::main(engine());
    FollowStep();
}

void csMyFollowUI::FollowStep() {
    auto* camera = mCamera.get();
    if (!mTarget || !camera || !camera->isActiveAndEnabled()) {
        engine().destroy(gameObject());
        return;
    }
    Follow();
}

bool csMyFollowUI::Follow() {
    auto* target = mTarget.get();
    auto* camera = mCamera.get();
    if (!target || !camera) return false;
    const eng::Vec3 world = target->position();
    // The field camera is orthographic, so every depth in front of it counts.
    const eng::Vec3 view = camera->worldToViewportPoint(world);
    const bool visible = view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1;
    if (!mTransform) mTransform = gameObject()->getComponent<eng::UiRect>();
    if (visible) {
        gameObject()->setPosition({world.x, world.y, 0});
        if (mOnecFollow) setEnabled(false);
    }
    if (mIsVisible != static_cast<int>(visible)) {
        mIsVisible = visible;
        if (disableIfInvisible)
            for (auto* child : gameObject()->children())
                child->setActive(visible);
        if (onChange) onChange(visible);
    }
    return visible;
}
