#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Animator;
}

/// The break screen "Popup_ItemCrash": destroys an owned item for gold and, by the grade's chance,
/// a few rainbow gems. Everything is removed, paid and stored at the confirmation, before the
/// animation, so an interrupted animation loses nothing; while it runs the screen cannot close.
/// A locked item is not broken, however the screen was reached.
class csPopup_ItemCrash : public csPopupBase, public csOpenedWith<csItemCrashArgs> {
public:
    /// The item bar to redraw afterwards, or none.
    csScreenObject mItemController;
    std::string mPid;
    std::string mClass;
    bool mIsHouseInventory = false;
    /// Empty before the break, "Ing" while the animation runs, "End" after it.
    std::string mBreakState;
    /// Rainbow gems were won.
    bool mTowState = false;
    int mGetGold = 0;
    int mGetRainbow = 0;
    /// Set by a layout opened from a chest screen; nothing sets it here.
    bool mIsChestPopup = false;

    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Label> mClassLabel;
    eng::Ref<eng::Image> mClassBgSprite;
    eng::Ref<eng::Label> mNameLabel;
    eng::Ref<eng::Label> mCurrentLevelLabel;
    eng::Ref<eng::Label> mRainbowCountLabel;
    eng::Ref<eng::Label> mRainbowPerlabel;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::SceneObject> mResultOneObj;
    eng::Ref<eng::Label> mOneGoldLabel;
    eng::Ref<eng::SceneObject> mResultTowObj;
    eng::Ref<eng::Label> mTowRainbowLabel;
    eng::Ref<eng::Label> mButtonActionLabel;
    eng::Ref<eng::Animator> mAnimator;

    csPopup_ItemCrash();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csItemCrashArgs& args) override;
    void ShowItemBreak(const std::string& pid, bool houseInventory);
    void ButtonActionBreak();
    /// "ItemBreakYes": the break, sent by the confirmation.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    /// The animation's reveal point and its end.
    void BreakIng();
    void BreakEnd();
    void ButtonActionEscape() override;
    void CloseObject() override;

    static void RegisterTemplate(eng::Engine& engine);

private:
    void Break();
    void Refresh();
};
