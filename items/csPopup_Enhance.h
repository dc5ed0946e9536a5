#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Animator;
}

/// The level-up result "Popup_Enhance": plays the level-up, then success or failure, and after the
/// animation allows it a tap hands control back to the opener's callback. A tap before that only
/// fast-forwards.
class csPopup_Enhance : public csPopupBase, public csOpenedWith<csEnhanceArgs> {
public:
    eng::Ref<eng::Animator> mAnimator;
    std::vector<eng::Ref<eng::Image>> mItemSprite;
    eng::Ref<eng::Label> mLevelLabel;
    bool mSuccess = false;
    /// The animation reached the point where a tap continues.
    bool mIsNext = false;
    /// The result was started.
    bool mIsShowedObject = false;
    csMulticast<> mListener;

    csPopup_Enhance();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csEnhanceArgs& args) override;
    void ShowPopup(csPopupController* popups, const csMulticast<>& listener, const std::string& sprite,
                   const std::string& level, bool success);
    /// "EnhantEnd": success or failure plays. "TapToNext": a tap now continues.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void ButtonActionClose();
    void CustomOnEnable() override;

    static void RegisterTemplate(eng::Engine& engine);
};
