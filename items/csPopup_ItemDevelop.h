#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The development of the game items "Popup_ItemDevelop": account-wide upgrades, one row of the
/// Upgrade table each, in two tabs ("GameItem" and "GameItem_2"), two a row. A game item is
/// offered once its stage is cleared; each level is paid in gold, badges or gems and kept in the
/// wallet counter of its key + "_Level".
class csPopup_ItemDevelop : public csPopupBase {
public:
    enum TabType { TabType_1 = 0, TabType_2 = 1 };

    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<eng::SceneObject> mTap_1_Obj;
    eng::Ref<eng::SceneObject> mTap_2_Obj;
    std::vector<std::string> mNormalInfoContainer;
    std::vector<std::string> mSpecailInfoContainer;
    TabType mCurrentTabType = TabType_1;

    csPopup_ItemDevelop();
    void ShowPopup(csPopupController* popups) override;
    void ButtonActionEscape() override;
    const std::vector<std::string>& GetKeyContainer(TabType tab) const;
    /// The table view of the current tab.
    const char* Kind() const;
    void ButtonActionUpgrade_1();
    void ButtonActionUpgrade_2();
    void SetScrollView();

    static void RegisterTemplate(eng::Engine& engine);

private:
    void SwitchTab(TabType tab);
};

/// A row of two game items.
class csPopup_ItemDevelop_List : public eng::RecycledListRow {
public:
    static constexpr int mPrivateCellCount = 2;
    eng::Ref<csPopup_ItemDevelop> mPopupController;
    std::vector<eng::Ref<class csPopup_ItemDevelop_List_Cell>> mCellListContainer;
    int mSelectedIndex = -1;

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
};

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
