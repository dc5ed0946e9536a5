#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The act clear ("Popup_MapClear"): the fixed reward of clearing one of the six acts, paid the
/// first time it is shown for that act (the hero or item by mail), and once per player the store
/// review prompt on closing.
class csPopup_MapClear : public csPopupBase, public csOpenedWith<csMapClearArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_MapClear";

    struct ActReward {
        const char* act;
        const char* yearDrovelLabel;
        int yearDrovel;
        int badges;
        int gems;
        const char* reward;
        const char* kind; // "Hero" or "Item"
    };
    /// The act's reward, or none for a number that is no act.
    static const ActReward* RewardOf(const std::string& act);
    /// The player value that marks an act's reward as paid.
    static std::string ClaimedKey(const std::string& act) { return "MapClearRewardState_" + act; }

    eng::Ref<eng::Label> mTitleLabel;
    eng::Ref<eng::Label> mYearDrovelLabel;
    eng::Ref<eng::Label> mBadgeLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Image> mRewardImage;
    eng::Ref<eng::Label> mRewardNameLabel;

    csPopup_MapClear();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csMapClearArgs& args) override;
    void ShowMapClear(const std::string& act);
    void ButtonActionClose();
    void ButtonActionEscape() override;

    static void Register(eng::Engine& engine);
};
