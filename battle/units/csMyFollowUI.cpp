/*
 * Places a UI object over a field target and runs the underlay of HP bars. The target must be set
 * before start, which otherwise destroys the object. After that start takes the main camera and
 * makes the first step, and lateUpdate repeats it while following is on.
 */
#include "battle/units/csMyFollowUI.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"

void csMyFollowUI::OnCreate() { mTransform = gameObject()->getComponent<eng::UiRect>(); }

void csMyFollowUI::start() {
    if (!mTarget) {
        engine().destroy(gameObject());
        return;
    }
    mCamera = eng::Camera::main(engine());
    FollowStep();
}

void csMyFollowUI::lateUpdate() {
    if (mFollowing) FollowStep();
}

void csMyFollowUI::FollowStep() {
    auto* target = mTarget.get();
    auto* camera = mCamera.get();
    // A lost target or a camera that is gone or switched off ends the widget itself, not just its
    // display.
    if (!target || !camera || !camera->isActiveAndEnabled()) {
        engine().destroy(gameObject());
        return;
    }
    const eng::Vec3 world = target->position();
    const eng::Vec3 view = camera->worldToViewportPoint(world);
    const bool visible = view.x > 0 && view.x < 1 && view.y > 0 && view.y < 1;
    if (visible) {
        gameObject()->setPosition({world.x, world.y, 0});
        // Only a visible step ends the following, so a target that starts off screen is tracked
        // until it first comes into view.
        if (mOnecFollow) mFollowing = false;
    }
    // The starting -1 equals neither 0 nor 1, so the first step to get here applies its state and
    // calls onChange; later ones act only on a change.
    if (int(visible) == mIsVisible) return;
    mIsVisible = int(visible);
    if (disableIfInvisible)
        if (auto* rect = mTransform.get())
            for (auto* child : rect->gameObject()->children()) child->setActive(visible);
    if (onChange) onChange(visible);
}

csHpBarWhite::csHpBarWhite() {
    bind("Hide", [this] { Hide(); });
}

void csHpBarWhite::Show(float ratio) {
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
    gameObject()->setActive(true);
}

void csHpBarWhite::HpAdd(float ratio) {
    gameObject()->setActive(true);
    mIsHpAdd = true;
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
}

void csHpBarWhite::Hide() {
    if (mIsHpAdd) {
        mIsHpAdd = false;
        if (auto* hp = mHpSprite.get())
            if (auto* white = mWhiteSprite.get()) hp->setFillAmount(white->fillAmount());
    }
    gameObject()->setActive(false);
}
