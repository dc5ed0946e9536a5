#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "items/csChestRules.h"

namespace eng {
class Animator;
}

/// The chest opening "Popup_ChestOpen": the closed chest, tapped open, rolls its loot from the
/// chest's row of the Box table and shows the results one by one. Everything rolled is the
/// player's at once (the item goes to the item bar, or to the mailbox when the bar is full), so a
/// screen left open when the game stops loses nothing; selling the item gives it back for badges.
class csPopup_ChestOpen : public csPopupBase, public csOpenedWith<csChestOpenArgs> {
public:
    eng::Ref<eng::SceneObject> mTapObject1;
    eng::Ref<eng::SceneObject> mTapObject2;
    eng::Ref<eng::Image> mBoxTopSprite;
    eng::Ref<eng::Image> mBoxBottomSprite;
    eng::Ref<eng::Animator> mBoxAnimator;
    eng::Ref<eng::SceneObject> mCashTypeObj;
    eng::Ref<eng::Image> mCashTypeIcon;
    eng::Ref<eng::Label> mCashTypeLabel;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Label> mItemNameLabel;
    eng::Ref<eng::Image> mItemBackground;
    eng::Ref<eng::SceneObject> mYesObj;
    eng::Ref<eng::SceneObject> mBoxOpenButton;
    eng::Ref<eng::SceneObject> mNextButton;
    eng::Ref<eng::SceneObject> mSellButton;
    /// How long the opening plays before the chest is rolled.
    float mOpenSeconds = 1;

    std::vector<csRecord> mShowList;
    std::string mBoxKey;
    int mIndex = 0;
    /// The rolled item as it was kept: its `PID` in the inventory, or the number of the mail it
    /// went to when the bar was full.
    csRecord mGetItemInfo;
    std::string mGetItemPid;
    std::string mGetItemMailNo;
    int mShowItemIndex = 0;
    bool mIsBoxOpen = false;
    bool mIsBoxOpened = false;
    std::string mType;

    csPopup_ChestOpen();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csChestOpenArgs& args) override;
    void ButtonActionBoxOpen();
    void ButtonActionNextItem();
    void ButtonActionYes();
    void ButtonActionSell();
    void ButtonActionBreak();
    /// The rolled item is still in the inventory or the mail it was kept in.
    bool HasPending() const;
    /// Takes the rolled item back from where it was kept; false when it is no longer there.
    bool TakeBackPending(const std::string& reason);
    /// "BoxOpen": the opening has played, the loot is rolled. "ItemSellYes": the item is sold.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CustomOnEnable() override;

    /// The template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);

private:
    void BoxOpen();
    void Draw(const csRecord& result);
    void ShowEnd();
    void Grant(const csChestRules::Loot& loot);
    void KeepItem(const csRecord& item);
};
