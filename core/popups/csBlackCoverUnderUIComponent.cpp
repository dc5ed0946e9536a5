/*
 * Fades a cover in or out through animator triggers and tells a listener when the animation's done
 * event arrives. Each request stores the listener and a tag, and the matching done method hands
 * that tag back. Both directions share one listener field, so a new request replaces a listener
 * still waiting.
 */
#include "core/popups/csBlackCoverUnderUIComponent.h"

csBlackCoverUnderUIComponent::csBlackCoverUnderUIComponent() {
    // The event name must match this spelling exactly.
    bind("EanbleAnimationDone", [this] { EanbleAnimationDone(); });
    bind("DisableAnimationDone", [this] { DisableAnimationDone(); });
}

void csBlackCoverUnderUIComponent::start() {
    mAnimator = gameObject()->getComponent<eng::Animator>();
}

eng::Animator* csBlackCoverUnderUIComponent::CoverAnimator() {
    // A fade asked for before the first frame still finds the animator.
    if (!mAnimator) mAnimator = gameObject()->getComponent<eng::Animator>();
    return mAnimator.get();
}

void csBlackCoverUnderUIComponent::EnableAnimation(csEventReceiver* listener, const std::string& tag) {
    mListener = listener;
    mListenerEnableTag = tag;
    auto* animator = CoverAnimator();
    if (!animator) return;
    // The engine names states without their layer; both spellings mean the shown state.
    const std::string& state = animator->currentState();
    if (state == kEnableState || "Base Layer." + state == kEnableState) return;
    animator->setTrigger("enable");
}

void csBlackCoverUnderUIComponent::EanbleAnimationDone() {
    auto* listener = mListener.get();
    // Listener and tag are taken out and cleared before the call, so a fade requested from inside
    // Listener keeps the values it stores.
    const std::string tag = mListenerEnableTag;
    mListener = nullptr;
    mListenerEnableTag.clear();
    if (listener) listener->Listener(tag);
}

void csBlackCoverUnderUIComponent::DisableAnimation(csEventReceiver* listener, const std::string& tag) {
    // Hides the label that ShowBrightEndingAnimation may have shown.
    if (auto* label = mLabelObject.get()) label->setActive(false);
    mListener = listener;
    mListenerDisableTag = tag;
    if (auto* animator = CoverAnimator()) animator->setTrigger("disable");
}

void csBlackCoverUnderUIComponent::DisableAnimationDone() {
    // Same order as in EanbleAnimationDone: clear first, then call.
    auto* listener = mListener.get();
    const std::string tag = mListenerDisableTag;
    mListener = nullptr;
    mListenerDisableTag.clear();
    if (listener) listener->Listener(tag);
}

// Shows the label and starts the ending animation, together with the white cover's own if it has
// an animator. It stores a listener but sets no tag.
void csBlackCoverUnderUIComponent::ShowBrightEndingAnimation(csEventReceiver* listener) {
    if (auto* label = mLabelObject.get()) label->setActive(true);
    mListener = listener;
    if (auto* animator = CoverAnimator()) animator->setTrigger("enable_end");
    if (auto* white = mWhiteCover.get())
        if (auto* animator = white->getComponent<eng::Animator>()) animator->setTrigger("enable");
}
