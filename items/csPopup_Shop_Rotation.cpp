/*
 * Shows the shop's rotating daily offer and sells it. ShowRotaion moves the rotation on when the
 * day's refresh flag is not yet set, then shows the one offer that matches the index, with its
 * price and cover. A purchase goes through csPopup_Shop, and the store's purchase event, listened
 * to only while the page is enabled, draws the page again.
 */
#include "items/csPopup_Shop_Rotation.h"

#include "core/base/csNumberText.h"
#include "core/text/LO.h"
#include "core/text/csStringNumberConverter.h"
#include "core/text/csStringUtill.h"
#include "items/csPopup_Shop.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/platform/csInAppSceneFallback.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

// Offer 3 has a product of its own; every other index shares the second one.
const char* ProductOf(int index) {
    return index == 3 ? "vozuvored_rotation_30000" : "vozuvored_rotation_9000";
}

} // namespace

csPopup_Shop_Rotation::csPopup_Shop_Rotation() {
    bind("ButtonAction_BuyPackage", [this] { ButtonAction_BuyPackage(); });
    // The button hands its index over as text; a text that is no number is ignored.
    bindText("ButtonAction_ItemInfo", [this](const std::string& index) {
        if (auto at = csNumberText::ParseInt32(index)) ButtonAction_ItemInfo(*at);
    });
}

int csPopup_Shop_Rotation::Get_Rotation_Index() {
    // One rule with the grant's: the fallback of the package grants holds it.
    return csInAppSceneFallback().GetRotationIndex();
}

void csPopup_Shop_Rotation::ShowRotaion() {
    auto* secure = csPlayerSecure::GetInstance();
    const bool bought = secure->GetString("Shop_Rotate_Today_Purchase") == "Y";
    // The flag makes the index advance once, however often the page is shown or redrawn, until the
    // flag is cleared. This comes before Get_Rotation_Index so that the offer is picked after the
    // step.
    if (secure->GetString("Shop_Rotate_Today_Refresh") != "Y") {
        csCashItemInfoManager::GetInstance()->AddItemCount("Shop_Rotate_Index", BigAmount(1));
        secure->SetString("Shop_Rotate_Today_Refresh", "Y");
    }
    if (auto* cover = mPurchasedCoverObj.get()) cover->setActive(bought);
    gameObject()->setActive(true);
    const int index = Get_Rotation_Index();
    for (std::size_t i = 0; i < mRotationList.size(); ++i)
        if (auto* offer = mRotationList[i].get()) offer->setActive(static_cast<int>(i) == index);
    if (auto* price = mPriceText.get())
        price->text = csZavikInAppManager::GetInstance()->GetInAppItemPrice(ProductOf(index));
    // Only offer 0 shows a computed amount, so the others are done here.
    if (index != 0 || mRotationList.empty() || !mRotationList[0].get()) return;
    if (auto* text = mRotationList[0]->find("Product_Text_2"))
        if (auto* label = text->getComponent<eng::Label>()) {
            // A twentieth of the year pay plus a fixed million: 40,000,000 gives 2,000,000 +
            // 1,000,000 = 3,000,000.
            BigAmount gold = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel");
            gold /= BigAmount(20);
            gold += BigAmount(1000000);
            std::string format = LO::String("Text_1_2120");
            if (auto at = format.find("{0}"); at != std::string::npos)
                format.replace(at, 3, csStringNumberConverter::CreateDigitString(gold, false));
            label->text = format;
        }
}

void csPopup_Shop_Rotation::ButtonAction_BuyPackage() {
    // Bought offers are refused here as well as covered, so a press that gets through starts no
    // second purchase.
    if (csPlayerSecure::GetInstance()->GetString("Shop_Rotate_Today_Purchase") == "Y") return;
    if (auto* shop = mPopupController.get()) shop->Purchase(ProductOf(Get_Rotation_Index()));
}

void csPopup_Shop_Rotation::ButtonAction_ItemInfo(int index) {
    static const char* items[] = {"Item_Type_03", "Item_Type_12", "Item_Type_18",
                                  "Item_Type_98", "Item_Type_99", "Item_Type_102"};
    // The limit 5 is the last index of `items`; adding an item means raising it too.
    if (index < 0 || index > 5) return;
    auto* shop = mPopupController.get();
    if (auto* popups = shop ? shop->GetPopupController() : nullptr)
        popups->ShowPopup_ItemInfoBook(items[index]);
}

// The product id is not looked at: any purchase redraws the page, which puts the cover on once the
// bought flag is "Y".
void csPopup_Shop_Rotation::RefreshOnPurchase(const std::string&) {
    ShowRotaion();
}

// The callback holds a Ref and tests it, so an event arriving after the page is gone does nothing.
// The token is kept for onDisable, which removes the listener; without that, each new showing
// would add one more redraw per purchase.
void csPopup_Shop_Rotation::onEnable() {
    eng::Ref<csPopup_Shop_Rotation> self(this, liveness());
    mRefreshToken =
        csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.add([self](const std::string& id) {
            if (self) self->RefreshOnPurchase(id);
        });
}

void csPopup_Shop_Rotation::onDisable() {
    csZavikInAppManager::GetInstance()->OnRefreshOnPurchase.remove(mRefreshToken);
    mRefreshToken = 0;
}

// Rewrites the time left today on each update, so the countdown runs without a redraw of the page.
void csPopup_Shop_Rotation::update() {
    if (auto* label = mTimeText.get())
        label->text = csStringUtill::GetChangeToTimeStringWithHour(
            static_cast<int>(csZavikTimeSyncManager::GetInstance()->GetTodayRestTime().ToInt64()));
}
