#pragma once
#include <string>
#include <vector>

#include "battle/hud/csAutoPopupRows.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The auto play popup "Popup_Auto": the four switch rows, the time left of the bought automatic
/// chest opening, and one check box per chest grade choosing which dropped chests are filed at
/// once while that opening runs ("BoxAutoGetState_" + grade index; "N" leaves them on the field).
class csPopup_Auto : public csAutoPopupRows {
public:
    static constexpr int kGradeCount = 6;

    eng::Ref<eng::Label> mRestTimeText;
    std::vector<eng::Ref<eng::Button>> mCheckBoxButtonList;
    std::vector<eng::Ref<eng::SceneObject>> mCheckBoxImageList;
    eng::Ref<eng::SceneObject> mAskBuyBtnObject;
    eng::Ref<eng::SceneObject> mAskPopup;

    csPopup_Auto();

    using csPopupBase::ShowPopup;
    /// Keeps the manager, fills the rows' state keys and draws the rows and check boxes.
    void ShowPopup(csPopupController* popupController) override;
    /// Redraws the time left every frame.
    void CustomUpdate() override;
    void ButtonActionEscape() override { CloseObject(); }

    void RefreshCheckBox();
    /// Ticks or unticks one grade: "N" unticked, the empty text ticked.
    void ButtonActionCheckBox(int index);
    /// One toggle per row (0 auto skill, 1 speed-up, 3 chest pick-up; others nothing).
    void ButtonActionCombination(int index);
    void ButtonActionMessageBuy();
    void ButtonActionCloseAskPopup();
    /// Closes, then opens the shop's package page at the automatic opening offer.
    void ButtonActionShowShop();

    /// The time left text: the 30-day package's days, else what is left of the 24-hour opening.
    static std::string RestTimeText();

    /// The popup's template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);
};
