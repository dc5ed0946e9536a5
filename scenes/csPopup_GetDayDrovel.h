#pragma once
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The day's pay ("Popup_GetDayDrovel"): the yearly pay in ten-thousands and the gold of the day,
/// which the town has mailed.
class csPopup_GetDayDrovel : public csPopupBase, public csOpenedWith<csDayDrovelArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_GetDayDrovel";

    eng::Ref<eng::Label> mYearDrovelText;
    eng::Ref<eng::Label> mOnedayDrovelText;

    using csPopupBase::ShowPopup;
    /// The year label reads "{year} {Text_1_199} G", the day label the day's gold.
    void ShowPopup(csPopupController* popups, const csDayDrovelArgs& args) override;
    void ButtonActionEscape() override;
    /// The year label's text for a yearly pay shown in ten-thousands.
    static std::string YearText(int year);

    /// Registers the screen's template over the stand-in.
    static void Register(eng::Engine& engine);
};
