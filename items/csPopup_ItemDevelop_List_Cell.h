#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_ItemDevelop;

/// One game item: its level, value now and next, and the price of the next level; locked under
/// the stage that opens it. Named after the game item it shows.
class csPopup_ItemDevelop_List_Cell : public eng::Component {
public:
    eng::Ref<csPopup_ItemDevelop> mPopupController;
    int mCurrentIndex = -1;
    eng::Ref<eng::SceneObject> mLockBaseObj;
    eng::Ref<eng::Label> mLockDesc;
    eng::Ref<eng::Label> mOpenStage;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Label> mItemLevel;
    eng::Ref<eng::Label> mItemLevelLimitInfo;
    eng::Ref<eng::Label> mItemDesc;
    eng::Ref<eng::Label> mItemDescValue;
    eng::Ref<eng::Label> mItemPrice;
    eng::Ref<eng::Image> mItemPriceType;

    csPopup_ItemDevelop_List_Cell();
    void RefreshItemInfo(int index);
    void DisableItem();
    void ButtonActionUpgrade();
    void ButtonAction_OpenInfo();

    /// The level a cell shows: the "_Level" counter, but "Class_" + grade + "_MaxLevelPlus" for
    /// the five grade rows.
    static int ShownLevel(const std::string& key);
    /// The grade whose heroes a grade row raises, or none.
    static const char* GradeOf(const std::string& key);

private:
    std::string Key() const;
};
