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
class csPopup_Inventory_List;

/// The town inventory "Popup_Inventory_New": the items kept out of the battle item bar, in rows of
/// seven places. The rows owned are the wallet counter "HouseItemInventoryCount"; each further row
/// is bought with gems, every locked row showing the next row's price. A cell opens the item's
/// detail. The second tab hosts the hero memories, whose rows and detail panel are the memory
/// screens' own.
class csPopup_Inventory : public csPopupBase {
public:
    eng::Ref<eng::SceneObject> mLegacyTabBase;
    eng::Ref<eng::SceneObject> mMemoryTabBase;
    /// Its children are the rows of the item list.
    eng::Ref<eng::SceneObject> mItemListContainerObj;
    std::vector<csRecord*> mItemInfoContainer;
    eng::Ref<eng::Label> mTitleText;
    eng::Ref<eng::Label> mLegacyTitleText_LeagcyTab;
    eng::Ref<eng::Label> mLegacyTitleText_MemoryTab;
    eng::Ref<eng::Label> mMemoryChipText;
    eng::Ref<eng::RecycledListView> mMemoryScrollView;
    eng::Ref<eng::SceneObject> mMemoryInfoPopup;
    std::vector<std::string> mMemoryKeyList;
    bool mIsInited = false;
    /// Rows the list shows at least; there is always one locked row past the owned ones to buy.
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

    /// The rows owned, at least 1.
    static int RowsOwned();

    static void RegisterTemplate(eng::Engine& engine);

private:
    void RefreshMemoryKeyList();
    void SetMemoryScrollView();
    csPopup_Inventory_List* AddRow(int index);
};

/// One row of seven places; past the rows owned it is locked under the next row's price.
class csPopup_Inventory_List : public eng::Component {
public:
    static constexpr int mPrivateCellCount = 7;
    eng::Ref<csPopup_Inventory> mPopupController;
    std::vector<eng::Ref<class csPopup_Inventory_List_Cell>> mCellListContainer;
    eng::Ref<eng::SceneObject> mDisableBaseObject;
    eng::Ref<eng::Label> mPriceText;
    int mSelectedIndex = -1;

    csPopup_Inventory_List();
    void Reload(int index);
    void RefreshState();
    void ButtonActionBuyCell();
};

/// One place of a row: the item's picture, grade and level; named after the item it shows.
class csPopup_Inventory_List_Cell : public eng::Component {
public:
    eng::Ref<csPopup_Inventory> mPopupController;
    eng::Ref<eng::SceneObject> mEnableBaseObject;
    eng::Ref<eng::Image> mItemIconImage;
    eng::Ref<eng::Image> mItemIconImageBG;
    eng::Ref<eng::Label> mGradeText;
    eng::Ref<eng::Label> mLevelText;
    int mCurrentIndex = -1;
    /// The place in its row, for the name it takes when empty.
    int mPlace = 0;

    csPopup_Inventory_List_Cell();
    void RefreshItemInfo(int index, const csRecord& item);
    void DisableItem();
    void ButtonActionShowInfoPopup();
};
