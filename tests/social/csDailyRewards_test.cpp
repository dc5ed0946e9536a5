/*
 * Checks the gift rules first as plain functions, then through real popups on the test stage. A
 * popup case seeds the wallet and the stored values, opens the popup, runs Frames(), and reads
 * back the stamps, the mails, the stored flags and the popup stack. Progress is kept as text such
 * as "Count_5", with a separate Y/N flag telling whether today's gift was taken. The seeds must be
 * in place before the opening, because opening a board is what takes the gift and moves the count
 * on.
 */
#include "social/csDailyRewards.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "social/csNewPlayerRewardController.h"
#include "social/csPopup_Attendance.h"
#include "social/csPopup_Attendance_New.h"
#include "social/csRewardNotices.h"
#include "state/stores/csMailController.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;

class DailyRewardsTest : public SocialTest {
protected:
    // With no local mail container this gives an empty list, so a test can ask for the size before
    // the first mail arrives.
    static std::vector<csRecord> Mails() {
        return csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{});
    }
    static std::string Field(const csRecord& mail, const char* name) {
        const std::string* value = mail.Find(name);
        return value ? *value : "<none>";
    }
    static std::string Mail(const csRecord& mail) {
        return Field(mail, "item") + " " + Field(mail, "itemdesc") + " " + Field(mail, "itemCount");
    }
    // Null both when no popup is open and when the top one lacks the component, so callers assert
    // on it before use.
    template <class T> T* Board() const { return Top() ? Top()->getComponent<T>() : nullptr; }
    // Counts the visible stamps among indexes 0 to count - 1. It tells how many are shown, not
    // which ones.
    int Stamps(const std::string& list, const std::string& prefix, int count) const {
        int shown = 0;
        for (int i = 0; i < count; ++i)
            shown += Shown(list + "/" + prefix + std::to_string(i) + "/Stamp");
        return shown;
    }
    static std::string AttendTotal() { return Wallet().GetItemCount("User_Attend_Check_Count").ToString(); }
};

TEST(csDailyRewardsRules, AttendanceTotalsPickTheirCycleAndDay) {
    // The key is the total divided by 28, then the remainder: 55 gives 1 and 27. From 140 on the
    // cycle stays at 5 while the day still turns, so 170 gives 5_2 and both 168 and 196 give 5_0.
    const std::pair<int, const char*> cases[] = {{0, "0_0"},   {27, "0_27"},  {28, "1_0"},  {55, "1_27"},
                                                 {56, "2_0"},  {139, "4_27"}, {140, "5_0"}, {168, "5_0"},
                                                 {196, "5_0"}, {170, "5_2"}};
    for (const auto& [total, key] : cases)
        EXPECT_EQ(csDailyRewards::AttendRowKey(total), key) << total;
}

TEST(csDailyRewardsRules, TheSecondBoardsItemSkipsTheMissingNumbers) {
    // The mapping is neither one-to-one nor rising: 8 and 9 share Item_Type_24, 29 and 35 share
    // Item_Type_86, and 30 falls back to 82. A plain formula on the argument would fail these
    // rows.
    const std::pair<int, const char*> cases[] = {
        {3, "Item_Type_03"},  {4, "Item_Type_12"},  {8, "Item_Type_24"},  {9, "Item_Type_24"},
        {29, "Item_Type_86"}, {30, "Item_Type_82"}, {35, "Item_Type_86"}, {38, "Item_Type_90"}};
    for (const auto& [a, key] : cases)
        EXPECT_EQ(csDailyRewards::SecondBoardItemKey(a), key) << a;
}

TEST(csDailyRewardsRules, TheValentineCardLightsAtMostFiveChecks) {
    // One check per full 27 points, capped at five: 134 / 27 gives 4, 135 gives 5, and 999 would
    // give 37 without the cap.
    const std::pair<int, int> cases[] = {{0, 0},   {26, 0},  {27, 1},  {54, 2},
                                         {134, 4}, {135, 5}, {162, 5}, {999, 5}};
    for (const auto& [progress, checks] : cases)
        EXPECT_EQ(csDailyRewards::ValentineChecks(progress), checks);
}

TEST_F(DailyRewardsTest, TheBoardTakesTodaysRowStampsTheDaysBeforeAndTodayAndClosesAtTheFirstPress) {
    struct Case {
        int total;
        const char* row;
        int stamps;
    };
    // The stamps column holds the days before today in the current cycle. Opening adds today's
    // own, so a total of 27 shows all 28 and a total of 28 starts again with one.
    for (const Case& c : {Case{0, "0_0", 0}, Case{27, "0_27", 27}, Case{28, "1_0", 0}, Case{140, "5_0", 0},
                          Case{168, "5_0", 0}}) {
        SCOPED_TRACE(c.total);
        Wallet().SetItemCount("User_Attend_Check_Count", BigAmount(c.total));
        SetValue("AgoRewardCount", "Count_" + std::to_string(c.total));
        // Each round needs this reset, since the opening in the round before left the flag at "Y".
        SetValue("User_Attend_Check_Received_Today", "N");
        // Mails pile up over the rounds, so the check is for growth against this size and not for
        // a fixed number.
        const std::size_t before = Mails().size();
        popups->ShowPopup_Attendance();
        Frames();
        auto* board = Board<csPopup_Attendance>();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->mXmlKey, c.row);
        EXPECT_EQ(Stamps("Days", "Day_", 28), c.stamps + 1);
        // The wallet total and the stored count are two records of the same progress, and one
        // opening must move both by one.
        EXPECT_EQ(AttendTotal(), std::to_string(c.total + 1));
        EXPECT_EQ(Value("AgoRewardCount"), "Count_" + std::to_string(c.total + 1));
        EXPECT_EQ(Value("User_Attend_Check_Received_Today"), "Y");
        ASSERT_GT(Mails().size(), before);
        // The expected item is read from the attendance table under the same key, so the test
        // follows the table's content instead of repeating it.
        const auto* row =
            csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_AttendTable, c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Field(Mails().back(), "item"), *row->Find("Type"));
        EXPECT_EQ(Toast(), LO::String("Text_1_701"));
        ASSERT_TRUE(Press("Button_Close"));
        Frames();
        EXPECT_EQ(Top(), nullptr);
    }
}

TEST_F(DailyRewardsTest, ASecondOpeningTheSameDayTakesNothingAndClosesAtOnce) {
    Wallet().SetItemCount("User_Attend_Check_Count", BigAmount(3));
    SetValue("AgoRewardCount", "Count_3");
    // With the flag at "Y" the three stamps stay three, where an untaken day would have added a
    // fourth.
    SetValue("User_Attend_Check_Received_Today", "Y");
    popups->ShowPopup_Attendance();
    Frames();
    EXPECT_EQ(Stamps("Days", "Day_", 28), 3);
    EXPECT_TRUE(Mails().empty());
    EXPECT_EQ(AttendTotal(), "3");
    ASSERT_TRUE(Press("Button_Close"));
    Frames();
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(DailyRewardsTest, ARowThatCannotBePaidLeavesTheDayUntaken) {
    // Opening with the day marked as taken stops the board from paying by itself. The flag and the
    // row key can then be changed before ItemGet is called by hand.
    SetValue("User_Attend_Check_Received_Today", "Y");
    popups->ShowPopup_Attendance();
    Frames();
    auto* board = Board<csPopup_Attendance>();
    ASSERT_NE(board, nullptr);
    SetValue("User_Attend_Check_Received_Today", "N");
    // AttendRowKey stops at cycle 5 and day 27, so this key matches no attendance day.
    board->mXmlKey = "9_99";
    board->ItemGet();
    // The state moves on to "Exit", but the total, the flag and the mails stay as they were: a
    // payment that fails must not use up the day.
    EXPECT_EQ(board->mGetState, "Exit");
    EXPECT_EQ(AttendTotal(), "0");
    EXPECT_EQ(Value("User_Attend_Check_Received_Today"), "N");
    EXPECT_TRUE(Mails().empty());
}

TEST_F(DailyRewardsTest, TheTickHidesTheBoardTodayAndTickingTwiceRestoresIt) {
    SetValue("User_Attend_Check_Received_Today", "Y");
    popups->ShowPopup_Attendance();
    Frames();
    ASSERT_TRUE(Press("Button_NotShowToday"));
    EXPECT_EQ(Value("Popup_Attendance_NotShowToday"), "Y");
    EXPECT_TRUE(Shown("Button_NotShowToday/Tick"));
    // The second press writes "N" and does not remove the value, and the tick picture follows the
    // stored answer both times.
    ASSERT_TRUE(Press("Button_NotShowToday"));
    EXPECT_EQ(Value("Popup_Attendance_NotShowToday"), "N");
    EXPECT_FALSE(Shown("Button_NotShowToday/Tick"));
}

TEST_F(DailyRewardsTest, EachNewPlayerGiftIsItsDaysMail) {
    // Only the gifts with fixed content are listed, by index from 0. Gifts 2, 3 and 5 are drawn
    // from lists and have a test of their own.
    const std::pair<int, std::string> fixed[] = {
        {0, "Gold C 30000"}, {1, "Hero Hero_47 1"}, {4, "Gem C 100"}, {6, "RainBow C 60"}};
    for (const auto& [gift, mail] : fixed) {
        SCOPED_TRACE(gift);
        SetValue("NewPlayerGetCount", "Count_" + std::to_string(gift));
        SetValue("NewPlayerGetState", "N");
        popups->ShowPopup_Attendance_New();
        Frames();
        // The gift just taken is stamped as well, so gift 0 shows one stamp and gift 6 all seven.
        EXPECT_EQ(Stamps("Gifts", "Gift_", 7), gift + 1);
        EXPECT_EQ(Mail(Mails().back()), mail);
        EXPECT_EQ(Value("NewPlayerGetCount"), "Count_" + std::to_string(gift + 1));
        EXPECT_EQ(Value("NewPlayerGetState"), "Y");
        ASSERT_TRUE(Press("Button_Close"));
        Frames();
        EXPECT_EQ(Top(), nullptr);
    }
    // Read after the last round, when gift 6 has brought the count to Count_7 and the series is
    // over.
    EXPECT_EQ(Value("NewPlayerState"), "N");
}

TEST_F(DailyRewardsTest, TheDrawnGiftsComeFromTheirLists) {
    // Which hero comes out is not fixed, so gift 3 is checked by membership in this list, and the
    // list must not be empty for that to work.
    const auto ss = csDailyRewards::UnlimitedSSHeroes();
    ASSERT_FALSE(ss.empty());
    for (int gift : {2, 3, 5}) {
        SetValue("NewPlayerGetCount", "Count_" + std::to_string(gift));
        SetValue("NewPlayerGetState", "N");
        popups->ShowPopup_Attendance_New();
        Frames();
        const csRecord mail = Mails().back();
        if (gift == 3) {
            EXPECT_EQ(Field(mail, "item"), "Hero");
            EXPECT_NE(std::find(ss.begin(), ss.end(), Field(mail, "itemdesc")), ss.end());
        } else {
            EXPECT_EQ(Field(mail, "item"), "Item");
            // A key absent from the item table falls back to empty text, which matches neither
            // class, so a drawn item without a table row fails here.
            EXPECT_EQ(csTableInfoManager::GetInstance()
                          ->GetTableData(csTableInfoManager::TABLEKEY_Item, Field(mail, "itemdesc"), "Class")
                          .value_or(""),
                      gift == 2 ? "S" : "SS");
        }
        // Clearing the stack makes the next gift start from a newly opened board.
        popups->ClearPopup();
        Frames();
    }
}

TEST_F(DailyRewardsTest, AfterTheSeventhGiftTheBoardGivesNothingAndClosesOpeningAWaitingOfflineReward) {
    // Gifts are numbered 0 to 6, so a count of 7 means none is left, even though the state says
    // today's is still open.
    SetValue("NewPlayerGetCount", "Count_7");
    SetValue("NewPlayerGetState", "N");
    SetValue("QuitRewardState", "Y");
    SetValue("QuitRewardCount", "Count_30");
    popups->ShowPopup_Attendance_New();
    Frames();
    EXPECT_EQ(Value("NewPlayerGetCount"), "Count_7");
    EXPECT_EQ(Value("NewPlayerGetState"), "N");
    // The single mail belongs to the offline reward: the finished board sent none, closed without
    // a button press and left only the reward popup on the stack.
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mail(Mails()[0]), "Gem 1 30");
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_TimeReward"});
}

TEST_F(DailyRewardsTest, ASecondOpeningOfTheGiftsThatDayOnlyShowsTheStamps) {
    // Two gifts taken and today's already among them, so the board shows two stamps and not three.
    SetValue("NewPlayerGetCount", "Count_2");
    SetValue("NewPlayerGetState", "Y");
    popups->ShowPopup_Attendance_New();
    Frames();
    EXPECT_EQ(Stamps("Gifts", "Gift_", 7), 2);
    EXPECT_TRUE(Mails().empty());
    ASSERT_TRUE(Press("Button_Close"));
    Frames();
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(DailyRewardsTest, TheSecondBoardStopsAtSevenAndShowsNoStampItDoesNotHave) {
    auto* object = engine->createObject("SecondBoard");
    // The object is switched off before the component is added, so the board does not start until
    // its stamps and the stored values are ready.
    object->setActive(false);
    auto* board = object->addComponent<csNewPlayerRewardController>();
    // Three stamps against gift index 5: the board must still pay when its list has no stamp for
    // the gift.
    for (int i = 0; i < 3; ++i)
        board->mStampList.emplace_back(csTemplateParts::Hidden(*engine, object, "S"));
    SetValue("NewPlayerGetCount", "Count_5");
    SetValue("NewPlayerGetState", "N");
    object->setActive(true);
    EXPECT_EQ(board->mGetState, "Getting");
    const std::string item = Field(Mails().back(), "itemdesc");
    // "Item_Type_" is ten characters long, so the number starts at position 10.
    const int number = std::stoi(item.substr(10));
    EXPECT_TRUE(item.rfind("Item_Type_", 0) == 0 && number >= 91 && number <= 102) << item;
    // A close request while the state is "Getting" changes nothing.
    board->CloseObject();
    EXPECT_EQ(board->mGetState, "Getting");

    SetValue("NewPlayerGetCount", "Count_7");
    SetValue("NewPlayerGetState", "N");
    const std::size_t before = Mails().size();
    // Switching the object off and on makes the same component start again, now with the count at
    // its end, so it goes straight to "Exit" without a mail.
    object->setActive(false);
    object->setActive(true);
    EXPECT_EQ(board->mGetState, "Exit");
    EXPECT_EQ(Mails().size(), before);
    EXPECT_EQ(Value("NewPlayerGetCount"), "Count_7");
}

TEST_F(DailyRewardsTest, TheOfflineRewardMailsItsGemsOnceHoweverOftenItOpens) {
    SetValue("QuitRewardState", "Y");
    SetValue("QuitRewardCount", "Count_30");
    popups->ShowPopup_TimeReward();
    Frames();
    EXPECT_EQ(Text("Gems"), "30");
    EXPECT_NE(Text("Time").find("60"), std::string::npos);
    // The first opening sets the flag to "N", which is why the second one finds nothing to mail.
    // The second also leaves a single popup on the stack.
    EXPECT_EQ(Value("QuitRewardState"), "N");
    // Finding the text at position 0 means the value starts with "Time_"; the time itself changes
    // from run to run.
    EXPECT_EQ(Value("QuitServerTime").rfind("Time_", 0), 0u);
    popups->ShowPopup_TimeReward();
    Frames();
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mail(Mails()[0]), "Gem 1 30");
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_TimeReward"});
}

TEST_F(DailyRewardsTest, AnOfflineRewardWithoutANumberStaysPending) {
    SetValue("QuitRewardState", "Y");
    // No number can be read after the prefix. Nothing is mailed, and the flag stays "Y" so that
    // the reward is not lost.
    SetValue("QuitRewardCount", "Count_lots");
    popups->ShowPopup_TimeReward();
    Frames();
    EXPECT_TRUE(Mails().empty());
    EXPECT_EQ(Value("QuitRewardState"), "Y");
}

TEST_F(DailyRewardsTest, OnlyTheMonthlyNoticeLeadsOnToTheOfflineReward) {
    SetValue("QuitRewardState", "Y");
    SetValue("QuitRewardCount", "Count_5");
    // The last argument decides what follows the close. With false the stack ends up empty
    // although an offline reward is waiting; with true that reward opens next.
    popups->ShowPopup_DailyDia("T", "a", "1", "b", "200", "Ui_Icon_Gold", false);
    Frames();
    EXPECT_EQ(Text("SecondValue"), "<Color=#FFEBBDFF>200</Color>");
    ASSERT_TRUE(Press("Button_Close"));
    Frames();
    EXPECT_TRUE(popups->StackNames().empty());
    popups->ShowPopup_DailyDia("T", "a", "1", "b", "100", "Ui_Icon_Dia", true);
    Frames();
    EXPECT_EQ(Text("SecondValue"), "<Color=#50ECFFFF>100</Color>");
    ASSERT_TRUE(Press("Button_Close"));
    Frames();
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_TimeReward"});
    // The one mail comes from the offline reward, so the notices themselves send none.
    EXPECT_EQ(Mails().size(), 1u);
}

TEST_F(DailyRewardsTest, ThePurchaseResultShowsTheChestOfItsClass) {
    popups->ShowPaymentPopup("2000", "300", "A", "x2");
    Frames();
    EXPECT_EQ(Text("Honor"), "2000");
    EXPECT_EQ(Text("Gem"), "300");
    // The class sits in the middle of the sprite name, with _2 for the upper half of the chest and
    // _1 for the lower.
    EXPECT_EQ(Top("ChestTop")->getComponent<eng::Image>()->sprite, "box_A_2");
    EXPECT_EQ(Top("ChestBottom")->getComponent<eng::Image>()->sprite, "box_A_1");
    EXPECT_EQ(Text("ChestCount"), "x2");
}

} // namespace
