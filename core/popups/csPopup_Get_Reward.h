#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "engine/SceneObject.h"

/// The single-reward announcement ("Popup_Get_Reward"): one display group per reward type.
class csPopup_Get_Reward : public csPopupBase {
public:
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Ref<eng::Label> mHeroClassLabel;
    eng::Ref<eng::Image> mHeroSprite;
    eng::Ref<eng::SceneObject> mItemObj;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Image> mItemTypeSprite;
    eng::Ref<eng::Label> mItemValueLabel;
    eng::Ref<eng::SceneObject> mChestObj;
    eng::Ref<eng::Image> mTopSprite;
    eng::Ref<eng::Image> mBottomSprite;
    eng::Ref<eng::Label> mGetItemNameLabel;

    csPopup_Get_Reward();

    using csPopupBase::ShowPopup;
    /// Type "Item", "Hero" or "Chest" shows that group; any other type none. The name label always
    /// reads "Text_1_131" with "[VALUE]" replaced by the name.
    void ShowPopup(csPopupController* popupController, const std::string& type, const std::string& name,
                   const std::string& itemSprite, const std::string& className, const std::string& value);
    void ButtonActionClose() { CloseObject(); }
    void ButtonActionEscape() override { CloseObject(); }
};
