/*
 * Keeps whole-number counters as text in the player data and treats each currency as a counter
 * under a fixed key. The currency methods turn a kind into its key, work through the named-counter
 * methods, then announce the new balance through Raise. That lookup needs the map CustomInit
 * fills; until then a kind yields an empty key, and the call logs an error and touches no counter.
 * Additions and subtractions read the stored text, compute and write back.
 */
#include "state/playerdata/csCashItemInfoManager.h"

#include <string_view>

#include "core/events/csSingleton.h"
#include "core/links/ChangeNotices.h"
#include "core/links/ServiceLink.h"
#include "core/logging/Debug.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

std::string Stored(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

void Store(const std::string& key, const BigAmount& amount) {
    csPlayerSecure::GetInstance()->SetString(key, amount.ToString());
}

// A counter that is not a whole number is a writer's mistake: it is reported and left alone.
bool ReadAmount(const std::string& key, const std::string& text, BigAmount& amount) {
    if (BigAmount::TryParse(text, amount)) return true;
    Debug::LogError("Counter " + key + " is not a whole number: " + text);
    return false;
}

// The search resumes where the match was cut, because the following text has moved there. The word
// must not be empty: an empty one matches without removing anything, so the loop would not end.
void EraseAll(std::string& text, std::string_view what) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

} // namespace

csCashItemInfoManager* csCashItemInfoManager::GetInstance() {
    return csSingletonInstance<csCashItemInfoManager>("CashItemInfoManager");
}

void csCashItemInfoManager::CustomInit() {
    mCashKeyMatchContainer = {
        {CashStateType_GOLD, "PLAYER_GOLD"},       {CashStateType_BADGE, "PLAYER_BADGE"},
        {CashStateType_GEM, "PLAYER_GEM"},         {CashStateType_RAINBOW_GEM, "PLAYER_RAINBOW_GEM"},
        {CashStateType_Mileage, "PLAYER_MILEAGE"},
    };
    // The provider looks the manager up instead of capturing this. csDataReadWriteManager
    // registers an equivalent one in its own CustomInit.
    links::ServiceLink<links::CashWallet>::Provide(
        []() -> links::CashWallet* { return csCashItemInfoManager::GetInstance(); });
}

// ---- named counters ----

BigAmount csCashItemInfoManager::GetItemCount(const std::string& key) {
    std::string text = Stored(key);
    // Some counters are written by other code as "Count_" + number, and times as "Time_" + number.
    EraseAll(text, "Count_");
    // Only a leading "Time_" goes, after the "Count_" pass: "Count_Time_7" becomes "Time_7", then
    // "7".
    if (text.rfind("Time_", 0) == 0) text.erase(0, 5);
    BigAmount amount;
    // Testing for empty first keeps an unset counter from being logged as malformed.
    if (text.empty() || !ReadAmount(key, text, amount)) return BigAmount(0);
    return amount;
}

bool csCashItemInfoManager::HasItemCount(const std::string& key) {
    return !Stored(key).empty();
}

void csCashItemInfoManager::SetItemCount(const std::string& key, const BigAmount& amount, Form form) {
    const char* word = form == Form::Count ? "Count_" : form == Form::Time ? "Time_" : "";
    csPlayerSecure::GetInstance()->SetString(key, word + amount.ToString());
}

// With 5 stored, adding -8 gives -3, so 0 is stored and returned.
BigAmount csCashItemInfoManager::AddItemCount(const std::string& key, const BigAmount& amount) {
    const std::string text = Stored(key);
    if (text.empty()) {
        Store(key, amount);
        return amount;
    }
    BigAmount value;
    // The text is parsed here without GetItemCount's prefix removal. A 0 returned from this line
    // means unreadable text, which stays stored as it was.
    if (!ReadAmount(key, text, value)) return BigAmount(0);
    value += amount;
    if (value.Sign() < 0) value = BigAmount(0);
    Store(key, value);
    return value;
}

// A returned 0 can mean unset, unreadable or used up; HasItemCount tells the first apart.
BigAmount csCashItemInfoManager::SubItemCount(const std::string& key, const BigAmount& amount) {
    const std::string text = Stored(key);
    if (text.empty()) return BigAmount(0);
    BigAmount value;
    if (!ReadAmount(key, text, value)) return BigAmount(0);
    value -= amount;
    if (value.Sign() < 0) value = BigAmount(0);
    Store(key, value);
    return value;
}

// ---- currencies ----

std::string csCashItemInfoManager::GetCashStringAtType(CashStateType kind) const {
    auto it = mCashKeyMatchContainer.find(kind);
    if (it != mCashKeyMatchContainer.end()) return it->second;
    Debug::LogError("No currency of kind " + std::to_string(static_cast<int>(kind)));
    return {};
}

BigAmount csCashItemInfoManager::GetItemCount_Cash(CashStateType kind) {
    const std::string key = GetCashStringAtType(kind);
    return key.empty() ? BigAmount(0) : GetItemCount(key);
}

void csCashItemInfoManager::SetItemCount_Cash(CashStateType kind, const BigAmount& amount) {
    const std::string key = GetCashStringAtType(kind);
    if (!key.empty()) SetItemCount(key, amount);
}

BigAmount csCashItemInfoManager::AddItemCount_Cash(CashStateType kind, const BigAmount& amount,
                                                   bool refresh) {
    const std::string key = GetCashStringAtType(kind);
    if (key.empty()) return BigAmount(0);
    // The running total has its own key, so SetItemCount_Cash leaves it alone.
    AddItemCount(key + "_ADD_TOTAL", amount);
    const BigAmount result = AddItemCount(key, amount);
    // Without refresh listeners hear nothing yet; DelayCashRefresh can announce the balance later.
    if (refresh) Raise(kind, result);
    return result;
}

BigAmount csCashItemInfoManager::SubItemCount_Cash(CashStateType kind, const BigAmount& amount) {
    const std::string key = GetCashStringAtType(kind);
    if (key.empty()) return BigAmount(0);
    const BigAmount result = SubItemCount(key, amount);
    // The totals take the request, not what was really removed: spending 50 from a balance of 30
    // leaves 0 but adds 50 to both.
    AddItemCount(key + "_SUB_TOTAL", amount);
    AddItemCount(key + "_PAYBACK_TOTAL", amount);
    Raise(kind, result);
    return result;
}

// Matching is case-sensitive, and an unknown word becomes gold without a log entry.
csCashItemInfoManager::CashStateType csCashItemInfoManager::UtillConvertCash(const std::string& word) {
    if (word == "Gold") return CashStateType_GOLD;
    if (word == "Honor") return CashStateType_BADGE;
    if (word == "Gem") return CashStateType_GEM;
    if (word == "RainBow") return CashStateType_RAINBOW_GEM;
    if (word == "Mileage") return CashStateType_Mileage;
    return CashStateType_GOLD;
}

void csCashItemInfoManager::Raise(CashStateType kind, const BigAmount& amount) {
    links::WalletChanged::Raise(kind, amount);
}

void csCashItemInfoManager::DelayCashRefresh(float delay, CashStateType kind) {
    startRoutine(DelayCashRefreshRoutine(delay, kind));
}

eng::Routine csCashItemInfoManager::DelayCashRefreshRoutine(float delay, CashStateType kind) {
    co_await eng::waitSeconds(delay);
    // The balance is read after the wait, so changes made meanwhile are included in the announced
    // amount.
    Raise(kind, GetItemCount_Cash(kind));
}
