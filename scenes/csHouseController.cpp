#include "scenes/csHouseController.h"

#include "core/text/csStringNumberConverter.h"
#include "core/text/csStringUtill.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/stores/csItemInfoManager.h"

void csHouseController::Init() {
    csZavikInAppManager::GetInstance();
    // The town's item bar and payouts read the inventory; it loads with the scene.
    csItemInfoManager::GetInstance();
    // The game clock starts from the server clock here at the latest.
    auto* clock = csTimerCheckedUtill::GetInstance();
    const auto now = clock->GetTime();
    if (now == 0) clock->GetServerTime();
    auto* secure = csPlayerSecure::GetInstance();
    if (secure->GetString("ShopFreeBoxStartTime").empty())
        secure->SetString("ShopFreeBoxStartTime", "Time_" + std::to_string(now));
    if (auto* label = mNickNameLabel.get())
        label->text = csStringUtill::DecodeEncodedNonAsciiCharacters(secure->GetString("UserNickName"));
    if (auto* label = mYearDrovelLabel.get())
        label->text = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel").ToString();
    if (auto* label = mHeroCountLabel.get())
        label->text = std::to_string(csPlayerInfoManager::GetInstance()->GetJsonHeroInfo().size());
}

eng::Label* csHouseController::LabelOf(CashStateType kind) const {
    switch (kind) {
    case links::CashWallet::CashStateType_GOLD:
        return mGoldLabel.get();
    case links::CashWallet::CashStateType_GEM:
        return mGemLabel.get();
    case links::CashWallet::CashStateType_BADGE:
        return mBadgeLabel.get();
    case links::CashWallet::CashStateType_RAINBOW_GEM:
        return mRainbowGemLabel.get();
    default:
        return nullptr;
    }
}

void csHouseController::OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) {
    if (auto* label = LabelOf(kind)) label->text = amount.ToString();
}

void csHouseController::OnCashChangeEventDelegate() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    for (auto kind : {links::CashWallet::CashStateType_GOLD, links::CashWallet::CashStateType_GEM,
                      links::CashWallet::CashStateType_BADGE, links::CashWallet::CashStateType_RAINBOW_GEM})
        OnCashChangeEventDelegate(kind, wallet->GetItemCount_Cash(kind));
}

void csHouseController::AutoBoxOpenStart() {
    auto* secure = csPlayerSecure::GetInstance();
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    if (now > 0) secure->SetString("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    secure->SetString("AutoBoxOpenIngTime", "Time_0");
}
