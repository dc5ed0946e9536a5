#pragma once
#include "core/BigAmount.h"
#include "core/csMulticast.h"
#include "core/csServiceLink.h"

/// What the popups need of the wallet: the currency kinds, the change event and the balances.
/// The wallet derives from it and is provided through `csServiceLink<csCashWallet>`.
class csCashWallet {
public:
    enum CashStateType {
        CashStateType_GOLD = 0,
        CashStateType_BADGE = 1,
        CashStateType_GEM = 2,
        CashStateType_RAINBOW_GEM = 3,
        CashStateType_Mileage = 4,
    };
    using ChangeCashRefreshHandler = csMulticast<CashStateType, const BigAmount&>;

    virtual ~csCashWallet() = default;

    /// Raised with the kind and the amount just stored; listeners add and remove themselves here.
    ChangeCashRefreshHandler OnCashChangeEventDelegate;

    virtual BigAmount GetItemCount_Cash(CashStateType kind) = 0;

    static csCashWallet* Get() { return csServiceLink<csCashWallet>::Get(); }
};
