/*
 * Fades a full-screen black image in and out and hands control back to the caller when a fade
 * ends. A request stores its callback, switches the object on and sets an animator trigger; the
 * fade state then calls by name into the component, which runs the stored callback. The animator
 * graph, the object and the component are put together in Create, so the trigger and method names
 * there must match those used by the other methods.
 */
#include "battle/hud/csUIBlackCoverController.h"

#include "battle/flow/csBattleSettings.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

csUIBlackCoverController::csUIBlackCoverController() {
    // These names are the ones the fade states call in Create; changing one side alone would leave
    // a finished fade without its callback.
    bind("AnimationShowDone", [this] { AnimationShowDone(); });
    bind("AnimationHideDone", [this] { AnimationHideDone(); });
}

void csUIBlackCoverController::ShowBlackCover(const csEventListener::ActionListener& onShown) {
    mShowListener = onShown;
    // An earlier fade-out may have left the object inactive, so it is switched on before the
    // trigger is set.
    gameObject()->setActive(true);
    // The latest request wins: a fade-out still latched would cut this fade-in short, and its
    // callback (a scene load) would never run.
    if (auto* animator = mAnimator.get()) {
        animator->resetTrigger("Off");
        animator->setTrigger("On");
    }
}

void csUIBlackCoverController::HideBlackCover(const csEventListener::ActionListener& onHidden,
                                              bool autoHide) {
    mHideListener = onHidden;
    gameObject()->setActive(true);
    if (auto* animator = mAnimator.get()) {
        animator->resetTrigger("On");
        animator->setTrigger("Off");
    }
    mIsAutoHide = autoHide;
}

void csUIBlackCoverController::AnimationShowDone() {
    if (mShowListener) mShowListener();
}

void csUIBlackCoverController::AnimationHideDone() {
    if (mHideListener) {
        // A copy: the callback may hide the cover again and replace the one it came from.
        const auto listener = mHideListener;
        listener();
        // The flag is read after the callback, so a HideBlackCover made inside it decides with its
        // own value.
        if (mIsAutoHide) gameObject()->setActive(false);
    } else {
        gameObject()->setActive(false);
    }
}

csUIBlackCoverController* csUIBlackCoverController::Create(eng::Engine& engine, eng::SceneObject* parent) {
    // Built on the first call and shared as const by later covers, so nothing that belongs to one
    // cover may be kept in it.
    static const auto fades = [] {
        auto controller = std::make_shared<eng::AnimatorController>();
        const float fade = csBattleSettings::kCoverFadeSeconds;
        controller->addState("Shown", 0);
        // The call sits at the fade's full length, so the callback waits until the fade's time is
        // up.
        controller->addState("FadeIn", fade, false, "Shown").call(fade, "AnimationShowDone");
        controller->addState("FadeOut", fade, false, "Hidden").call(fade, "AnimationHideDone");
        controller->addState("Hidden", 0);
        controller->addAnyTransition("On", "FadeIn");
        controller->addAnyTransition("Off", "FadeOut");
        return std::shared_ptr<const eng::AnimatorController>(controller);
    }();
    auto* object = engine.createObject("BlackCover", parent);
    auto* rect = object->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    object->addComponent<eng::Image>("Ui_Black")->color = {0, 0, 0, 1};
    auto* animator = object->addComponent<eng::Animator>();
    animator->setController(fades);
    auto* cover = object->addComponent<csUIBlackCoverController>();
    cover->mAnimator = animator;
    return cover;
}
