#include "scenes/csHouseController.h"

#include "core/csStringNumberConverter.h"
#include "core/csStringUtill.h"
#include "core/csTimerCheckedUtill.h"
#include "state/csCashItemInfoManager.h"
#include "state/csPlayerInfoManager.h"
#include "state/csPlayerSecure.h"

void csHouseController::Init() {
    auto* secure = csPlayerSecure::GetInstance();
    if (auto* label = mNickNameLabel.get())
        label->text = csStringUtill::DecodeEncodedNonAsciiCharacters(secure->GetString("UserNickName"));
    if (auto* label = mYearDrovelLabel.get())
        label->text = csCashItemInfoManager::GetInstance()->GetItemCount("YearDrovel").ToString();
    if (auto* label = mHeroCountLabel.get())
        label->text = std::to_string(csPlayerInfoManager::GetInstance()->GetJsonHeroInfo().size());
}

eng::Label* csHouseController::LabelOf(CashStateType kind) const {
    switch (kind) {
    case csCashWallet::CashStateType_GOLD:
        return mGoldLabel.get();
    case csCashWallet::CashStateType_GEM:
        return mGemLabel.get();
    case csCashWallet::CashStateType_BADGE:
        return mBadgeLabel.get();
    case csCashWallet::CashStateType_RAINBOW_GEM:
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
    for (auto kind : {csCashWallet::CashStateType_GOLD, csCashWallet::CashStateType_GEM,
                      csCashWallet::CashStateType_BADGE, csCashWallet::CashStateType_RAINBOW_GEM})
        OnCashChangeEventDelegate(kind, wallet->GetItemCount_Cash(kind));
}

void csHouseController::AutoBoxOpenStart() {
    auto* secure = csPlayerSecure::GetInstance();
    const auto now = csTimerCheckedUtill::GetInstance()->GetTime();
    if (now > 0) secure->SetString("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    secure->SetString("AutoBoxOpenIngTime", "Time_0");
}
