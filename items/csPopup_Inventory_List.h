#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Inventory;
class csPopup_Inventory_List_Cell;

/// One row of seven places; past the rows owned it is locked under the next row's price.
class csPopup_Inventory_List : public eng::Component {
public:
    static constexpr int mPrivateCellCount = 7;
    eng::Ref<csPopup_Inventory> mPopupController;
    std::vector<eng::Ref<csPopup_Inventory_List_Cell>> mCellListContainer;
    eng::Ref<eng::SceneObject> mDisableBaseObject;
    eng::Ref<eng::Label> mPriceText;
    int mSelectedIndex = -1;

    csPopup_Inventory_List();
    void Reload(int index);
    void RefreshState();
    void ButtonActionBuyCell();
};
