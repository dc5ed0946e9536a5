#include "items/csPopup_Shop_Box.h"

#include <cstdlib>

#include "core/assets/csBGMManager.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csPopup_Shop.h"
#include "items/csShopRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

/// A stored "Time_" value; empty reads 0, a negative one is stored back as "Time_0".
long long StoredTime(const std::string& key) {
    std::string text = Secure().GetString(key);
    if (text.rfind("Time_", 0) == 0) text = text.substr(5);
    const long long value = csNumberText::ParseInt64(text).value_or(0);
    if (value < 0) {
        Secure().SetString(key, "Time_0");
        return 0;
    }
    return value;
}

long long Now() {
    return csTimerCheckedUtill::GetInstance()->GetTime();
}

int DragonBoxesLeft() {
    const std::string stored = Secure().GetString("DragonBoxBuyCount");
    if (stored.empty()) return 5;
    return static_cast<int>(
        csCashItemInfoManager::GetInstance()->GetItemCount("DragonBoxBuyCount").ToInt64());
}

void UploadAll() {
    csDataReadWriteManager::GetInstance()->SaveDataAll_Server();
}

} // namespace

csPopup_Shop_Box::csPopup_Shop_Box() {
    bind("TimeCount", [this] { TimeCount(); });
    bind("ButtonActionFreeBoxGet", [this] { ButtonActionFreeBoxGet(); });
    bind("ButtonActionShopBoxGet", [this] { ButtonActionShopBoxGet(); });
    bind("ButtonActionDragonBoxBuy", [this] { ButtonActionDragonBoxBuy(); });
    bind("ButtonActionTestReset", [this] { ButtonActionTestReset(); });
}

void csPopup_Shop_Box::Refresh() {
    if (auto* label = mFreeBoxCount.get())
        label->text =
            std::to_string(csCashItemInfoManager::GetInstance()->GetItemCount("ShopFreeBox").ToInt64());
    if (Secure().GetString("ShopFreeBoxOpenState") == "End")
        ShowEnd();
    else
        FreeBoxTimeSetting();
}

void csPopup_Shop_Box::FreeBoxTimeSetting() {
    if (Secure().GetString("ShopFreeBoxOpenState") == "End")
        ShowEnd();
    else
        FreeBoxTimeStart();
}

void csPopup_Shop_Box::ShowEnd() {
    if (auto* label = mFreeBoxTime.get()) label->text = "00:00:00";
    if (auto* bar = mFreeBoxTimeProgress.get()) bar->setFillAmount(1);
    if (auto* button = mFreeOpenButton.get()) button->sprite = "Ui_Button_Popup_02";
}

void csPopup_Shop_Box::FreeBoxTimeStart() {
    const long long start = StoredTime("ShopFreeBoxStartTime");
    long long passed = StoredTime("ShopFreeBoxIngTime");
    const long long now = Now();
    if (start != 0) {
        if (now != 0) {
            passed = std::llabs(now - start);
            Secure().SetString("ShopFreeBoxIngTime", "Time_" + std::to_string(passed));
            if (passed >= mMaxTime) {
                ShowEnd();
                Secure().SetString("ShopFreeBoxOpenState", "End");
                return;
            }
        }
    } else if (now != 0) {
        Secure().SetString("ShopFreeBoxStartTime", "Time_" + std::to_string(now - passed));
    }
    TimeLabel();
    cancelInvoke("TimeCount");
    invoke("TimeCount", 1);
}

void csPopup_Shop_Box::TimeCount() {
    const long long passed = StoredTime("ShopFreeBoxIngTime") + 1;
    if (passed < mMaxTime) {
        Secure().SetString("ShopFreeBoxIngTime", "Time_" + std::to_string(passed));
        TimeLabel();
        invoke("TimeCount", 1);
        return;
    }
    ShowEnd();
    Secure().SetString("ShopFreeBoxOpenState", "End");
}

void csPopup_Shop_Box::TimeLabel() {
    const long long remaining = mMaxTime - StoredTime("ShopFreeBoxIngTime");
    if (auto* label = mFreeBoxTime.get()) label->text = csShopRules::FreeBoxLabel(remaining);
    if (auto* bar = mFreeBoxTimeProgress.get())
        bar->setFillAmount(mMaxTime > 0 ? static_cast<float>(remaining) / static_cast<float>(mMaxTime) : 1);
}

bool csPopup_Shop_Box::CheckNetwork() {
    return engine().device().internetReachability != eng::Reachability::NotReachable;
}

void csPopup_Shop_Box::Open(const std::string& key, int index) {
    auto* shop = mShopController.get();
    if (auto* popups = shop ? shop->GetPopupController() : nullptr)
        popups->ShowPopup_ChestOpen(key, index, "Box");
}

void csPopup_Shop_Box::ButtonActionFreeBoxGet() {
    auto* shop = mShopController.get();
    if (!shop) return;
    if (!csShopRules::BarRoom()) return shop->Toast(LO::UILabelString("Text_1_122"));
    if (Secure().GetString("ShopFreeBoxOpenState") != "End")
        return shop->Toast(LO::UILabelString("Text_1_148"));
    if (!CheckNetwork()) return shop->Toast(LO::UILabelString("Text_1_312"));
    Secure().SetString("ShopFreeBoxOpenState", "Ready");
    if (auto* button = mFreeOpenButton.get()) button->sprite = "Ui_Button_Popup_01";
    Secure().SetString("ShopFreeBoxIngTime", "Time_0");
    Secure().SetString("ShopFreeBoxStartTime", "");
    Open("Box_0_4", -1);
    FreeBoxTimeStart();
    UploadAll();
}

void csPopup_Shop_Box::ButtonActionShopBoxGet() {
    auto* shop = mShopController.get();
    if (!shop) return;
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount("ShopFreeBox").ToInt64() <= 0)
        return shop->Toast(LO::UILabelString("Text_1_149"));
    if (!csShopRules::BarRoom()) return shop->Toast(LO::UILabelString("Text_1_122"));
    if (!CheckNetwork()) return shop->Toast(LO::UILabelString("Text_1_312"));
    wallet->SubItemCount("ShopFreeBox", "1");
    Open("Box_0_4", -1);
    if (auto* label = mFreeBoxCount.get())
        label->text = std::to_string(wallet->GetItemCount("ShopFreeBox").ToInt64());
    UploadAll();
}

void csPopup_Shop_Box::ButtonActionDragonBoxBuy() {
    auto* shop = mShopController.get();
    if (!shop || !csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    csBGMManager::PlayEffect("Sound_0_10_item_buy");
    const auto gems =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM);
    if (gems < BigAmount(kDragonBoxGems)) return shop->Toast(LO::UILabelString("Text_1_127"));
    if (DragonBoxesLeft() <= 0) return shop->Toast(LO::UILabelString("Text_1_667"));
    if (!csShopRules::BarRoom()) return shop->Toast(LO::UILabelString("Text_1_122"));
    if (!CheckNetwork()) return shop->Toast(LO::UILabelString("Text_1_312"));
    eng::Ref<csPopup_Shop_Box> self(this, liveness());
    shop->Ask(LO::UILabelString("Text_1_360"), [self](bool yes) {
        if (yes && self) self->Listener("GemBoxOpenYes");
    });
}

void csPopup_Shop_Box::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag != "GemBoxOpenYes" || !csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto* shop = mShopController.get();
    // Looked at again on yes: the day's count, the gems and the bar may have changed meanwhile.
    const int left = DragonBoxesLeft();
    const char* refusal = nullptr;
    if (left <= 0)
        refusal = "Text_1_667";
    else if (wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM) < BigAmount(kDragonBoxGems))
        refusal = "Text_1_127";
    else if (!csShopRules::BarRoom())
        refusal = "Text_1_122";
    if (refusal) {
        if (shop) shop->Toast(LO::UILabelString(refusal));
        return;
    }
    Secure().SetString("DragonBoxBuyCount", "Count_" + std::to_string(left - 1));
    csReward{"Gem", "", std::to_string(kDragonBoxGems), ""}.Pay();
    Open("Box_10_5", -8);
    UploadAll();
    Refresh();
}

void csPopup_Shop_Box::ButtonActionTestReset() {
    Secure().SetString("DragonBoxBuyCount", "Count_5");
    Refresh();
}
