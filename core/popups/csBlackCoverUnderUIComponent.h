#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The black cover under the interface, faded in and out by its animator; the end events of the
/// fades tell the stored receiver with the stored tag, once.
class csBlackCoverUnderUIComponent : public eng::Component {
public:
    static constexpr const char* kEnableState = "Base Layer.UnderUIBlackCoverEnable";

    eng::Ref<eng::Animator> mAnimator; // taken at start
    eng::Ref<csEventReceiver> mListener;
    eng::Ref<eng::SceneObject> mWhiteCover; // carries an animator
    eng::Ref<eng::SceneObject> mLabelObject;
    std::string mListenerEnableTag;
    std::string mListenerDisableTag;

    /// Binds the animation end events "EanbleAnimationDone" and "DisableAnimationDone".
    csBlackCoverUnderUIComponent();
    void start() override;

    /// Fades in unless the cover is already in its shown state.
    void EnableAnimation(csEventReceiver* listener, const std::string& tag);
    void EanbleAnimationDone();
    void DisableAnimation(csEventReceiver* listener, const std::string& tag);
    void DisableAnimationDone();
    /// The bright ending: the label, the cover's ending fade and the white cover's fade.
    void ShowBrightEndingAnimation(csEventReceiver* listener);
    void LabelMentChanage() {}

private:
    eng::Animator* CoverAnimator();
};
