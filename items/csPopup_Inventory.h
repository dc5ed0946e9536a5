#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

namespace eng {
class RecycledListView;
}

/// The town inventory "Popup_Inventory_New": the items kept out of the battle item bar, in rows of
/// seven places. The rows owned are the wallet counter "HouseItemInventoryCount"; each further row
/// is bought with gems, every locked row showing the next row's price. A cell opens the item's
/// detail. The second tab hosts the hero memories, whose rows and detail panel are the memory
/// screens' own.
class csPopup_Inventory : public csPopupBase {
public:
    eng::Ref<eng::SceneObject> mLegacyTabBase;
    eng::Ref<eng::SceneObject> mMemoryTabBase;
    /// Its children are the rows of the item list, those of its list view.
    eng::Ref<eng::SceneObject> mItemListContainerObj;
    eng::Ref<eng::RecycledListView> mItemListView;
    static constexpr float kItemRowHeight = 100;
    std::vector<csRecord*> mItemInfoContainer;
    eng::Ref<eng::Label> mTitleText;
    eng::Ref<eng::Label> mLegacyTitleText_LeagcyTab;
    eng::Ref<eng::Label> mLegacyTitleText_MemoryTab;
    eng::Ref<eng::Label> mMemoryChipText;
    eng::Ref<eng::RecycledListView> mMemoryScrollView;
    eng::Ref<eng::SceneObject> mMemoryInfoPopup;
    std::vector<std::string> mMemoryKeyList;
    bool mIsInited = false;
    /// Rows the list has at least, and the rows in view; there is always one locked row past the
    /// owned ones to buy.
    int mShownRowCount = 5;

    csPopup_Inventory();

    void ShowPopup(csPopupController* popups) override;
    void CustomOnEnable() override;
    void RefreshCashState() override;
    void ButtonActionEscape() override;
    void CloseObject() override;

    void RefreshItemList();
    const std::vector<std::string>& GetMemoryKeyList() const { return mMemoryKeyList; }
    void ButtonActionTabLegacy();
    void ButtonActionTabMemory();
    void ButtonActionBuyCell();
    /// Opens the detail of the item at the list index.
    void ShowInfoPopup(int index);

    /// The rows owned: "HouseItemInventoryCount", at least 1 (start-up makes an unset count 1).
    static int RowsOwned();

    static void RegisterTemplate(eng::Engine& engine);

private:
    void RefreshMemoryKeyList();
    void SetMemoryScrollView();
};
