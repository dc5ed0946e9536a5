#pragma once
#include <vector>

#include "battle/flow/csAdRewardLinks.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csAddBoxList;
class csItemButtonController;

/// The extra chest storage "Popup_AddBoxSlot": five rows, the stored chests of the list "AddBox"
/// up to the open row count, then empty rows, then locked rows.
class csAddBoxPopupController : public csPopupBase,
                                public csOpenedWith<csAddBoxArgs>,
                                public csChestStorageScreen {
public:
    static constexpr int kRowCount = 5;

    eng::Ref<csItemButtonController> mItemController;
    std::vector<eng::Ref<csAddBoxList>> mListButton;
    eng::Ref<eng::Label> mCountLabel;
    /// False while a row's ad runs to open its chest; the popup then stays open.
    bool mCloseStat = true;

    using csPopupBase::ShowPopup;
    /// The item bar (csItemButtonController) has its chest count refreshed with the list; without
    /// one only the rows and title are drawn.
    void ShowPopup(csPopupController* popupController, const csAddBoxArgs& args) override;
    void RefreshList();
    /// The index-th row opens its chest after a watched ad.
    bool OpenRowChestAtOnce(int index) override;
    void RefreshCount();

    void CustomOnEnable() override;
    void ButtonActionEscape() override;
    void CloseObject() override;

    /// The popup's template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);
};
