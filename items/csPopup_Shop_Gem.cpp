/*
 * Draws the gem offers from the product table and starts the purchase of the one pressed. A slot's
 * index links its scene object, its product id and its button, so their order must agree.
 */
#include "items/csPopup_Shop_Gem.h"

#include "core/base/csNumberText.h"
#include "items/csPopup_Shop.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csProductTable.h"

std::vector<std::string> csPopup_Shop_Gem::Products() {
    return csProductTable::OnPage("Gem", kOffers);
}

csPopup_Shop_Gem::csPopup_Shop_Gem() {
    bindText("ButtonAction", [this](const std::string& index) {
        if (auto at = csNumberText::ParseInt32(index)) ButtonAction(*at);
    });
}

void csPopup_Shop_Gem::RefreshState() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto* store = csZavikInAppManager::GetInstance();
    const auto products = Products();
    int shown = 0;
    for (std::size_t i = 0; i < mItemContainer.size() && i < kOffers; ++i) {
        auto* offer = mItemContainer[i].get();
        if (!offer) continue;
        // Slots 0 to 3 hide once their purchase count is above 0; slots 4 to 7 hide only when they
        // have no product.
        if (products[i].empty() ||
            (i < 4 && wallet->GetItemCount("Next_InAppCount_" + products[i]) > BigAmount(0)))
            offer->setActive(false);
        if (auto* price = offer->find("Price_Base/Number_Text"))
            if (auto* label = price->getComponent<eng::Label>())
                label->text = store->GetInAppItemPrice(products[i]);
        shown += offer->activeSelf();
    }
    // The content is as wide as the visible offers and the gaps between them: 6 offers give 20 * 5
    // + 300 * 6 = 1900.
    if (auto* rect = mContentRect.get())
        rect->sizeDelta = {mSpacing * static_cast<float>(shown - 1) + mCellWidth * static_cast<float>(shown),
                           400};
}

void csPopup_Shop_Gem::ButtonAction(int index) {
    const auto products = Products();
    if (index < 0 || index >= static_cast<int>(kOffers) || products[index].empty()) return;
    if (auto* shop = mShopController.get()) shop->Purchase(products[index]);
}
