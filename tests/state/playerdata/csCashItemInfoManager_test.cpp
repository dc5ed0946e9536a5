/*
 * Checks the wallet that keeps counters and currencies as text in the player's saved data. Tests
 * write raw text or call the wallet, then compare the returned number with the text left in the
 * save, since the two can differ. Currency changes also keep running totals and may raise
 * WalletChanged, which the fixture records in events. A fresh run is loaded for every test before
 * the wallet is fetched, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/links/CashWallet.h"
#include "core/links/ChangeNotices.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/PlayerDataRun.h"

using namespace player_data_test;
using Wallet = csCashItemInfoManager;

namespace {

class csCashItemInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        run = std::make_unique<PlayerDataRun>();
        run->Load();
        wallet = Wallet::GetInstance();
        // Records the kind and amount of each notice in order, so a test can check both that one
        // was raised and that none was.
        heard = links::WalletChanged::Listen([this](Wallet::CashStateType kind, const BigAmount& amount) {
            events.emplace_back(kind, amount);
        });
    }
    // Reads the stored text past the wallet, so an unset key gives "" here where the wallet
    // reports 0.
    static std::string Value(const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key); }
    static void Put(const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }

    std::unique_ptr<PlayerDataRun> run;
    Wallet* wallet = nullptr;
    std::vector<std::pair<Wallet::CashStateType, BigAmount>> events;
    // Declared last so that it is destroyed first, while the events its listener writes to still
    // exist.
    csNoticeSubscription heard;
};

} // namespace

// The leading word is removed as often as it occurs, so "Count_Count_7" reads as 7, and nothing
// left over reads as 0. Negative values are kept, and the 30-digit case shows that reading is not
// bound to 64 bits.
TEST_F(csCashItemInfoManagerTest, ReadsPlainAndCountPrefixedCounters) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Count_12", "12"},
        {"", "0"},
        {"40", "40"},
        {"Count_Count_7", "7"},
        {"Count_", "0"},
        {"-5", "-5"},
        {"123456789012345678901234567890", "123456789012345678901234567890"}};
    for (const auto& [stored, read] : cases) {
        Put("Counter", stored);
        EXPECT_EQ(wallet->GetItemCount("Counter").ToString(), read) << stored;
    }
    EXPECT_EQ(wallet->GetItemCount("NeverWritten"), BigAmount(0));
}

// The lower limit applies only to a counter that already has a value: "3" plus -5 stores 0, not
// -2, but an unset one plus -5 stores -5.
TEST_F(csCashItemInfoManagerTest, AdditionTakesAnUnsetCounterAsItIsAndOtherwiseStopsAtZero) {
    struct Case {
        const char* stored;
        long amount;
        const char* after;
    };
    for (const Case& c : {Case{"", -5, "-5"}, Case{"3", -5, "0"}, Case{"3", 4, "7"}, Case{"", 12, "12"},
                          Case{"0", 0, "0"}, Case{"99999999999999999999", 1, "100000000000000000000"}}) {
        Put("Counter", c.stored);
        // The returned number and the stored text must agree after every addition.
        EXPECT_EQ(wallet->AddItemCount("Counter", BigAmount(c.amount)).ToString(), c.after) << c.stored;
        EXPECT_EQ(Value("Counter"), c.after) << c.stored;
    }
}

TEST_F(csCashItemInfoManagerTest, SubtractionLeavesAnUnsetCounterUnsetAndOtherwiseStopsAtZero) {
    Put("Counter", "4");
    EXPECT_EQ(wallet->SubItemCount("Counter", BigAmount(10)), BigAmount(0));
    EXPECT_EQ(Value("Counter"), "0");

    // Returns 0 like the case above but writes nothing, so the result alone does not tell whether
    // the counter exists.
    EXPECT_EQ(wallet->SubItemCount("Unset", BigAmount(10)), BigAmount(0));
    EXPECT_EQ(Value("Unset"), "");

    // Setting has no lower limit; only adding and subtracting stop at zero.
    wallet->SetItemCount("Set", BigAmount(-3));
    EXPECT_EQ(Value("Set"), "-3");
}

TEST_F(csCashItemInfoManagerTest, AValueThatIsNotAWholeNumberIsReportedAndLeftAlone) {
    // Counters kept as "Count_" + number are changed by their own code, never through these.
    Put("Counter", "Count_5");
    // The 0 returned here signals a refusal, not a balance: the same text would read as 5 through
    // GetItemCount.
    EXPECT_EQ(wallet->AddItemCount("Counter", BigAmount(1)), BigAmount(0));
    EXPECT_EQ(wallet->SubItemCount("Counter", BigAmount(1)), BigAmount(0));
    EXPECT_EQ(Value("Counter"), "Count_5");
    // One line for each refused call.
    EXPECT_EQ(run->LogLines("Counter Counter is not a whole number"), 2);
}

// Older saves carry a few counters behind a word: they are read as numbers and written back in
// the same form.
TEST_F(csCashItemInfoManagerTest, ACounterKeptBehindAWordIsReadAndWrittenInItsForm) {
    using Form = csCashItemInfoManager::Form;
    // The form decides the word put in front of the number; reading needs no form and removes
    // either word.
    wallet->SetItemCount("Boxes", BigAmount(4), Form::Count);
    wallet->SetItemCount("Since", BigAmount(90061), Form::Time);
    EXPECT_EQ(Value("Boxes"), "Count_4");
    EXPECT_EQ(Value("Since"), "Time_90061");
    EXPECT_EQ(wallet->GetItemCount("Boxes"), BigAmount(4));
    EXPECT_EQ(wallet->GetItemCount("Since"), BigAmount(90061));
    // Tells an unset counter from one that holds zero, which GetItemCount cannot.
    EXPECT_FALSE(wallet->HasItemCount("Unset"));
    EXPECT_TRUE(wallet->HasItemCount("Boxes"));
}

TEST_F(csCashItemInfoManagerTest, AddingACurrencyCountsTheTotalFirstAndRaisesTheEventOnlyWhenAsked) {
    // Without the event, balance and running total are still both updated.
    EXPECT_EQ(wallet->AddItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount(100), false), BigAmount(100));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Value("PLAYER_GOLD"), "100");
    EXPECT_EQ(Value("PLAYER_GOLD_ADD_TOTAL"), "100");

    // Reads the wallet from inside the notice: seeing 150 proves that the new balance is stored
    // before listeners are called.
    std::optional<BigAmount> seenByListener;
    auto seen = links::WalletChanged::Listen([&](Wallet::CashStateType kind, const BigAmount&) {
        seenByListener = wallet->GetItemCount_Cash(kind);
    });
    EXPECT_EQ(wallet->AddItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount(50), true), BigAmount(150));
    ASSERT_EQ(events.size(), 1u);
    // The notice carries the new balance, not the 50 that was added.
    EXPECT_EQ(events[0], std::make_pair(Wallet::CashStateType_GOLD, BigAmount(150)));
    EXPECT_EQ(seenByListener, BigAmount(150));
    EXPECT_EQ(Value("PLAYER_GOLD_ADD_TOTAL"), "150");
    // The change-keys order of the part upload shows the total went first.
    EXPECT_EQ(run->store()->mChangedDataJson.ToString(),
              R"({"PLAYER_GOLD_ADD_TOTAL":"150","PLAYER_GOLD":"150"})");
}

TEST_F(csCashItemInfoManagerTest, SpendingStopsAtZeroCountsTheWholeRequestAndAlwaysRaisesTheEvent) {
    // Setting a balance directly raises no notice, so the later count of one belongs to the
    // spending alone.
    wallet->SetItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(30));
    EXPECT_TRUE(events.empty());
    // Only 30 are there to spend, yet both totals grow by the 50 asked for, so they can exceed
    // what actually left the balance.
    EXPECT_EQ(wallet->SubItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(50)), BigAmount(0));
    EXPECT_EQ(Value("PLAYER_GEM"), "0");
    EXPECT_EQ(Value("PLAYER_GEM_SUB_TOTAL"), "50");
    EXPECT_EQ(Value("PLAYER_GEM_PAYBACK_TOTAL"), "50");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(Wallet::CashStateType_GEM, BigAmount(0)));

    // An unset currency stays unset; the totals still count the request.
    EXPECT_EQ(wallet->SubItemCount_Cash(Wallet::CashStateType_RAINBOW_GEM, BigAmount(7)), BigAmount(0));
    EXPECT_EQ(Value("PLAYER_RAINBOW_GEM"), "");
    EXPECT_EQ(Value("PLAYER_RAINBOW_GEM_SUB_TOTAL"), "7");
    // The notice is raised even though the unset balance did not change.
    EXPECT_EQ(events.size(), 2u);
}

// Fixes the save key of each currency and the words that rewards use for them. Words must match
// exactly in case; anything else, including an empty text, falls back to gold, so a caller cannot
// tell an unknown word from "Gold".
TEST_F(csCashItemInfoManagerTest, KindsKeysAndRewardWords) {
    const std::vector<std::pair<Wallet::CashStateType, const char*>> keys = {
        {Wallet::CashStateType_GOLD, "PLAYER_GOLD"},
        {Wallet::CashStateType_BADGE, "PLAYER_BADGE"},
        {Wallet::CashStateType_GEM, "PLAYER_GEM"},
        {Wallet::CashStateType_RAINBOW_GEM, "PLAYER_RAINBOW_GEM"},
        {Wallet::CashStateType_Mileage, "PLAYER_MILEAGE"}};
    for (const auto& [kind, key] : keys)
        EXPECT_EQ(wallet->GetCashStringAtType(kind), key);

    const std::vector<std::pair<const char*, Wallet::CashStateType>> words = {
        {"Gold", Wallet::CashStateType_GOLD},       {"Honor", Wallet::CashStateType_BADGE},
        {"Gem", Wallet::CashStateType_GEM},         {"RainBow", Wallet::CashStateType_RAINBOW_GEM},
        {"Mileage", Wallet::CashStateType_Mileage}, {"Ticket", Wallet::CashStateType_GOLD},
        {"gem", Wallet::CashStateType_GOLD},        {"", Wallet::CashStateType_GOLD}};
    for (const auto& [word, kind] : words)
        EXPECT_EQ(Wallet::UtillConvertCash(word), kind) << word;

    // The popups reach the wallet through core's link.
    EXPECT_EQ(links::CashWallet::Get(), static_cast<links::CashWallet*>(wallet));
}

// The amount is read when the delay ends, not when it is requested: the 9 is set after the request
// and is still what listeners receive.
TEST_F(csCashItemInfoManagerTest, ADelayedRefreshRaisesTheAmountHeldWhenItFires) {
    wallet->DelayCashRefresh(1.0f, Wallet::CashStateType_Mileage);
    wallet->SetItemCount_Cash(Wallet::CashStateType_Mileage, BigAmount(9));
    // Half of the one-second delay has passed, so neither the timer nor the direct set above may
    // have raised anything yet.
    run->RunHalves(0.5f);
    EXPECT_TRUE(events.empty());
    run->RunHalves(0.5f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_pair(Wallet::CashStateType_Mileage, BigAmount(9)));
}
