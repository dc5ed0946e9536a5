#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

namespace eng {
class Animator;
}
class csAnimationReceiver;
class csPopup_ItemInfo;
class csPopup_ItemInfo_Success;

/// The enchant panel inside the item detail: shows the item's option and, for 10 rainbow gems,
/// rolls a new one that replaces it. A range item takes one option only: once the panel was filled
/// for one that has an option, rolls are closed. The charge and the option are stored before the
/// effect plays, so closing the screen during it keeps the result.
class csPopup_ItemInfo_Enchance : public csEventReceiver {
public:
    eng::Ref<csPopup_ItemInfo> mPopupController;
    /// The effect's animation relay: "EnchanceEnd", then once "SettingValue".
    eng::Ref<csAnimationReceiver> mEnchanceReceiver;
    eng::Ref<eng::SceneObject> mInfoBase;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Label> mStatusLabel;
    eng::Ref<eng::SceneObject> mEnchanceObj;
    eng::Ref<csPopup_ItemInfo_Success> mSuccessView;
    eng::Ref<eng::Image> mUpgradeButton;
    eng::Ref<eng::Animator> mEffectAnimator;
    /// A new roll is allowed.
    bool mUpgradeState = true;
    /// "Item" or "HouseItem".
    std::string mType;
    std::string mPid;
    std::string mEnchanceType;
    float mEnchanceValue = 0;

    csPopup_ItemInfo_Enchance();

    /// Fills the panel for the item, uploading the player data first.
    void ShowItemStatus(const std::string& kind, const std::string& pid);
    void ButtonActionEnchance();
    void ButtonActionShowInfo();
    /// Hides the explanation page when it is shown, else the panel.
    void ButtonActionClose();
    /// "EnchanceEnd" and "SettingValue" from the effect; "ItemEnchanceYes" is taken and ignored.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// Builds the panel (hidden) under the detail screen's root.
    static csPopup_ItemInfo_Enchance* Build(eng::Engine& engine, eng::SceneObject* parent,
                                            csPopup_ItemInfo* screen);

private:
    csRecord* Item() const;
    void Fill();
    void Toast(const std::string& key) const;
    /// Whether a roll may go on now: online, open, and 10 rainbow gems held (asked again at "yes").
    bool MayRoll(bool sound);
    void Enchant();
};
