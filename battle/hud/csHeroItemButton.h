#pragma once
#include <optional>
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csItemButtonController;
class csPopup_ChestInfo;

/// One slot of the item bar: a held chest with its countdown and its openings, a battle item, an
/// empty slot or the locked slot that sells the next one. The yes/no dialogs it opens answer by
/// tags to its own `Listener`.
class csHeroItemButton : public csEventReceiver {
public:
    int mIndex = 0;
    int mSlotIndex = 0;
    /// The chest's live record of the list "Box", or the item's record.
    std::optional<csRecord> mInfo;
    std::string mMode;
    /// "Open" once the chest was handed to the opening screen, until the bar draws the slot again.
    std::string mState;
    /// Gems of the 5th slot; each further slot costs 5 more.
    int mSlotOpenPrice = 5;

    eng::Ref<csItemButtonController> mItemController;
    eng::Ref<eng::SceneObject> mBoxObj;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::SceneObject> mEmptyObj;
    eng::Ref<eng::SceneObject> mCloseObj;
    eng::Ref<eng::Label> mNameLabel;
    // The item face: icon, level, "/" and the maximum level, grade.
    eng::Ref<eng::Image> mInfoSprite;
    eng::Ref<eng::Label> mInfoCurrLevel;
    eng::Ref<eng::Label> mInfoMaxLevel;
    eng::Ref<eng::Label> mInfoClass;
    // The chest face's two picture halves.
    eng::Ref<eng::Image> mBoxTopSprite;
    eng::Ref<eng::Image> mBoxBottomSprite;
    eng::Ref<eng::Label> mCountLabel;
    eng::Ref<eng::Label> mPriceLabel;
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::Image> mTimeBar;
    eng::Ref<eng::Label> mGemPriceLabel;
    eng::Ref<eng::Label> mBigGemPriceLabel;
    eng::Ref<eng::SceneObject> mDropButton;
    eng::Ref<eng::SceneObject> mStartButton;
    eng::Ref<eng::SceneObject> mVexoButton;
    eng::Ref<eng::SceneObject> mGemButton;
    eng::Ref<eng::SceneObject> mBigGemButton;
    eng::Ref<eng::SceneObject> mCollectButton;
    /// The chest details this slot opened last; it is fed the countdown while it stays open.
    eng::Ref<csPopup_ChestInfo> mBoxInfo;

    csHeroItemButton();

    /// Keeps the indexes and the record and draws the slot by mode ("Box", "Item", "Empty",
    /// "Close"); another mode draws nothing more.
    void SetInfo(int index, int slotIndex, const csRecord* info, const std::string& mode);
    /// A watched ad opens this slot's chest at once. False when the slot holds no chest or nothing
    /// opened.
    bool VexoAddEnd();

    /// The start button: the countdown runs from now.
    void BoxOpen();
    void BoxDrop();
    void ButtonActionGemOpen();
    void ButtonActionVexoOpen();
    /// Hands the chest to the opening screen, once.
    bool RealBoxOpen();
    void ButtonActionSlotOpen();
    void ShowItemInfo();
    /// The chest's picture: its details, with the countdown as it stands.
    void ButtonActionShowInfo();

    /// One second of the countdown.
    void TimeRefresh();
    /// Picks the countdown up again from the game clock.
    void TimeStart();

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void onApplicationPause(bool paused) override;

private:
    void DrawChest();
    void TimeSetting(long long total, long long counted);
    void ShowEnded();
    void ShowPrice();
    void FeedInfo(const std::string& time, bool end);
    void WriteCounter();
    csRecord* LiveChest();
    std::string ChestField(const std::string& name) const;
};
