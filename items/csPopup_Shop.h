#pragma once
#include <string>
#include <vector>

#include "core/events/csEventListener.h"
#include "core/events/csMulticast.h"
#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Indicator;
class csPopup_Shop_Package;
class csPopup_Shop_Gem;
class csPopup_Shop_Box;
class csPopup_Shop_Incentive;
class csPopup_Shop_Rotation;

/// The shop's own yes/no dialog: a part of the shop's object, not a popup on the stack.
class csPopup_Shop_Ask : public eng::Component {
public:
    eng::Ref<eng::Label> mMessageText;
    eng::Ref<eng::Label> mPositiveText;
    eng::Ref<eng::Label> mNegativeText;
    csEventListener::ActionListener_BOOL mListener;

    csPopup_Shop_Ask();
    /// Shows the question; an empty caption keeps what its label showed.
    void ShowPopup(const csEventListener::ActionListener_BOOL& listener, const std::string& message,
                   const std::string& positive, const std::string& negative);
    /// Hides the dialog, then tells the stored listener the answer; the listener stays stored.
    void ButtonActionResult(bool answer);
};

/// The shop "Popup_Shop": four tab pages (packages, gems, chests, the pay ladder), the rotating
/// offer or the incentive package on the left, the shop's yes/no dialog and the busy indicator of
/// a store purchase. A page starts a purchase and does nothing more: the grant's refresh event
/// redraws the whole shop.
class csPopup_Shop : public csPopupBase, public csOpenedWith<csShopArgs> {
public:
    enum TabType { TabType_Package = 0, TabType_Gem = 1, TabType_Box = 2, TabType_Incentive = 3 };

    TabType mCurrentTabType = TabType_Package;
    std::vector<eng::Ref<eng::Image>> mTabBtnContainer;
    std::vector<eng::Ref<eng::SceneObject>> mTabObjectContainer;
    eng::Ref<eng::UiRect> mIncentive_ContentRect;
    eng::Ref<eng::UiRect> mPackage_ContentRect;
    eng::Ref<csPopup_Shop_Ask> mSubPopupAsk;
    eng::Ref<csPopup_Indicator> mIndicator;
    eng::Ref<csPopup_Shop_Rotation> mPopupShop_LeftRot;
    eng::Ref<eng::SceneObject> mLeftPageIncentive;
    eng::Ref<eng::Label> mLeftPageIncentivePriceText;
    std::string mEtcString;

    csPopup_Shop();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csShopArgs& args) override;
    void ButtonActionTab(int index);
    void RefreshState();
    void ButtonActionEscape() override;
    void ButtonActionShopEventPopup();
    void ButtonAction_PurchaseIncentive();
    /// Shows the indicator for at most 20 s: a refused purchase sends nothing back.
    void StartPurchaseProcess();
    void RefreshOnPurchase(const std::string& productId);
    void CustomOnEnable() override;
    void CustomOnDisable() override;

    /// The shop's confirmation through its own dialog, with the usual captions.
    void Ask(const std::string& message, const csEventListener::ActionListener_BOOL& yes);
    /// `StartPurchaseProcess`, then the store purchase of the product, granted by
    /// `csZavikInAppManager::DisPatchPurchase`.
    void Purchase(const std::string& productId);
    /// The same for a one-hero random package, granted by its tag (`csInAppItemController`), which
    /// gives the hero the page picked.
    void PurchaseByTag(const std::string& productId);
    void Toast(const std::string& text);

private:
    csPopup_Shop_Package* PackagePage() const;
    template <class Page> Page* PageAt(TabType tab) const;

    csMulticast<const std::string&>::Token mRefreshToken = 0;
    csMulticast<>::Token mStartToken = 0;
};
