#pragma once
#include <map>
#include <string>

#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"
#include "engine/Component.h"
#include "engine/Routine.h"

/// The wallet: the five currencies and any other named counter, as whole amounts kept as plain
/// decimal text in the player data, with running totals of what each currency earned and spent.
/// It holds no amounts itself: every read goes to the player data, so values written there by
/// other code under the same keys are seen at once. It never refuses a subtraction; the stored
/// value stops at 0, and callers check the balance first.
///
/// A manager on the kept scene object "CashItemInfoManager". Currency kinds come from
/// `links::CashWallet`; a stored change raises `links::WalletChanged` (kind, new amount).
class csCashItemInfoManager : public eng::Component, public links::CashWallet {
public:
    /// Currency kind to its player data key ("PLAYER_GOLD", "PLAYER_BADGE", "PLAYER_GEM",
    /// "PLAYER_RAINBOW_GEM", "PLAYER_MILEAGE").
    std::map<CashStateType, std::string> mCashKeyMatchContainer;

    static csCashItemInfoManager* GetInstance();
    void CustomInit();

    // Named counters (any player data key).

    /// How a counter's number is written: most plainly, a few behind the word older saves carry
    /// them with ("Count_" + number, "Time_" + number), kept so that those saves read the same.
    enum class Form { Plain, Count, Time };

    /// The counter with every "Count_" and a leading "Time_" taken out; unset reads as 0.
    BigAmount GetItemCount(const std::string& key);
    /// True when the counter has been written (an unset one reads as 0 but may mean otherwise).
    bool HasItemCount(const std::string& key);
    void SetItemCount(const std::string& key, const BigAmount& amount, Form form = Form::Plain);
    /// An unset counter takes the amount as it is (even a negative one); otherwise the sum, at
    /// least 0. Returns what was stored.
    BigAmount AddItemCount(const std::string& key, const BigAmount& amount);
    /// An unset counter stays unset (0 is returned); otherwise the difference, at least 0.
    BigAmount SubItemCount(const std::string& key, const BigAmount& amount);

    // Currencies.

    BigAmount GetItemCount_Cash(CashStateType kind) override;
    /// Sets the balance without an event.
    void SetItemCount_Cash(CashStateType kind, const BigAmount& amount);
    /// Adds to the "_ADD_TOTAL" counter, then to the balance; the event only when refresh is set.
    BigAmount AddItemCount_Cash(CashStateType kind, const BigAmount& amount, bool refresh);
    /// Takes from the balance, then adds the whole requested amount to "_SUB_TOTAL" and
    /// "_PAYBACK_TOTAL"; always raises the event.
    BigAmount SubItemCount_Cash(CashStateType kind, const BigAmount& amount);
    std::string GetCashStringAtType(CashStateType kind) const;

    /// A reward word to its currency: "Gold", "Honor", "Gem", "RainBow", "Mileage"; any other is gold.
    static CashStateType UtillConvertCash(const std::string& word);

    /// Raises the event with the kind's current amount after that many seconds of game time.
    void DelayCashRefresh(float delay, CashStateType kind);
    void CheckRefreshEvent(const std::string&) {}

private:
    eng::Routine DelayCashRefreshRoutine(float delay, CashStateType kind);
    void Raise(CashStateType kind, const BigAmount& amount);
};
