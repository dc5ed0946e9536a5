#include "items/csPopup_Shop_Gem.h"

#include "core/base/csNumberText.h"
#include "items/csPopup_Shop.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csCashItemInfoManager.h"

const char* const csPopup_Shop_Gem::kProducts[8] = {
    "vozuvored_inapp_5500_bonus",  "vozuvored_inapp_20000_bonus", "vozuvored_inapp_70000_bonus",
    "vozuvored_inapp_95000_bonus", "vozuvored_inapp_5500",        "vozuvored_inapp_20000",
    "vozuvored_inapp_70000",       "vozuvored_inapp_95000"};

csPopup_Shop_Gem::csPopup_Shop_Gem() {
    bindText("ButtonAction", [this](const std::string& index) {
        if (auto at = csNumberText::ParseInt32(index)) ButtonAction(*at);
    });
}

void csPopup_Shop_Gem::RefreshState() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto* store = csZavikInAppManager::GetInstance();
    int shown = 0;
    for (std::size_t i = 0; i < mItemContainer.size() && i < 8; ++i) {
        auto* offer = mItemContainer[i].get();
        if (!offer) continue;
        if (i < 4 && wallet->GetItemCount(std::string("Next_InAppCount_") + kProducts[i]) > BigAmount(0))
            offer->setActive(false);
        if (auto* price = offer->find("Price_Base/Number_Text"))
            if (auto* label = price->getComponent<eng::Label>())
                label->text = store->GetInAppItemPrice(kProducts[i]);
        shown += offer->activeSelf();
    }
    if (auto* rect = mContentRect.get())
        rect->sizeDelta = {mSpacing * static_cast<float>(shown - 1) + mCellWidth * static_cast<float>(shown),
                           400};
}

void csPopup_Shop_Gem::ButtonAction(int index) {
    if (index < 0 || index >= 8) return;
    if (auto* shop = mShopController.get()) shop->Purchase(kProducts[index]);
}
