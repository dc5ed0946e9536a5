/*
 * Declares the popups for events, store offers and notices, each built on csPopupBase. A
 * controller opens one through its ShowPopup, and where a class overrides the back key, that key
 * runs the same close step as the popup's own closing. Widgets and scene objects are held as
 * eng::Ref members. Two of the classes also keep private state between calls: a listener token in
 * the package popup and an answered flag in the sharing prompt.
 */
#pragma once
#include <string>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/events/csMulticast.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The event hero offer: one hero, or all hidden heroes, sold for a period.
class csPopup_EventHero : public csPopupBase {
public:
    eng::Ref<eng::SceneObject> mNormalObj;
    eng::Ref<eng::SceneObject> mHiddenObj;
    eng::Ref<eng::Image> mHeroSprite;
    eng::Ref<eng::Label> mHeroName;
    eng::Ref<eng::Image> mPriceTypeImage;
    eng::Ref<eng::Label> mHonorPriceLabel;
    eng::Ref<eng::Label> mDayLabel;
    eng::Ref<eng::Label> mHiddenDayLabel;

    csPopup_EventHero();
    void ShowPopup(csPopupController* popupController) override;
    void CustomOnEnable() override;
    void RefreshUI();
    void ButtonActionBookInfo();
    void ButtonActionEscape() override { CloseObject(); }
    void ButtonActionNotShowToday() {}
    void RefreshState_TodayShow() {}
};

/// Two hero packages of the store, each sold once.
class csPopup_Event_1120 : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Event_1120";
    eng::Ref<eng::Label> mPriceText1;
    eng::Ref<eng::SceneObject> mCoverObject1;
    eng::Ref<eng::Label> mPriceText2;
    eng::Ref<eng::SceneObject> mCoverObject2;

    csPopup_Event_1120();
    void ShowPopup(csPopupController* popupController) override;
    void RefreshState();
    void ButtonActionBuyItem(const std::string& productId);
    void ButtonAction_MoveHeroBook(const std::string& productId);
    void RefreshOnPurchase(const std::string& productId);
    void ButtonActionEscape() override { CloseObject(); }
    void CustomOnEnable() override;
    void CustomOnDisable() override;

private:
    // Belongs to a multicast that passes one string, the same parameter RefreshOnPurchase takes.
    // It must outlive a single call, because a listener can only be taken off again with the token
    // it was given.
    csMulticast<const std::string&>::Token mPurchaseToken = 0;
};

/// The riddle chest notice: today's free openings.
class csPopup_Event_BOX : public csPopupBase {
public:
    eng::Ref<eng::Label> mCountLabel;

    void ShowPopup(csPopupController* popupController) override;
    // The back key reaches this override too, since ButtonActionEscape calls CloseObject through
    // the virtual table.
    void CloseObject() override;
    void ButtonActionEscape() override { CloseObject(); }
};

/// The pixie notice of the winter events; it shows only its template.
class csPopup_Event_Pixie : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Event_Pixie";
    csPopup_Event_Pixie();
    void ButtonaActionClose() { CloseObject(); }
    void ButtonActionEscape() override { CloseObject(); }
};

/// The prompt to share the game; the opener shares.
class csPopup_Event_Sharing : public csPopupBase, public csOpenedWith<csEventSharingArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Event_Sharing";
    eng::Ref<eng::SceneObject> mFacebookBtnObject;
    eng::Ref<eng::SceneObject> mTwitterBtnObject;
    csMulticast<bool> mListener;

    csPopup_Event_Sharing();
    using csPopupBase::ShowPopup;
    // This overload would hide the one-argument ShowPopup of the base, so the using line above
    // keeps both callable.
    void ShowPopup(csPopupController* popups, const csEventSharingArgs& args) override;
    void ButtonAction_Share();
    void ButtonActionClose();

private:
    void Answer(bool shared);
    // Starts false for each new popup object, so an answer is remembered per object and not across
    // openings of different ones.
    bool mAnswered = false;
};

/// The Valentine card: progress out of 135 and up to five checks.
class csPopup_Event_VALENTINE : public csPopupBase {
public:
    // Both lists start empty and are filled from outside the constructor's parameters, so an index
    // must be checked against the size first.
    std::vector<eng::Ref<eng::Image>> mCheckSprite;
    std::vector<eng::Ref<eng::SceneObject>> mClearObj;
    eng::Ref<eng::Label> mCountLabel;

    csPopup_Event_VALENTINE();
    void ShowPopup(csPopupController* popupController) override;
    void RefreshPopup();
    void ButtonActionBuyItem();
    // The using line below keeps the other Listener overloads of csEventReceiver visible, which
    // this declaration would otherwise hide.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void ButtonActionClose();
    void ButtonActionEscape() override { ButtonActionClose(); }
};
