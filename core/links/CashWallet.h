#pragma once
#include "core/json/BigAmount.h"
#include "core/links/ServiceLink.h"

namespace links {

/// What the popups need of the wallet: the currency kinds and the balances. The wallet derives
/// from it and is provided through `ServiceLink<CashWallet>`; its changes are the notice
/// `links::WalletChanged` (ChangeNotices.h).
class CashWallet {
public:
    enum CashStateType {
        CashStateType_GOLD = 0,
        CashStateType_BADGE = 1,
        CashStateType_GEM = 2,
        CashStateType_RAINBOW_GEM = 3,
        CashStateType_Mileage = 4,
    };

    virtual ~CashWallet() = default;

    virtual BigAmount GetItemCount_Cash(CashStateType kind) = 0;

    static CashWallet* Get() { return ServiceLink<CashWallet>::Get(); }
};

} // namespace links
