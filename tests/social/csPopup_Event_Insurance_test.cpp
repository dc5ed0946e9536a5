/*
 * Runs the event pass popups from counter to mail. A wallet counter decides which tiers of a
 * mission are ready, a press mails the reward and stores a "Y" under a key for that tier, and the
 * bonus beside it also needs the pass flag. Counters, flags and dates are set before a popup
 * opens, and its state is then read by object path. The insurance, New Year and Christmas popups
 * share these rules but keep separate claim keys where they are tested.
 */
#include "social/csPopup_Event_Insurance.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/text/LO.h"
#include "engine/Platform.h"
#include "engine/PlatformStore.h"
#include "social/csDailyRewards.h"
#include "state/platform/csInAppItemController.h"
#include "state/stores/csMailController.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;

class EventPassTest : public SocialTest {
protected:
    static std::vector<csRecord> Mails() {
        return csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{});
    }
    static std::string Mail(const csRecord& mail) {
        auto field = [&](const char* name) {
            const std::string* value = mail.Find(name);
            return value ? *value : std::string("<none>");
        };
        // An empty description leaves two spaces in a row, which is why expected texts such as
        // "Gem  70" have them.
        return field("item") + " " + field("itemdesc") + " " + field("itemCount");
    }
    static void Count(const std::string& counter, int value) {
        Wallet().SetItemCount(counter, BigAmount(value));
    }
    // Mission and tier both count from 0, in the order that the stored claim keys use as well.
    static std::string Tier(int mission, int tier) {
        return "Mission_" + std::to_string(mission) + "/Tier_" + std::to_string(tier);
    }
};

TEST(csEventPassRulesTest, ThePeriodLineShowsPlainDatesOrNothing) {
    // Leading zeros and the time of day are dropped. If either end is missing or cannot be read,
    // the whole line is empty, never half a period.
    EXPECT_EQ(csEventPassRules::PeriodText("2026-12-01 00:00:00", "2027-01-09 23:59:59"),
              "2026.12.1 - 2027.1.9");
    EXPECT_EQ(csEventPassRules::PeriodText("", "2027-01-09 23:59:59"), "");
    EXPECT_EQ(csEventPassRules::PeriodText("soon", "2027-01-09"), "");
}

TEST_F(EventPassTest, TiersOfOneMissionAreClaimedApartAndATierAboveTheCounterIsRefused) {
    // 300 is enough for tiers 0 and 1 of this mission but not for tier 2.
    Count("Event_Insurance_BossKillCount_3", 300);
    popups->ShowPopup_Event_Insurance_2();
    Frames();
    EXPECT_TRUE(Shown(Tier(1, 0) + "/Button_Default/Ready"));
    EXPECT_TRUE(Shown(Tier(1, 1) + "/Button_Default/Ready"));
    EXPECT_FALSE(Shown(Tier(1, 2) + "/Button_Default/Ready"));
    // The higher tier is claimed first on purpose: tiers do not depend on each other, and the
    // mails come in the order of the presses, three tickets and then one.
    ASSERT_TRUE(Press(Tier(1, 1) + "/Button_Default"));
    EXPECT_EQ(Toast(), LO::String("Text_1_701"));
    ASSERT_TRUE(Press(Tier(1, 0) + "/Button_Default"));
    // The button of an unreached tier still reacts, but only with a toast; a repeated claim gets a
    // different one. Four presses therefore leave two mails.
    ASSERT_TRUE(Press(Tier(1, 2) + "/Button_Default"));
    EXPECT_EQ(Toast(), LO::String("Text_1_221"));
    ASSERT_TRUE(Press(Tier(1, 0) + "/Button_Default"));
    EXPECT_EQ(Toast(), LO::String("Text_1_222"));
    ASSERT_EQ(Mails().size(), 2u);
    EXPECT_EQ(Mail(Mails()[0]), "Ticket_GetRandomHero  3");
    EXPECT_EQ(Mail(Mails()[1]), "Ticket_GetRandomHero  1");
    EXPECT_EQ(Value("IsGetInsuranceReward_3_1_0"), "Y");
    EXPECT_EQ(Value("IsGetInsuranceReward_3_1_1"), "Y");
    // A refused claim writes nothing, so the tier can still be claimed once the counter gets
    // there.
    EXPECT_EQ(Value("IsGetInsuranceReward_3_1_2"), "");
    EXPECT_TRUE(Shown(Tier(1, 0) + "/Button_Default/Opened"));
    EXPECT_FALSE(Shown(Tier(1, 0) + "/Button_Default/Ready"));
}

TEST_F(EventPassTest, ACounterAboveTheNeedFillsTheBarAndShowsTheRealCount) {
    Count("Event_Insurance_BoxOpenCount_3", 75);
    popups->ShowPopup_Event_Insurance_2();
    Frames();
    EXPECT_EQ(Text(Tier(0, 1) + "/Count"), "(75/50" + LO::String("Text_1_89") + ")");
    // 75 of 50 would be 1.5, so the bar stops at full while the text keeps the real count. Tier 2
    // is half full at 75, so its need is 150.
    EXPECT_FLOAT_EQ(Top(Tier(0, 1) + "/Bar")->getComponent<eng::Image>()->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(Top(Tier(0, 2) + "/Bar")->getComponent<eng::Image>()->fillAmount(), 0.5f);
}

TEST_F(EventPassTest, OnlyAPassFlagOfYClaimsTheBonusAndAnyOtherOffersThePass) {
    // The counter reaches the tier, which leaves the pass flag as the only thing that decides.
    Count("Event_Insurance_CastleCount_3", 60);
    for (const char* flag : {"", "N"}) {
        SCOPED_TRACE(flag);
        SetValue("IsBuyInsuranceEventPass3", flag);
        popups->ShowPopup_Event_Insurance_2();
        Frames();
        EXPECT_TRUE(Shown(Tier(3, 1) + "/Button_Bonus/Locked"));
        ASSERT_TRUE(Press(Tier(3, 1) + "/Button_Bonus"));
        EXPECT_TRUE(Shown("PassPanel"));
        EXPECT_TRUE(Mails().empty());
        EXPECT_EQ(Value("IsGetBonusInsuranceReward_3_3_1"), "");
        // The first press closes just the pass panel; it takes a second one to close the popup
        // behind it.
        ASSERT_TRUE(Press("Button_Close"));
        EXPECT_FALSE(Shown("PassPanel"));
        ASSERT_TRUE(Press("Button_Close"));
        Frames();
    }
    SetValue("IsBuyInsuranceEventPass3", "Y");
    popups->ShowPopup_Event_Insurance_2();
    Frames();
    EXPECT_FALSE(Shown(Tier(3, 1) + "/Button_Bonus/Locked"));
    ASSERT_TRUE(Press(Tier(3, 1) + "/Button_Bonus"));
    const auto mails = Mails();
    // No mail existed before this press, so all three are this one bonus, sent as separate mails
    // with an SS hero each.
    ASSERT_EQ(mails.size(), 3u);
    const auto ss = csDailyRewards::AllSSHeroes();
    for (const auto& mail : mails) {
        EXPECT_EQ(*mail.Find("item"), "Memory_Hero");
        EXPECT_NE(std::find(ss.begin(), ss.end(), *mail.Find("itemdesc")), ss.end());
    }
    EXPECT_EQ(Value("IsGetBonusInsuranceReward_3_3_1"), "Y");
}

TEST_F(EventPassTest, APassBoughtFromTheNewYearPopupUnlocksItsOwnBonuses) {
    engine->createObject("InAppItemController")->addComponent<csInAppItemController>();
    // The price has to be known to the store before the panel opens, since the panel shows the
    // store's own text.
    engine->platform().store().setProduct(csEventPassRules::kPassProduct, "$4.99");
    Count("Event_NewYear_BoxOpenCount", 10);
    popups->ShowPopup_Event_NewYear();
    Frames();
    EXPECT_TRUE(Shown(Tier(0, 0) + "/Button_Bonus/Locked"));
    EXPECT_FALSE(Shown("PassHeld"));
    ASSERT_TRUE(Press("Button_Pass"));
    EXPECT_EQ(Text("PassPanel/Price"), "$4.99");
    ASSERT_TRUE(Press("PassPanel/Button_Buy"));
    ASSERT_FALSE(engine->platform().store().purchases().empty());
    EXPECT_EQ(engine->platform().store().purchases().back(), "vozuvored_event_resultpass");
    // The purchase is not finished within the press; these frames give it time to be delivered.
    Frames(30);
    // One purchase sets both flags, so a pass bought here also counts in the insurance popup. The
    // open popup updates its lock and panel without being reopened.
    EXPECT_EQ(Value("IsBuyNewYearEventPass"), "Y");
    EXPECT_EQ(Value("IsBuyInsuranceEventPass3"), "Y");
    EXPECT_FALSE(Shown("PassPanel"));
    EXPECT_TRUE(Shown("PassHeld"));
    EXPECT_FALSE(Shown(Tier(0, 0) + "/Button_Bonus/Locked"));
    ASSERT_TRUE(Press(Tier(0, 0) + "/Button_Bonus"));
    ASSERT_EQ(Mails().size(), 1u);
    EXPECT_EQ(Mail(Mails()[0]), "Gem  70");
    EXPECT_EQ(Value("IsGetBonusNewYearReward_0_0"), "Y");
}

TEST_F(EventPassTest, APassHolderSeesTheDelayPeriodAndTheChristmasPopupKeepsItsLineWithoutOne) {
    SetValue("IsBuyInsuranceEventPass3", "Y");
    // Both periods are stored, and the pass flag makes the popup pick the delay one.
    SetValue("GAME_EVENT_INSURANCE_3_EVENT_START", "2026-12-01 00:00:00");
    SetValue("GAME_EVENT_INSURANCE_3_EVENT_END", "2026-12-20 00:00:00");
    SetValue("GAME_EVENT_INSURANCE_3_DELAY_EVENT_START", "2026-12-21 00:00:00");
    SetValue("GAME_EVENT_INSURANCE_3_DELAY_EVENT_END", "2027-01-03 00:00:00");
    popups->ShowPopup_Event_Insurance_2();
    Frames();
    EXPECT_EQ(Text("Period"), "2026.12.21 - 2027.1.3");
    popups->ClearPopup();
    popups->ShowPopup_Event_Xmas();
    Frames();
    // The insurance dates are still stored, but this popup does not borrow them: its label exists
    // and stays empty.
    EXPECT_EQ(Text("Period"), "");
    ASSERT_TRUE(Press("Button_Pixie"));
    // The second popup opens on top of the first and does not replace it.
    EXPECT_EQ(popups->StackNames(), (std::vector<std::string>{"Popup_Event_Xmas", "Popup_Event_Pixie"}));
}

} // namespace
