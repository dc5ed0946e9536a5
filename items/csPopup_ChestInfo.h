#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The chest details "Popup_ChestInfo": one held chest of the item bar ("Box") or the extra
/// storage ("AddBox") with where it was found, its class, what it may hold, its time left and the
/// gems it costs to open now. The slot or row that opened it fills it and feeds it the countdown.
class csPopup_ChestInfo : public csPopupBase {
public:
    eng::Ref<eng::Image> mBoxTopSprite;
    eng::Ref<eng::Image> mBoxBottomSprite;
    eng::Ref<eng::Image> mGemSprite;
    eng::Ref<eng::Label> mMapNameLabel;
    eng::Ref<eng::Label> mBoxClassName;
    eng::Ref<eng::Label> mGoldLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Label> mItemClasslabel;
    eng::Ref<eng::Label> mTimeLabel;
    /// The gems charged are read back from this label, so a countdown that ends while the dialog
    /// stands open makes the opening free.
    eng::Ref<eng::Label> mPriceGemLabel;
    /// Set by the storage row: the chest belongs to the extra storage.
    bool mAddBoxPopup = false;
    int mIndex = 0;
    std::string mKey;
    std::string mType;
    /// The countdown has ended, as the last time update said.
    bool mTimeSetting = false;

    csPopup_ChestInfo();

    /// Fills the popup for the chest at `index` of the list `type`.
    void ShowBoxInfo(const std::string& type, int index);
    /// The caller's countdown text and whether it has ended.
    void TimeSetting(const std::string& time, bool end);
    void ButtonActionGemOpen();
    void ButtonActionDrop();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void CloseObject() override;
    void ButtonActionEscape() override;

    /// The class's opening price while it counts down (the riddle chests by the day's free
    /// openings).
    static int CountingPrice(const std::string& chestClass);

    /// The template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);

private:
    void Ask(const std::string& question, const char* tag);
    void OpenChest(csPopupController* popups);
    void CloseOnly();
};
