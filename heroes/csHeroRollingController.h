#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The roll reveal ("Popup_RandomHero") of a package that gives one random hero: a roll of names
/// and portraits from the hero range that always ends on the hero given.
class csHeroRollingController : public csPopupBase, public csOpenedWith<csRandomHeroArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_RandomHero";

    eng::Ref<eng::Animator> mAnimator;
    /// The rolling view and the result view.
    eng::Ref<eng::SceneObject> mBaseHeroObj, mGetHeroObj;
    eng::Ref<eng::Label> mGetHeroClassLabel, mGetHeroNameLabel;
    eng::Ref<eng::Image> mGetHeroSprite;
    std::string mKey;
    /// Two images and a name a roll slot.
    std::vector<eng::Ref<eng::Image>> mClassImageList, mClassSubImageList;
    std::vector<eng::Ref<eng::Label>> mClassNameList;
    bool mIsSendMail = false;

    csHeroRollingController();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csRandomHeroArgs& args) override;
    /// Fills the roll slots with distinct heroes of the range until it is used up.
    void ShowRandomHeroRolling(const csStringMaps& heroRange);
    void ButtonActionRolling();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void ButtonActionClose();
    void ButtonActionEscape() override;
};
