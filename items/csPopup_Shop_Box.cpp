/*
 * Runs the free chest's countdown and hands out the chests of the shop's chest page. The countdown
 * lives in stored values: a start time, the seconds passed and an open state. FreeBoxTimeStart
 * works out the passed seconds from the clock, and TimeCount adds one per tick in between.
 * Reaching mMaxTime sets the state to "End", which lets the free chest be claimed. A claim creates
 * a csSavePoint, changes the stored values, opens the chest and uploads. The gem chest first asks
 * through the shop's dialog, and a yes comes back to Listener as a tag.
 */
#include "items/csPopup_Shop_Box.h"

#include <cstdlib>

#include "core/assets/csBGMManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csPopup_Shop.h"
#include "items/csShopRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csReward.h"

namespace {

csPlayerSecure& Secure() {
    return *csPlayerSecure::GetInstance();
}

csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}

constexpr auto kTime = csCashItemInfoManager::Form::Time;

/// A stored time in seconds; empty reads 0, a negative one is stored back as 0.
long long StoredTime(const std::string& key) {
    const BigAmount value = Wallet().GetItemCount(key);
    if (value.Sign() < 0) {
        Wallet().SetItemCount(key, BigAmount(0), kTime);
        return 0;
    }
    return value.ToInt64();
}

void StoreTime(const std::string& key, long long seconds) {
    Wallet().SetItemCount(key, BigAmount(seconds), kTime);
}

long long Now() {
    return csTimerCheckedUtill::GetInstance()->GetTime();
}

// The stored number is what is left, not what was bought: with no entry it is 5, and after one
// purchase 4.
int DragonBoxesLeft() {
    if (!Wallet().HasItemCount("DragonBoxBuyCount")) return 5;
    return static_cast<int>(Wallet().GetItemCount("DragonBoxBuyCount").ToInt64());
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

// Draws the finished look and stores nothing; the callers that detect the end set the "End" state
// themselves.
void csPopup_Shop_Box::ShowEnd() {
    if (auto* label = mFreeBoxTime.get()) label->text = "00:00:00";
    if (auto* bar = mFreeBoxTimeProgress.get()) bar->setFillAmount(1);
    if (auto* button = mFreeOpenButton.get()) button->sprite = "Ui_Button_Popup_02";
}

// Brings the countdown in line with the clock and restarts the ticking. A clock value of 0 counts
// as no time known: the stored progress is kept and ticking goes on from there.
void csPopup_Shop_Box::FreeBoxTimeStart() {
    const long long start = StoredTime("ShopFreeBoxStartTime");
    long long passed = StoredTime("ShopFreeBoxIngTime");
    const long long now = Now();
    if (start != 0) {
        if (now != 0) {
            // With a start of 1000000 and a clock of 1010000, 10000 seconds have passed and 18800
            // of the 28800 remain, whatever the ticks had counted.
            passed = std::llabs(now - start);
            StoreTime("ShopFreeBoxIngTime", passed);
            if (passed >= mMaxTime) {
                ShowEnd();
                Secure().SetString("ShopFreeBoxOpenState", "End");
                return;
            }
        }
    } else if (now != 0) {
        // The start is set back by the seconds already counted, so progress made without a clock
        // is kept: 600 passed at clock 1000000 stores 999400.
        StoreTime("ShopFreeBoxStartTime", now - passed);
    }
    TimeLabel();
    // Each refresh comes through here. Without the cancel, a second chain of TimeCount calls would
    // run beside the first and the countdown would go twice as fast.
    cancelInvoke("TimeCount");
    invoke("TimeCount", 1);
}

// One tick: adds a second without asking the clock; the next FreeBoxTimeStart corrects the drift.
// At 28799 the sum reaches 28800, so the period ends and no further tick is scheduled.
void csPopup_Shop_Box::TimeCount() {
    const long long passed = StoredTime("ShopFreeBoxIngTime") + 1;
    if (passed < mMaxTime) {
        StoreTime("ShopFreeBoxIngTime", passed);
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
    // The bar shows the time left, so it drains: 7200 of 28800 seconds gives 0.25. The test on
    // mMaxTime keeps a period of 0 from dividing by zero.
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

// All refusals come before the first change, so a toast leaves the timer and the state as they
// were.
void csPopup_Shop_Box::ButtonActionFreeBoxGet() {
    auto* shop = mShopController.get();
    if (!shop) return;
    if (!csShopRules::BarRoom()) return shop->Toast(LO::UILabelString("Text_1_122"));
    if (Secure().GetString("ShopFreeBoxOpenState") != "End")
        return shop->Toast(LO::UILabelString("Text_1_148"));
    if (!CheckNetwork()) return shop->Toast(LO::UILabelString("Text_1_312"));
    csSavePoint save;
    // Leaving "End" makes a second press run into the Text_1_148 refusal, and it lets Refresh show
    // a countdown again.
    Secure().SetString("ShopFreeBoxOpenState", "Ready");
    if (auto* button = mFreeOpenButton.get()) button->sprite = "Ui_Button_Popup_01";
    // Must be reset before FreeBoxTimeStart reads it: left at 28800, the new period would be over
    // at the next tick.
    StoreTime("ShopFreeBoxIngTime", 0);
    Secure().SetString("ShopFreeBoxStartTime", "");
    Open("Box_0_4", -1);
    FreeBoxTimeStart();
    // The upload comes last, so the new period's values are already stored when the data goes up.
    save.UploadWhole();
}

// Spends one stored chest and leaves the countdown untouched.
void csPopup_Shop_Box::ButtonActionShopBoxGet() {
    auto* shop = mShopController.get();
    if (!shop) return;
    if (Wallet().GetItemCount("ShopFreeBox").ToInt64() <= 0)
        return shop->Toast(LO::UILabelString("Text_1_149"));
    if (!csShopRules::BarRoom()) return shop->Toast(LO::UILabelString("Text_1_122"));
    if (!CheckNetwork()) return shop->Toast(LO::UILabelString("Text_1_312"));
    csSavePoint save;
    // Payment decides: if the counter cannot be charged, no chest opens and nothing is uploaded.
    if (!csReward::Of("Counter", 1, "ShopFreeBox").Pay()) return;
    Open("Box_0_4", -1);
    if (auto* label = mFreeBoxCount.get())
        label->text = std::to_string(Wallet().GetItemCount("ShopFreeBox").ToInt64());
    save.UploadWhole();
}

void csPopup_Shop_Box::ButtonActionDragonBoxBuy() {
    auto* shop = mShopController.get();
    if (!shop || !csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    csBGMManager::PlayEffect("Sound_0_10_item_buy");
    const auto gems =
        csCashItemInfoManager::GetInstance()->GetItemCount_Cash(links::CashWallet::CashStateType_GEM);
    // Exactly 240 gems is enough. These checks spare the player a pointless question; the binding
    // ones are in Listener.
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
    auto* shop = mShopController.get();
    // Looked at again on yes: the day's count, the gems and the bar may have changed meanwhile.
    const int left = DragonBoxesLeft();
    // The first failing check picks the toast. With no chests left and 100 gems this gives
    // Text_1_667, whereas ButtonActionDragonBoxBuy tests the gems first and gives Text_1_127.
    const char* refusal = nullptr;
    if (left <= 0)
        refusal = "Text_1_667";
    else if (Wallet().GetItemCount_Cash(links::CashWallet::CashStateType_GEM) < BigAmount(kDragonBoxGems))
        refusal = "Text_1_127";
    else if (!csShopRules::BarRoom())
        refusal = "Text_1_122";
    if (refusal) {
        if (shop) shop->Toast(LO::UILabelString(refusal));
        return;
    }
    csSavePoint save;
    if (!csReward::Of("Gem", kDragonBoxGems).Pay()) return;
    // Lowered after the gems are paid, from the number checked above: 3 left becomes 2.
    Wallet().SetItemCount("DragonBoxBuyCount", BigAmount(left - 1), csCashItemInfoManager::Form::Count);
    Open("Box_10_5", -8);
    save.UploadWhole();
    Refresh();
}

void csPopup_Shop_Box::ButtonActionTestReset() {
    // Must stay equal to the 5 that DragonBoxesLeft assumes when nothing is stored.
    Wallet().SetItemCount("DragonBoxBuyCount", BigAmount(5), csCashItemInfoManager::Form::Count);
    Refresh();
}
