/*
 * Drives the mailbox popup through its buttons against a scripted HTTP queue, and checks when a
 * claim gives its reward, keeps the mail or drops it. Local mails go into the mail store before
 * the popup opens; server mails come from a queued list answer and need an access token set first.
 * Answers are used in queue order, so each test queues them before the press that sends the
 * requests: the deletion comes first, then the upload of a granted reward, then a fresh list. The
 * wallet, the local mail store, the pending grants and the request log are then read to see how
 * far the claim got.
 */
#include "social/csPopup_Mail.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Http.h"
#include "engine/HttpScripted.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPendingGrants.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;
using Kind = links::CashWallet::CashStateType;

class csPopup_MailTest : public SocialTest {
protected:
    // Entries are pasted in as ready JSON, so a caller with several mails joins them with commas
    // itself. An empty string yields an empty result array, the answer of a mailbox with no server
    // mail.
    static std::string ServerList(const std::string& entries) {
        return R"({"status":"1","message":"success","result":[)" + entries + "]}";
    }
    // Builds one unread, undeleted mail. The count stays a JSON string and nothing is escaped, so
    // arguments must not contain quotes or backslashes. The mail number may carry a prefix, as in
    // key_123.
    static std::string Entry(const std::string& no, const std::string& item, const std::string& count) {
        return R"({"MAIL_NO":")" + no +
               R"(","_READ":"N","_DELETE":"N","EXPIRE_START_DT":"2026-01-01 10:00:00",)"
               R"("EXPIRE_END_DT":"2030-01-01 00:00:00","MAIL_INFO":{"title":"Gift","message":"Hi","item":")" +
               item + R"(","itemdesc":"","itemCount":")" + count + R"("}})";
    }
    void Reply(const std::string& body) { http->queue(eng::HttpAnswer::reply(200, body)); }
    // The status says the request was handled, while the count says how many mails were deleted.
    // Done(0) is therefore a successful answer that still must not lead to a grant.
    static std::string Done(int deleted = 1) {
        return R"({"status":"1","result":{"count":)" + std::to_string(deleted) + "}}";
    }
    // The refusal travels in the body under HTTP 200, so it exercises the status check rather than
    // the transport error path.
    static std::string Refused() { return R"({"status":"-3","message":"refused"})"; }

    // Frames run before the component is fetched, so the list answer has been handled by the time
    // a test reads the rows. The result is null when no popup is on top.
    csPopup_Mail* Open() {
        popups->ShowPopup_Mail();
        Frames();
        auto* top = Top();
        return top ? top->getComponent<csPopup_Mail>() : nullptr;
    }
    /// The form field of the last request to the action.
    std::string Sent(const std::string& action, const std::string& field) const {
        // Walking backwards makes the newest matching request win. One that lacks the field does
        // not end the search, so an older request can supply the value. The action is matched as a
        // substring: "mail/delete" also matches "mail/deleteIndividual".
        for (auto it = http->requests().rbegin(); it != http->requests().rend(); ++it) {
            if (it->url.find(action) == std::string::npos) continue;
            for (const auto& [name, value] : it->form)
                if (name == field) return value;
        }
        // A marker instead of an empty string keeps a missing field apart from a field sent empty.
        return "<not sent>";
    }
    // Each comparison adds 0 or 1. The count covers the whole test, so after a retry it includes
    // the refused attempt too.
    int Requests(const std::string& action) const {
        int n = 0;
        for (const auto& request : http->requests())
            n += request.url.find(action) != std::string::npos;
        return n;
    }
    // Goes the way a player does, from the row to the read view to its claim button, and leaves
    // the read view as the claim left it. A failed ASSERT here returns from this helper only; the
    // calling test carries on.
    void Claim(const std::string& mailNo) {
        ASSERT_TRUE(Press("List/Mail_" + mailNo + "/Button_Read")) << mailNo;
        ASSERT_TRUE(Shown("ReadPopup"));
        ASSERT_TRUE(Press("ReadPopup/Button_Claim"));
        Frames();
    }
    static std::string Gold() { return Cash(Kind::CashStateType_GOLD); }
};

TEST_F(csPopup_MailTest, AnEmptyMailboxShowsItsMarkerAndHasNothingToClaimAll) {
    auto* mailbox = Open();
    ASSERT_NE(mailbox, nullptr);
    EXPECT_EQ(Text("Count"), "0");
    EXPECT_TRUE(Shown("Empty"));
    ASSERT_TRUE(Press("Button_ClaimAll"));
    EXPECT_EQ(Toast(), "There is no mail to claim all at once.");
}

TEST_F(csPopup_MailTest, ALocalMailIsClaimedFromItsReadViewAndGoes) {
    // Local mails are numbered in order of creation, so these two become rows C1 and C2. Gold
    // needs no item key, hence the empty fourth argument.
    csMailController::CreateLocalMail("Stage clear", "Well done", "Gold", "", "250");
    csMailController::CreateLocalMail("Gift", "An item", "Item", "Item_Type_01", "1");
    Open();
    EXPECT_EQ(Text("Count"), "2");
    EXPECT_EQ(Text("List/Mail_C1/Title"), "Stage clear");
    EXPECT_TRUE(Shown("List/Mail_C1/Rewards/Slot_0"));
    EXPECT_EQ(Text("List/Mail_C1/Rewards/Slot_0/Number_Text"), "250");
    Claim("C1");
    EXPECT_EQ(Gold(), "250");
    EXPECT_TRUE(Shown("GetItem"));
    EXPECT_EQ(Text("GetItem/TypeLabel"), "You got gold!");
    EXPECT_EQ(Text("Count"), "1");
    // The store is checked as well as the label: a mail that vanished only from the list would
    // come back at the next opening.
    EXPECT_EQ(csMailController::GetLocalMailContainer()->size(), 1u);
    // The overlay's OK closes it and the read view under it.
    ASSERT_TRUE(Press("GetItem/Button_Ok"));
    EXPECT_FALSE(Shown("GetItem"));
    EXPECT_FALSE(Shown("ReadPopup"));
    // The second mail keeps the id C2 after C1 has gone; rows are not renumbered when a mail
    // leaves.
    Claim("C2");
    EXPECT_EQ(csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle), 1);
}

TEST_F(csPopup_MailTest, AReadMailOrANoticeClaimsNothing) {
    csMailController::CreateLocalMail("News", "Hello", "NOTICE", "", "");
    Open();
    // The press itself succeeds, but a notice holds no reward: the mail stays in the store and no
    // upload is sent.
    Claim("C1");
    auto* button = Top("ReadPopup/Button_Claim")->getComponent<eng::Image>();
    EXPECT_EQ(button->sprite, "Ui_Button_Popup_01");
    EXPECT_EQ(csMailController::GetLocalMailContainer()->size(), 1u);
    EXPECT_EQ(Requests("userdata/setAll"), 0);
}

TEST_F(csPopup_MailTest, AServerMailIsGrantedOnlyOnceItsDeletionIsConfirmed) {
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    Reply(ServerList(Entry("key_123", "Gold", "40")));
    Open();
    // The popup asks for the list again after a failed deletion, so a refusal needs two answers.
    // The second list still holds the mail, as the server did not delete it.
    Reply(Refused());
    Reply(ServerList(Entry("key_123", "Gold", "40")));
    Claim("key_123");
    // The deletion sends the bare number: key_123 names the row, while 123 goes to the server.
    EXPECT_EQ(Sent("mail/delete", "mailNo"), "123");
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(Toast(), "The mail could not be claimed now. Please try again.");
    EXPECT_FALSE(Top()->getComponent<csPopup_Mail>()->mIsProcessing);
    EXPECT_EQ(Text("Count"), "1");

    // No answer at all ends the busy state the same way.
    http->queue(eng::HttpAnswer::networkError());
    Reply(ServerList(Entry("key_123", "Gold", "40")));
    Claim("key_123");
    // Without an answer the client cannot know whether the mail was deleted, so it must not grant.
    // Granting here could pay the same mail twice.
    EXPECT_EQ(Gold(), "0");
    EXPECT_FALSE(Top()->getComponent<csPopup_Mail>()->mIsProcessing);

    // The same mail is claimed a third time and now pays once, 0 to 40, which shows that the two
    // failures neither lost it nor left a part of its reward behind.
    Reply(Done());
    Reply(ServerList(""));
    Claim("key_123");
    EXPECT_EQ(Gold(), "40");
    EXPECT_EQ(Text("Count"), "0");
}

TEST_F(csPopup_MailTest, AClaimThatCannotGoAheadKeepsItsMailAndABrokenOneGoesForNothing) {
    // Four boxes fill the chest slots, so the chest mail below has nowhere to go.
    for (int i = 0; i < 4; ++i)
        csGameInfoController::GetInstance()->AddItemInfo("Box", {{"Class", "C"}}, false);
    csMailController::CreateLocalMail("Chests", "", "ItemBox", "C", "1");
    // This count is a number, though a negative one, so the claim is refused and the mail stays.
    // That differs from "lots" below, which is no number and costs the mail its place.
    csMailController::CreateLocalMail("Below zero", "", "Gold", "", "-1000000");
    csMailController::CreateLocalMail("Other spelling", "", "vozuvored_package_dragon_item", "", "1");
    csMailController::CreateLocalMail("Broken", "", "Gem", "", "lots");
    Open();
    Claim("C1");
    EXPECT_EQ(Toast(), "The chest slots are full. Open or clear a chest first.");
    EXPECT_TRUE(scenes.filed.empty());
    Claim("C2");
    Claim("C3");
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(Wallet().GetItemCount("Prev_InAppCount_vozuvored_package_dragon_item").ToString(), "0");
    EXPECT_EQ(csMailController::GetLocalMailContainer()->size(), 4u);
    // Taken after the three refused claims, so the comparison below measures the broken mail
    // alone.
    const int uploads = Requests("userdata/setAll");
    // A count that is no number can never be granted: the mail goes, nothing is given or uploaded.
    Claim("C4");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
    EXPECT_EQ(csMailController::GetLocalMailContainer()->size(), 3u);
    EXPECT_EQ(Requests("userdata/setAll"), uploads);
}

TEST_F(csPopup_MailTest, AServerMailIsGrantedOnlyWhenTheServerDeletedThatMail) {
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    Reply(ServerList(Entry("7", "Gold", "40")));
    Open();
    // The status is "1" here as in a real success; the zero count alone has to stop the grant.
    Reply(Done(0)); // not the player's, or gone already
    Reply(ServerList(Entry("7", "Gold", "40")));
    Claim("7");
    EXPECT_EQ(Gold(), "0");
    EXPECT_TRUE(csPendingGrants::Kept().empty()) << "a refused deletion keeps nothing on the device";
}

TEST_F(csPopup_MailTest, AServerMailsGrantIsKeptOnTheDeviceUntilItsUploadIsAnswered) {
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    Reply(ServerList(Entry("7", "Gem", "500")));
    Open();
    Reply(Done());
    // The queue order follows the claim: deletion, upload, list. Holding the middle answer freezes
    // the claim between the grant and its confirmation, the state this test inspects.
    http->queue(eng::HttpAnswer::hold()); // the upload
    Reply(ServerList(""));
    Claim("7");
    ASSERT_EQ(Requests("userdata/setAll"), 1);
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "500");
    // The gems are already in the wallet while the record still exists, so a kept record alone
    // does not mean that its reward is missing. The applied mark tells the two cases apart.
    const auto kept = csPendingGrants::Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].reward.Describe(), "Gem x500");
    EXPECT_TRUE(csPendingGrants::IsApplied(kept[0].id)) << "the upload carries the grant's mark";
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, R"({"status":"1"})")));
    Frames();
    EXPECT_TRUE(csPendingGrants::Kept().empty());
}

TEST_F(csPopup_MailTest, ClaimAllSkipsNoticesAndItemsAndSendsOneDeleteList) {
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    // Of the four local mails, a and d take part in the claim of all, while b and c must be left
    // behind. With the two server mails the list shows six.
    csMailController::CreateLocalMail("a", "", "Gold", "", "5");
    csMailController::CreateLocalMail("b", "", "NOTICE", "", "");
    csMailController::CreateLocalMail("c", "", "Item", "Item_Type_01", "1");
    csMailController::CreateLocalMail("d", "", "Hero", "Hero_01", "1", "MAX");
    Reply(ServerList(Entry("40", "Gold", "100") + "," + Entry("41", "Gem", "3")));
    Open();
    EXPECT_EQ(Text("Count"), "6");

    // A refusal keeps every mail of the claim, the local ones too.
    Reply(Refused());
    Reply(ServerList(Entry("40", "Gold", "100") + "," + Entry("41", "Gem", "3")));
    ASSERT_TRUE(Press("Button_ClaimAll"));
    Frames();
    // The local gold needs no server, yet it waits for the deletion as well: the claim goes
    // through as a whole or not at all.
    EXPECT_EQ(Gold(), "0");
    EXPECT_EQ(csMailController::GetLocalMailContainer()->size(), 4u);

    Reply(Done(2));
    Reply(ServerList(""));
    ASSERT_TRUE(Press("Button_ClaimAll"));
    Frames();
    EXPECT_EQ(Requests("mail/deleteIndividual"), 2);
    // Both server mails share one request as a JSON array of strings, with 41 ahead of 40.
    EXPECT_EQ(Sent("mail/deleteIndividual", "mailNoArr"), R"(["41","40"])");
    // The sum joins both sources: 5 from the local mail and 100 from the server.
    EXPECT_EQ(Gold(), "105");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "3");
    EXPECT_EQ(Requests("userdata/setAll"), 1) << "the claim uploads at once, hero or not";
    // The claim of all gives heroes at level 1.
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "Level"), "1");
    const auto kept = csMailController::GetLocalMailContainer();
    // The notice and the item remain in their old order; the gold and the hero have left the
    // store.
    ASSERT_EQ(kept->size(), 2u);
    EXPECT_EQ(*(*kept)[0].Find("item"), "NOTICE");
    EXPECT_EQ(*(*kept)[1].Find("item"), "Item");
    EXPECT_EQ(Text("Count"), "2");
}

TEST_F(csPopup_MailTest, ClaimAllGrantsSumsPastThirtyTwoBitsWholeAndKeepsThemSo) {
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    // Each count fits a signed 32-bit integer, whose limit is 2147483647, but the sums do not:
    // 4000000000 chips and 3000000000 tickets. An overflow could therefore only come from adding
    // the mails up.
    const std::string mails = Entry("50", "Memory_Chip", "2000000000") + "," +
                              Entry("51", "Memory_Chip", "2000000000") + "," +
                              Entry("52", "Ticket_GetRandomHero", "1500000000") + "," +
                              Entry("53", "Ticket_GetRandomHero", "1500000000");
    Reply(ServerList(mails));
    Open();
    Reply(Done(4));
    // The upload stays open so that the pending grants are still on the device when the loop below
    // reads them.
    http->queue(eng::HttpAnswer::hold()); // the upload
    Reply(ServerList(""));
    ASSERT_TRUE(Press("Button_ClaimAll"));
    Frames();
    EXPECT_EQ(Wallet().GetItemCount("Memory_Chip").ToString(), "4000000000");
    EXPECT_EQ(Wallet().GetItemCount("Ticket_GetRandomHero").ToString(), "3000000000");
    // What a start would give if the game ended now: the same whole sums.
    std::vector<std::string> kept;
    for (const auto& pending : csPendingGrants::Kept()) {
        // A kept sum has to pass the reward's own check, or it would be refused when it is given
        // later.
        EXPECT_EQ(pending.reward.Check(), csReward::Refusal::None) << pending.reward.Describe();
        kept.push_back(pending.reward.Describe());
    }
    // Mails of the same item are merged before they are kept: four mails leave two records.
    EXPECT_EQ(kept,
              (std::vector<std::string>{"Memory_Chip x4000000000", "Ticket_GetRandomHero x3000000000"}));
}

TEST_F(csPopup_MailTest, OfflineAClaimOnlyToastsAndTheBackKeyClosesTheReadViewFirst) {
    csMailController::CreateLocalMail("a", "", "Gold", "", "5");
    Open();
    ASSERT_TRUE(Press("List/Mail_C1/Button_Read"));
    // The connection drops after the read view is open, so it is the claim button that has to
    // notice it.
    engine->device().internetReachability = eng::Reachability::NotReachable;
    ASSERT_TRUE(Press("ReadPopup/Button_Claim"));
    EXPECT_EQ(Toast(), "Please check your network connection.");
    EXPECT_EQ(Gold(), "0");
    auto* mailbox = Top()->getComponent<csPopup_Mail>();
    // The first back key hides the read view and leaves the popup on the stack; the second one
    // closes the popup itself.
    mailbox->ButtonActionEscape();
    EXPECT_FALSE(Shown("ReadPopup"));
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Mail"});
    mailbox->ButtonActionEscape();
    Frames();
    EXPECT_TRUE(popups->StackNames().empty());
}

} // namespace
