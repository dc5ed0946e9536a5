#pragma once
#include <vector>

#include "battle/flow/csAdRewardLinks.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csAddBoxList;
class csItemButtonController;

/// The extra chest storage "Popup_AddBoxSlot": five rows, the stored chests of the list "AddBox"
/// up to the open row count, then empty rows, then locked rows.
class csAddBoxPopupController : public csPopupBase, public csChestStorageScreen {
public:
    static constexpr int kRowCount = 5;

    eng::Ref<csItemButtonController> mItemController;
    std::vector<eng::Ref<csAddBoxList>> mListButton;
    eng::Ref<eng::Label> mCountLabel;
    /// False while a row's ad runs to open its chest; the popup then stays open.
    bool mCloseStat = true;

    /// Opened without the item bar (by the manager): the rows and title only.
    void ShowPopup(csPopupController* popupController) override { ShowPopup(popupController, nullptr); }
    void ShowPopup(csPopupController* popupController, csItemButtonController* itemBar);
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
