/*
 * Runs the shop window: shows one of four tab pages, picks the offer on the left and puts a busy
 * indicator over a store purchase. Pages call back into it for the yes/no dialog, toasts and
 * purchases. A purchase raises the indicator and hands the product on; the store's refresh event
 * later hides the indicator and redraws the current tab. The subscriptions to the store's events
 * last from CustomOnEnable to CustomOnDisable, so the two must stay a matched pair.
 */
#include "items/csPopup_Shop.h"

#include "core/logging/Debug.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/text/LO.h"
#include "items/csPopup_Shop_Box.h"
#include "items/csPopup_Shop_Gem.h"
#include "items/csPopup_Shop_Incentive.h"
#include "items/csPopup_Shop_Package.h"
#include "items/csPopup_Shop_Rotation.h"
#include "state/platform/csInAppItemController.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

constexpr float kPurchaseWaitSeconds = 20;

void Show(eng::SceneObject* object, bool on) {
    if (object) object->setActive(on);
}

} // namespace

csPopup_Shop_Ask::csPopup_Shop_Ask() {
    // The answer arrives as text: exactly "true" is a yes, and everything else counts as a no.
    bindText("ButtonActionResult",
             [this](const std::string& answer) { ButtonActionResult(answer == "true"); });
}

void csPopup_Shop_Ask::ShowPopup(const csEventListener::ActionListener_BOOL& listener,
                                 const std::string& message, const std::string& positive,
                                 const std::string& negative) {
    gameObject()->setActive(true);
    if (!negative.empty())
        if (auto* label = mNegativeText.get()) label->text = negative;
    if (!positive.empty())
        if (auto* label = mPositiveText.get()) label->text = positive;
    if (auto* label = mMessageText.get()) label->text = message;
    // There is one listener slot, so a second question asked before the first is answered replaces
    // the first listener, which then hears nothing.
    mListener = listener;
}

void csPopup_Shop_Ask::ButtonActionResult(bool answer) {
    // Hiding comes before the call: in the other order, a question put up by the listener itself
    // would be hidden at once.
    gameObject()->setActive(false);
    if (mListener) mListener(answer);
}

csPopup_Shop::csPopup_Shop() {
    bindText("ButtonActionTab", [this](const std::string& index) {
        // Just the one-character texts "0" to "3" pass, so "2" becomes 2 (the chest tab) while ""
        // and "12" are ignored. ButtonActionTab casts its index unchecked and relies on this.
        if (index.size() == 1 && index[0] >= '0' && index[0] <= '3') ButtonActionTab(index[0] - '0');
    });
    bind("ButtonActionShopEventPopup", [this] { ButtonActionShopEventPopup(); });
    bind("ButtonAction_PurchaseIncentive", [this] { ButtonAction_PurchaseIncentive(); });
}

void csPopup_Shop::ShowPopup(csPopupController* popups, const csShopArgs& args) {
    // Both fields are set before RefreshState reads them. A tab number outside 0 to 3, such as -1
    // or 7, opens the package tab.
    mEtcString = args.etcString;
    mCurrentTabType = static_cast<TabType>(args.tabType >= 0 && args.tabType <= 3 ? args.tabType : 0);
    csPopupBase::ShowPopup(popups);
    RefreshState();
}

void csPopup_Shop::ButtonActionTab(int index) {
    mCurrentTabType = static_cast<TabType>(index);
    RefreshState();
}

// Gives null when the tab has no slot, the slot's reference is empty or its object lacks the page
// component; RefreshState then skips the page and still draws the rest.
template <class Page> Page* csPopup_Shop::PageAt(TabType tab) const {
    const auto at = static_cast<std::size_t>(tab);
    if (at >= mTabObjectContainer.size()) return nullptr;
    auto* object = mTabObjectContainer[at].get();
    return object ? object->getComponent<Page>() : nullptr;
}

csPopup_Shop_Package* csPopup_Shop::PackagePage() const {
    return PageAt<csPopup_Shop_Package>(TabType_Package);
}

// Redraws the tabs, the left side and the current page. Both left offers start hidden and the
// switch brings one back: the rotation, except on the incentive tab, where the incentive package
// stands until the player owns it.
void csPopup_Shop::RefreshState() {
    auto* rotation = mPopupShop_LeftRot.get();
    if (rotation) rotation->gameObject()->setActive(false);
    Show(mLeftPageIncentive.get(), false);
    if (auto* label = mLeftPageIncentivePriceText.get())
        label->text = csZavikInAppManager::GetInstance()->GetInAppItemPrice("vozuvored_package_incentive");

    for (std::size_t i = 0; i < 4; ++i) {
        const bool current = static_cast<int>(i) == mCurrentTabType;
        if (i < mTabBtnContainer.size())
            if (auto* image = mTabBtnContainer[i].get())
                image->sprite = current ? "Ui_Button_List_Popup_able" : "Ui_Button_List_Popup_Unable";
        if (i < mTabObjectContainer.size()) Show(mTabObjectContainer[i].get(), current);
    }

    auto showRotation = [rotation] {
        if (rotation) rotation->ShowRotaion();
    };
    switch (mCurrentTabType) {
    case TabType_Package:
        showRotation();
        if (auto* page = PackagePage()) page->RefreshState();
        break;
    case TabType_Gem:
        showRotation();
        if (auto* page = PageAt<csPopup_Shop_Gem>(TabType_Gem)) page->RefreshState();
        break;
    case TabType_Box:
        showRotation();
        if (auto* page = PageAt<csPopup_Shop_Box>(TabType_Box)) page->RefreshState();
        break;
    case TabType_Incentive:
        if (auto* page = PageAt<csPopup_Shop_Incentive>(TabType_Incentive)) page->RefreshState();
        if (csPlayerSecure::GetInstance()->GetString("Player_Purchased_Incentive_Package") == "Y")
            showRotation();
        else
            Show(mLeftPageIncentive.get(), true);
        break;
    }

    // A one-time scroll hint from whoever opened the shop. It is cleared below, so later redraws
    // after a tab press or a purchase leave the player's scroll position alone.
    if (mEtcString == "Incentive_13") {
        if (auto* rect = mIncentive_ContentRect.get()) rect->anchoredPosition = {-2846, 0};
    } else if (mEtcString == "AutoBox") {
        if (auto* rect = mPackage_ContentRect.get()) rect->anchoredPosition = {-1019, 0};
    }
    mEtcString = "";
}

void csPopup_Shop::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_Shop::ButtonActionShopEventPopup() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Event_1120();
}

void csPopup_Shop::ButtonAction_PurchaseIncentive() {
    Purchase("vozuvored_package_incentive");
}

void csPopup_Shop::StartPurchaseProcess() {
    if (auto* indicator = mIndicator.get()) indicator->ShowPopup("Please Wait!", kPurchaseWaitSeconds);
}

// The product id is not looked at: a refresh for whichever product ends the wait and redraws the
// shop.
void csPopup_Shop::RefreshOnPurchase(const std::string&) {
    if (auto* indicator = mIndicator.get()) indicator->gameObject()->setActive(false);
    RefreshState();
}

void csPopup_Shop::CustomOnEnable() {
    csPopupBase::CustomOnEnable();
    auto* store = csZavikInAppManager::GetInstance();
    // The store can outlive this popup, so the callbacks hold a checked reference and do nothing
    // once the popup is gone.
    eng::Ref<csPopup_Shop> self(this, liveness());
    mRefreshToken = store->OnRefreshOnPurchase.add([self](const std::string& id) {
        if (self) self->RefreshOnPurchase(id);
    });
    mStartToken = store->OnStartPurchaseProcess.add([self] {
        if (self) self->StartPurchaseProcess();
    });
}

// Without these removals each further enable would add another pair of callbacks, and one purchase
// would redraw the shop several times.
void csPopup_Shop::CustomOnDisable() {
    csPopupBase::CustomOnDisable();
    auto* store = csZavikInAppManager::GetInstance();
    store->OnRefreshOnPurchase.remove(mRefreshToken);
    store->OnStartPurchaseProcess.remove(mStartToken);
    mRefreshToken = 0;
    mStartToken = 0;
}

// The listener runs for a no as well, with false, so a caller has to test the value before acting.
void csPopup_Shop::Ask(const std::string& message, const csEventListener::ActionListener_BOOL& yes) {
    if (auto* ask = mSubPopupAsk.get())
        ask->ShowPopup(yes, message, LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_Shop::Purchase(const std::string& productId) {
    // The indicator goes up before the store is called. If the refresh event came during
    // BuyProduct, the reverse order would raise the indicator after its end signal and leave it up
    // until the time limit.
    StartPurchaseProcess();
    csZavikInAppManager::GetInstance()->BuyProduct(productId);
}

// Looks the component up before raising the indicator, so a refusal leaves no waiting screen
// behind.
void csPopup_Shop::PurchaseByTag(const std::string& productId) {
    auto* object = engine().find("InAppItemController");
    auto* grants = object ? object->getComponent<csInAppItemController>() : nullptr;
    if (!grants) {
        // Without the scene's tag grants the package cannot give the picked hero: nothing is sold.
        Debug::LogError("No InAppItemController for " + productId);
        return;
    }
    StartPurchaseProcess();
    grants->BuyAndGrant(productId);
}

void csPopup_Shop::Toast(const std::string& text) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(text, 2);
}
