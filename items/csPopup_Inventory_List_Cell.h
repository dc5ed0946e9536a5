#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_Inventory;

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
