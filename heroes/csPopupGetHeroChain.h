#pragma once
#include <string>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopupGetHeroChain;

/// One card of the card reveal: face down until tapped, then the hero's grade animation.
class csPopupGetHeroChain_Item : public eng::Component {
public:
    eng::Ref<csPopupGetHeroChain> mPopupController;
    eng::Ref<eng::Animator> mAnimator;
    eng::Ref<eng::Image> mHeroImage, mHeroGradeBadgeImage, mSynergyIconImage;
    eng::Ref<eng::Label> mGradeText, mNameText;
    std::string mHeroKey;
    bool mCardState = false;

    csPopupGetHeroChain_Item();

    /// Lays the hero face down; an empty key hides the card.
    void SetHeroKey(const std::string& heroKey);
    /// Turns the card once.
    void ButtonActionSelect();
};

/// The card reveal ("Popup_Gethero_Chain") of a random recruit or a mileage exchange: the heroes,
/// already mailed by the caller, lie face down as cards turned one by one or all at once; its
/// continue button repeats the same recruit, price check included.
class csPopupGetHeroChain : public csPopupBase, public csOpenedWith<csHeroChainArgs> {
public:
    using ContinueMethodDelegate = csEventListener::ActionListener;
    static constexpr const char* kTemplateName = "Popup_Gethero_Chain";

    std::vector<eng::Ref<csPopupGetHeroChain_Item>> mItemList;
    eng::Ref<eng::SceneObject> mBottomHeroListBase, mOkButtonBase, mSkipButton, mContinueButtonBase;
    eng::Ref<eng::Image> mPriceTypeImage_Continue;
    eng::Ref<eng::Label> mPriceText_Continue;
    ContinueMethodDelegate mDelegate;
    int mUnknownCardCount = 0;
    /// "Gem", "Ticket" or empty (no continue).
    std::string mPriceType;
    int mPrice = 0;

    csPopupGetHeroChain();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csHeroChainArgs& args) override;

    void ButtonActionSkip();
    void ButtonActionContinue();
    /// Counts one card as turned without a card.
    void SubUnknownCardCount();
    /// Closes only once every card is turned.
    void CloseObject() override;
    void ButtonActionEscape() override;
};
