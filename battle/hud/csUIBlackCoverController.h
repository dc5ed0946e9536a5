#pragma once
#include "battle/flow/csBattleLinks.h"
#include "core/events/csEventListener.h"
#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

/// The full-screen black cover that fades in and out around scene and map changes, with a callback
/// at the end of each fade. The component sits on the cover's own object, which is active only
/// while the cover shows; its fade clips call AnimationShowDone and AnimationHideDone at their ends.
class csUIBlackCoverController : public csEventReceiver, public csBlackCover {
public:
    /// Triggers "On" (fade in) and "Off" (fade out).
    eng::Ref<eng::Animator> mAnimator;
    csEventListener::ActionListener mShowListener;
    csEventListener::ActionListener mHideListener;
    /// Whether the cover goes after a fade-out that had a callback.
    bool mIsAutoHide = false;

    csUIBlackCoverController();

    /// Keeps the callback, shows the cover and fades it in.
    void ShowBlackCover(const csEventListener::ActionListener& onShown) override;
    /// Keeps the callback and the flag, shows the cover and fades it out.
    void HideBlackCover(const csEventListener::ActionListener& onHidden, bool autoHide) override;
    void AnimationShowDone();
    /// Runs the hide callback; the cover goes when there was none, or with auto-hide.
    void AnimationHideDone();

    /// Builds a cover object under the parent (active, as a scene starts covered), with its fades.
    static csUIBlackCoverController* Create(eng::Engine& engine, eng::SceneObject* parent);
};
