#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_ItemInfo_Enchance;
class csPopup_ItemInfo_Book;

/// The item detail "Popup_ItemInfo" of one owned item: moves it between the battle item bar and
/// the town inventory, locks it, sells it, levels it up for gold or gems and hands it to the break
/// screen; at the item's maximum level it opens the enchant panel, and it hosts the item book.
/// It reads the live record anew at every redraw. A locked item is neither sold nor broken: the
/// handlers test the lock themselves rather than trust the covers over their buttons.
class csPopup_ItemInfo : public csPopupBase,
                         public csOpenedWith<csItemInfoArgs>,
                         public csOpenedWith<csItemBookArgs> {
public:
    /// The item; empty when the screen was opened for the book alone.
    std::string mPid;
    bool mIsHouseInventory = false;

    eng::Ref<eng::SceneObject> mInfoObj;
    eng::Ref<eng::SceneObject> mStatusObj;
    eng::Ref<csPopup_ItemInfo_Enchance> mStatusController;
    eng::Ref<csPopup_ItemInfo_Book> mBookController;
    eng::Ref<eng::SceneObject> mGemLevelUpButton;
    eng::Ref<eng::SceneObject> mStatusButton;
    eng::Ref<eng::Label> mItemNameLabel;
    eng::Ref<eng::Label> mCurrentLevel;
    eng::Ref<eng::Label> mItemGetInfo;
    eng::Ref<eng::Label> mItemInfoLabel;
    eng::Ref<eng::Label> mItemSellPrice;
    eng::Ref<eng::Label> mItemLevelUpPrice;
    eng::Ref<eng::Label> mItemGemLevelUpPrice;
    eng::Ref<eng::Label> mItemClassLabel;
    eng::Ref<eng::Label> mToInventoryLabel;
    eng::Ref<eng::Image> mItemClassBg;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Image> mItemLock;
    eng::Ref<eng::SceneObject> mItemLockCover;
    eng::Ref<eng::SceneObject> mBreakLockCover;

    csPopup_ItemInfo();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csItemInfoArgs& args) override;
    void ShowPopup(csPopupController* popups, const csItemBookArgs& args) override;
    void ShowItemInfo(csPopupController* popups, const std::string& pid, bool houseInventory);
    /// Book mode: the book's page of the item kind alone; closing the page closes the screen.
    void ShowItemBook(csPopupController* popups, const std::string& itemKey);
    /// Opens the book's list.
    void ShowItemBook();
    /// Draws the item from its live record; after every change.
    void RefreshState();

    void ButtonActionToHouse();
    void ButtonActionLock();
    void ButtonActionSell();
    void ButtonActionLevelUp();
    void ButtonActionGemLevelUp();
    void ButtonActionBreak();
    void ButtonActionStatusOpen();
    void ButtonActionEscape() override;

    /// The item's description line: its value and, when it has one, its enchant option.
    static std::string Description(csRecord& item);
    /// What follows a change to an item beyond the inventory's notice: the item bars redraw.
    static void ItemRefresh();

    /// The template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);

private:
    csRecord* Item() const;
    std::string Column(const char* column) const;
    void Toast(const std::string& key) const;
    /// Raises the level after a paid level-up; a range item rolls its gain first.
    void RaiseLevel(csRecord& item, int level);
    void ShowResult(int level, bool success);
    void Sell();
};
