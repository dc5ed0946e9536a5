/*
 * Fills the quest manager with records, opens the quest book and checks its slots, its detail page
 * and what claiming, buying and giving up change. Held quests take the slots from the top in the
 * order they were added, then come open empty slots, then locked ones with a price. Choosing a
 * slot fills the detail page, and the claim and give-up buttons act on that choice. Rewards and
 * prices go through the wallet, so its balance shows whether an action took place.
 */
#include "social/csPopup_QuestBook.h"

#include <gtest/gtest.h>

#include "social/csPopup_QuestBook_List.h"
#include "state/stores/csQuestManager.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;
using Kind = links::CashWallet::CashStateType;

class csPopup_QuestBookTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // Opens slots 0 to 4 and leaves 5 to 7 locked. Tests that need another locked slot clear
        // its value again before they open the book.
        for (int slot = 0; slot < 5; ++slot)
            SetValue("QuestSlotOpen_" + std::to_string(slot), "Y");
    }
    // The manager gets its own copy, so a test can pass a temporary record.
    static void Hold(const csRecord& quest) {
        csQuestManager::GetInstance()->AddQuestInfo(std::make_shared<csRecord>(quest));
    }
    // Counts and rewards are strings, as the records hold them, which lets a test pass a reward
    // that is no number.
    static csRecord Monster(const std::string& count, const std::string& current, const std::string& reward) {
        return {{"Type", "Monster"},       {"Key", "Monster1"},       {"Count", count},
                {"CurrentCount", current}, {"EnemyKey", "Monster01"}, {"RewardValue", reward}};
    }
    csPopup_QuestBook* Open() {
        popups->ShowPopup_QuestBook();
        Frames();
        return Top()->getComponent<csPopup_QuestBook>();
    }
    csPopup_QuestBook_List* Slot(int n) const {
        auto* row = Top("List/QuestSlot_" + std::to_string(n));
        return row ? row->getComponent<csPopup_QuestBook_List>() : nullptr;
    }
};

TEST(csQuestBookRules, ASlotCostsTenGemsASlotAboveTheFirstAndNeverLessThanNothing) {
    // The price is ten times the slot number less ten. Slot 0 would come to -10 and is held at 0,
    // slot 1 comes to 0 by itself, and slot 7 costs 60.
    const int prices[csPopup_QuestBook::kSlots] = {0, 0, 10, 20, 30, 40, 50, 60};
    for (int slot = 0; slot < csPopup_QuestBook::kSlots; ++slot)
        EXPECT_EQ(csPopup_QuestBook_List::SlotPrice(slot), prices[slot]) << slot;
}

TEST_F(csPopup_QuestBookTest, SlotsShowHeldQuestsThenEmptyOpenSlotsThenPrices) {
    Hold(Monster("20", "20", "500"));
    Hold(Monster("20", "7", "100"));
    Hold({{"Type", "Wave"}, {"Key", "Wave1"}, {"Count", "5"}, {"CurrentCount", "9"}, {"RewardValue", "30"}});
    Open();
    EXPECT_EQ(Slot(0)->mState, csPopup_QuestBook_List::QuestState_Complete);
    EXPECT_EQ(Slot(1)->mState, csPopup_QuestBook_List::QuestState_Ing);
    EXPECT_EQ(Text("List/QuestSlot_1/Open/Progress/Count"), "7/20");
    EXPECT_EQ(Text("List/QuestSlot_1/Open/Info"), "Defeat 20 monsters");
    // A tower quest past its target is complete, its counts as they stand, its bar full.
    EXPECT_EQ(Slot(2)->mState, csPopup_QuestBook_List::QuestState_Complete);
    EXPECT_EQ(Text("List/QuestSlot_2/Open/Complete/Count"), "9/5");
    // The ratio is 9/5, or 1.8, so the bar has to be capped.
    EXPECT_FLOAT_EQ(Slot(2)->mCompleteProgress->fillAmount(), 1.0f);
    for (int n : {3, 4}) {
        EXPECT_EQ(Slot(n)->mState, csPopup_QuestBook_List::QuestState_None) << n;
        EXPECT_EQ(Text("List/QuestSlot_" + std::to_string(n) + "/Open/Info"), "No quest in this slot yet.");
    }
    // The labels follow the price rule: 40, 50 and 60 gems for these three.
    for (int n : {5, 6, 7}) {
        EXPECT_EQ(Slot(n)->mState, csPopup_QuestBook_List::QuestState_Close) << n;
        EXPECT_EQ(Text("List/QuestSlot_" + std::to_string(n) + "/Locked/Price"), std::to_string(n * 10 - 10));
    }
}

TEST_F(csPopup_QuestBookTest, ACompleteQuestPaysIntoTheWalletAndLeavesItsSlot) {
    Hold(Monster("20", "20", "500"));
    Hold(Monster("30", "3", "100"));
    Open();
    // Nothing is chosen yet, so the claim stops before it looks at a quest, though a complete one
    // is held.
    ASSERT_TRUE(Press("Detail/Button_Claim"));
    EXPECT_EQ(Toast(), "Choose a quest first.");
    ASSERT_TRUE(Press("List/QuestSlot_1/Button_Show"));
    ASSERT_TRUE(Press("Detail/Button_Claim"));
    EXPECT_EQ(Toast(), "This quest is not complete yet.");
    ASSERT_TRUE(Press("List/QuestSlot_0/Button_Show"));
    // The detail page found the quest's stage from the stage table and kept it.
    EXPECT_EQ(Text("Detail/Info"), "< 01-01 >  Defeat 20 monsters");
    EXPECT_EQ(csQuestManager::GetInstance()->GetQuestInfo(0, "Map"), "01-01");
    ASSERT_TRUE(Press("Detail/Button_Claim"));
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "500");
    // The paid quest leaves the list and the other one moves up from slot 1 to slot 0, its old
    // slot turning empty. The choice is cleared as well, so a second press cannot claim the quest
    // that moved up.
    ASSERT_EQ(csQuestManager::GetInstance()->GetQuestCount(), 1);
    EXPECT_EQ(Text("List/QuestSlot_0/Open/Progress/Count"), "3/30");
    EXPECT_EQ(Slot(1)->mState, csPopup_QuestBook_List::QuestState_None);
    EXPECT_EQ(Text("Detail/Reward"), "-");
}

TEST_F(csPopup_QuestBookTest, AQuestWhoseRewardIsNoAmountIsRefusedAndKept) {
    // No number, a negative one, and one past the 32-bit range. The quests are complete at 20/20,
    // so the reward alone can be the reason for the refusal.
    const char* rewards[] = {"lots", "-500", "99999999999"};
    for (const char* reward : rewards)
        Hold(Monster("20", "20", reward));
    Open();
    // Refused quests keep their places, which is why the slot number still matches the reward's
    // index on later rounds.
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_TRUE(Press("List/QuestSlot_" + std::to_string(slot) + "/Button_Show"));
        ASSERT_TRUE(Press("Detail/Button_Claim"));
        EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0") << rewards[slot];
        EXPECT_EQ(csQuestManager::GetInstance()->GetQuestCount(), 3) << rewards[slot];
    }
}

TEST_F(csPopup_QuestBookTest, ProgressMadeWhileTheBookIsOpenRedrawsItsSlots) {
    Hold(Monster("20", "19", "500"));
    Open();
    ASSERT_TRUE(Press("List/QuestSlot_0/Button_Show"));
    // The test does not refresh the book itself; the change in the manager has to reach the open
    // slots, here from 19 to the target of 20.
    csQuestManager::GetInstance()->SetQuestInfo(0, "CurrentCount", "20");
    EXPECT_EQ(Slot(0)->mState, csPopup_QuestBook_List::QuestState_Complete);
    EXPECT_EQ(Text("List/QuestSlot_0/Open/Complete/Count"), "20/20");
    // The detail page stays, and its claim sees the progress.
    ASSERT_TRUE(Press("Detail/Button_Claim"));
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "500");
}

TEST_F(csPopup_QuestBookTest, ALockedSlotIsBoughtAtItsRulePrice) {
    // 25 gems lie between the two prices: slot 4 costs 30 and is refused with the balance
    // untouched, while slot 3 costs 20 and leaves 5.
    Wallet().SetItemCount_Cash(Kind::CashStateType_GEM, BigAmount(25));
    SetValue("QuestSlotOpen_3", "");
    SetValue("QuestSlotOpen_4", "");
    Open();
    // What the label shows does not set the price: slot 4 costs 30.
    Slot(4)->mPriceLabel->text = "-10";
    ASSERT_TRUE(Press("List/QuestSlot_4/Locked/Button_BuySlot"));
    EXPECT_EQ(Toast(), "Not enough gems.");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "25");
    EXPECT_NE(Value("QuestSlotOpen_4"), "Y");
    ASSERT_TRUE(Press("List/QuestSlot_3/Locked/Button_BuySlot"));
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "5");
    EXPECT_EQ(Value("QuestSlotOpen_3"), "Y");
    EXPECT_EQ(Slot(3)->mState, csPopup_QuestBook_List::QuestState_None);
}

TEST_F(csPopup_QuestBookTest, GivingUpAsksFirstAndTheBackKeyClosesOnlyTheQuestion) {
    Hold(Monster("20", "2", "500"));
    auto* book = Open();
    ASSERT_TRUE(Press("List/QuestSlot_0/Button_Show"));
    ASSERT_TRUE(Press("Detail/Button_GiveUp"));
    EXPECT_TRUE(Shown("GiveUpPopup"));
    // The open question takes the back key first, so the book stays on the stack and the quest is
    // still held.
    book->ButtonActionEscape();
    EXPECT_FALSE(Shown("GiveUpPopup"));
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_QuestBook"});
    ASSERT_TRUE(Press("Detail/Button_GiveUp"));
    ASSERT_TRUE(Press("GiveUpPopup/Button_Yes"));
    EXPECT_EQ(csQuestManager::GetInstance()->GetQuestCount(), 0);
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
    // A quest missing what its type needs is dropped once it is shown.
    Hold({{"Type", "Wave"}, {"Count", "3"}});
    book->RefreshState();
    ASSERT_TRUE(Press("List/QuestSlot_0/Button_Show"));
    EXPECT_EQ(csQuestManager::GetInstance()->GetQuestCount(), 0);
}

} // namespace
