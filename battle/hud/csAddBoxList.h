#pragma once
#include <optional>
#include <string>
#include <utility>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csAddBoxPopupController;
class csItemButtonController;
class csPopup_ChestInfo;

/// One row of the extra chest storage: a chest of the list "AddBox" with its countdown and its
/// openings as an item bar slot has them, an empty row, or the locked row that sells the next one.
/// Opening a stored chest needs room on the item bar. The yes/no dialogs answer by tags to its
/// own `Listener`; it works through the popup manager of the current scene.
class csAddBoxList : public csEventReceiver {
public:
    eng::Ref<csAddBoxPopupController> mController;
    eng::Ref<csItemButtonController> mItemController;
    /// The live record of the list "AddBox" at `mIndex`, as last drawn.
    std::optional<csRecord> mInfo;
    int mIndex = 0;
    eng::Ref<eng::SceneObject> mLockObj;
    eng::Ref<eng::SceneObject> mBoxObj;
    eng::Ref<eng::SceneObject> mEmptyObj;
    eng::Ref<eng::Label> mSlotPriceLabel;
    eng::Ref<eng::Image> mSlotPriceType;
    eng::Ref<eng::Image> mTopSprite;
    eng::Ref<eng::Image> mBottomSprite;
    eng::Ref<eng::Label> mTimeLabel;
    eng::Ref<eng::Image> mTimeProgress;
    eng::Ref<eng::SceneObject> mOpenButton;
    eng::Ref<eng::SceneObject> mGemButton;
    eng::Ref<eng::SceneObject> mBigGemButton;
    eng::Ref<eng::SceneObject> mDropButton;
    eng::Ref<eng::SceneObject> mVexoButton;
    eng::Ref<eng::SceneObject> mItemGetButton;
    eng::Ref<eng::Label> mBoxGemOpenPriceLabel;
    eng::Ref<eng::Label> mBigBoxGetOpenPriceLabel;
    /// The row's place in the popup, 0 to 4.
    int mListIndex = 0;
    /// "Open" once the chest was handed to the opening screen, until the popup draws the row again.
    std::string mState;
    eng::Ref<csPopup_ChestInfo> mBoxInfo;

    csAddBoxList();

    /// With "Box": the chest of `mIndex` by its "OpenState" ("Ready", "Ing" or "End"); any other
    /// state leaves the row blank.
    void RefreshInfo(const std::string& state);
    void EmptySlot();
    /// Locked, offering the next row for its price.
    void OpenSlot();
    /// A watched ad opens this row's chest at once; false when nothing opened.
    bool VexoAddEnd();
    /// The price of the row after `open` open rows: the wallet word ("Honor" or "Gem") and amount;
    /// none past the fifth row.
    static std::pair<std::string, int> NextRowPrice(int open);

    void BoxOpen();
    void BoxDrop();
    void ButtonActionGemOpen();
    void ButtonActionVexoOpen();
    void ButtonActionShowInfo();
    /// Hands the chest to the opening screen, once.
    bool RealBoxOpen();
    void ButtonActionSlotOpen();
    /// One second of the countdown.
    void TimeRefresh();
    /// Picks the countdown up again from the game clock.
    void TimeStart();

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void onApplicationPause(bool paused) override;

private:
    csRecord* LiveChest();
    std::string ChestField(const std::string& name) const;
    void HideChestButtons();
    void ShowPrice();
    void ShowEnded();
    void TimeSetting(long long total, long long counted);
    void DrawTime(long long total, long long left);
    void Ask(const std::string& question, const char* tag);
    void SetCloseGuard(bool closes);
    void RedrawStorage();
};
