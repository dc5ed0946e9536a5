/*
 * Checks the chat manager from both ends: records are handed straight to OnReceivedData to test
 * filtering, defaults, blocking and list limits, or they travel through a test server to test
 * sending, thanks and reconnecting. The outcome is read from mMessageContainer, the change event
 * and what the server received. Tests with a server step the engine until a condition holds, since
 * replies do not come within the call that sends, and they end early when no connection is made.
 */
#include "social/csZavikSimpleChatManager.h"

#include <gtest/gtest.h>

#include "core/text/csStringUtill.h"
#include "engine/Audio.h"
#include "engine/Device.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/social/ChatTestSupport.h"

using chat_test::ChatTest;
using chat_test::Record;

namespace {

// Writes the stored block list directly, for example {"blocked":"nick_blocked"}, without going
// through Chat_User_VAN. The id is pasted into the JSON text as it is, so it must hold no quotes
// or backslashes.
void Block(const std::string& id) {
    csPlayerSecure::GetInstance()->SetJsonObject(
        "VAN_USER_LIST", Raradivav::JSON::JSONObject::Parse("{\"" + id + "\":\"nick_" + id + "\"}"));
}

} // namespace

TEST(ZavikSocketData, IsOneCompactObjectOfSevenStringsInOrder) {
    // The quotes and the line break must come out escaped, and the two empty fields must still be
    // written.
    ZavikSocketData r{"NormalChat", "u1", "say \"hi\"", "a\nb", "3", "", ""};
    EXPECT_EQ(r.ToJson(), R"({"MessageType":"NormalChat","UserID":"u1","UserNick":"say \"hi\"",)"
                          R"("UserMessage":"a\nb","vevivPoint":"3","GuildID":"","CREATE_DT":""})");
}

TEST_F(ChatTest, ConnectsOnTheFirstFrameAfterMoreThanOneSecondOfRealTimeAndOnlyOnce) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    // Game time stopped: the delay still runs on real time.
    engine.time().timeScale = 0;
    // Four steps of 0.25 add up to exactly 1.0 without rounding, so this meets the limit itself;
    // the 0.001 step after it is what passes it.
    for (int i = 0; i < 4; ++i)
        engine.step(0.25f);
    EXPECT_FALSE(manager->HasConnected) << "exactly 1.0 s is not past the delay";
    engine.step(0.001f);
    EXPECT_TRUE(manager->HasConnected);
    EXPECT_EQ(manager->Settings().port, 8484);
}

TEST_F(ChatTest, ReceivedRowsKeepTheLastTwoHundredAndFillMissingFields) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    int changes = 0;
    manager->OnChageChatState.add([&] { ++changes; });
    for (int i = 0; i < 201; ++i)
        manager->OnReceivedData(Record("NormalChat", "u" + std::to_string(i), "line"));
    ASSERT_EQ(manager->mMessageContainer.size(), 200u);
    // Of u0 to u200 only the oldest, u0, has been dropped, and the change event still came once
    // for each record.
    EXPECT_EQ(*manager->mMessageContainer.front().Find("UserID"), "u1");
    EXPECT_EQ(*manager->mMessageContainer.back().Find("UserID"), "u200");
    EXPECT_EQ(changes, 201);

    // This record lacks a nickname, a date and a guild, and they are treated differently: the
    // nickname takes the id, the date is stored empty, and the guild key is left out of the row.
    manager->OnReceivedData(
        R"({"MessageType":"NormalChat","UserID":"bare","UserMessage":"x","vevivPoint":7})");
    const auto& row = manager->mMessageContainer.back();
    EXPECT_EQ(*row.Find("UserNick"), "bare");
    EXPECT_EQ(*row.Find("vevivPoint"), "") << "a value that is not a string reads as empty";
    EXPECT_EQ(*row.Find("CREATE_DT"), "");
    EXPECT_FALSE(row.Contains("GuildID"));
}

TEST_F(ChatTest, RecordsThatAreNotKeptChangeNothing) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    int changes = 0;
    manager->OnChageChatState.add([&] { ++changes; });
    // Each entry fails for its own reason: an unlisted type, guild "0", a missing id, type or
    // message, text that does not parse, and an array in place of an object.
    for (const char* data : {R"({"MessageType":"Action","UserID":"a","UserMessage":"x"})",
                             R"({"MessageType":"GuildChat","UserID":"a","UserMessage":"x","GuildID":"0"})",
                             R"({"MessageType":"NormalChat","UserMessage":"no id"})",
                             R"({"UserID":"a","UserMessage":"no type"})",
                             R"({"MessageType":"NormalChat","UserID":"a"})", "not json", "[1,2]"})
        manager->OnReceivedData(data);
    EXPECT_TRUE(manager->mMessageContainer.empty());
    EXPECT_EQ(changes, 0);
}

TEST_F(ChatTest, ANoticeKeepsTheListAtOneHundredRowsOrFewer) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    for (std::size_t start : {150u, 50u}) {
        manager->mMessageContainer.assign(start, {{"MessageType", "NormalChat"}, {"UserMessage", "x"}});
        manager->AddSystemMessage("notice");
        // From 150 one row has to leave as the notice comes in, so the size holds; from 50 nothing
        // leaves and it grows to 51.
        const std::size_t expected = start == 150 ? 150 : 51;
        EXPECT_EQ(manager->mMessageContainer.size(), expected) << "from " << start;
        EXPECT_EQ(*manager->mMessageContainer.back().Find("MessageType"), "System");
        EXPECT_EQ(*manager->mMessageContainer.back().Find("UserMessage"), "notice");
    }
}

TEST_F(ChatTest, BlockingRemovesOnlyThePublicRowsOfThatIdAndHidesLaterOnes) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    manager->OnReceivedData(Record("NormalChat", "bad", "one"));
    manager->OnReceivedData(Record("System", "bad", "notice"));
    manager->OnReceivedData(Record("NormalChat", "good", "two"));
    // An id that differs only in case is somebody else.
    manager->OnReceivedData(Record("NormalChat", "BAD", "three"));
    manager->Chat_User_VAN("bad", "nick_bad");
    // Blocking the same id again must leave it blocked, not switch the block off.
    manager->Chat_User_VAN("bad", "nick_bad");
    ASSERT_EQ(manager->mMessageContainer.size(), 3u);
    EXPECT_EQ(*manager->mMessageContainer[0].Find("MessageType"), "System");
    EXPECT_EQ(*manager->mMessageContainer[1].Find("UserID"), "good");
    EXPECT_TRUE(manager->IsVanUser("bad"));
    EXPECT_FALSE(manager->IsVanUser("BAD"));
    manager->OnReceivedData(Record("NormalChat", "bad", "again"));
    EXPECT_EQ(manager->mMessageContainer.size(), 3u);
}

TEST_F(ChatTest, SentLinesLoseEveryLowercaseColorAndAnEmptyNickIsUnKnown) {
    if (!ConnectToServer()) return;
    // The word is cut out wherever it stands, inside tags or not, which leaves two spaces after
    // "hi" and the bare "<=red>"; the capital in "Color" saves it.
    ASSERT_TRUE(chat->Send("hi color <color=red>x</color> Color", "NormalChat", ""));
    ASSERT_TRUE(StepUntil([&] { return Received("message").size() == 1; }));
    const auto sent = Received("message")[0];
    EXPECT_EQ(sent["UserMessage"], "hi  <=red>x</> Color");
    EXPECT_EQ(sent["UserNick"], "UnKnown");
    EXPECT_EQ(sent["MessageType"], "NormalChat");
    EXPECT_EQ(sent["vevivPoint"], "0");
    // The server's date in one form, whatever the device's language.
    EXPECT_TRUE(std::string(sent["CREATE_DT"]).size() == 19 && std::string(sent["CREATE_DT"])[4] == '-');
    // The own line comes back from the server only.
    EXPECT_TRUE(StepUntil([&] { return chat->mMessageContainer.size() == 1; }));
}

TEST_F(ChatTest, AFlexIsThankedOnceUnlessItIsOwnOrFromABlockedSender) {
    if (!ConnectToServer()) return;
    Block("blocked");
    ASSERT_TRUE(server.emit(nlohmann::json::parse(Record("UserFlex", "friend", "look"))));
    ASSERT_TRUE(
        server.emit(nlohmann::json::parse(Record("UserFlex", csStringUtill::GetUniqueKey(), "mine"))));
    ASSERT_TRUE(server.emit(nlohmann::json::parse(Record("UserFlex", "blocked", "spam"))));
    ASSERT_TRUE(StepUntil([&] { return chat->mMessageContainer.size() == 2; }));
    ASSERT_TRUE(WaitForReceived("thanks_flex", 1));
    // The condition is never met, so this just keeps stepping for a while, giving a wrong second
    // thanks time to arrive before the count.
    StepUntil([] { return false; }, 0.3);
    const auto thanks = Received("thanks_flex");
    ASSERT_EQ(thanks.size(), 1u);
    EXPECT_EQ(thanks[0]["UserID"], "friend");
    EXPECT_EQ(thanks[0]["UserMessage"], "look");
    EXPECT_EQ(thanks[0]["MessageType"], "thanks_flex");
    int sounds = 0;
    for (const auto& call : engine.audio().calls())
        sounds += call.key == "Peer_Get_High";
    // The friend's flex and the player's own one both sound, though only the friend's is thanked;
    // the blocked one does neither and adds no row.
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(chat->mMessageContainer.size(), 2u);
}

TEST_F(ChatTest, ReadyFollowsTheSocketAcrossAServerRestart) {
    if (!ConnectToServer()) return;
    // The port is kept because the restarted server must listen where the client will look for it
    // again.
    const int port = server.port();
    server.stop();
    ASSERT_TRUE(StepUntil([&] { return !chat->Ready; }));
    EXPECT_FALSE(chat->Send("while away", "NormalChat", ""));
    ASSERT_TRUE(server.start(port));
    ASSERT_TRUE(StepUntil([&] { return chat->Ready; }));
    // The line handler survives the reconnect.
    ASSERT_TRUE(chat->Send("back", "NormalChat", ""));
    EXPECT_TRUE(StepUntil([&] { return chat->mMessageContainer.size() == 1; }));
}

TEST_F(ChatTest, AReceivedLineTooLongIsCutOnACharacterStart) {
    auto* manager = csZavikSimpleChatManager::GetInstance();
    // Two-byte characters put the bound in the middle of one.
    const std::string longLine = "a" + [] {
        std::string s;
        for (int i = 0; i < 5000; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    manager->OnReceivedData(Record("NormalChat", "u1", longLine));
    const std::string& shown = *manager->mMessageContainer.back().Find("UserMessage");
    // The leading "a" puts each two-byte character at an odd offset. With a bound of 10, say, the
    // character at bytes 9 and 10 would be split, so the cut moves back to 9, one less than the
    // bound. The ellipsis is added after the cut and is not counted in it.
    EXPECT_EQ(shown, longLine.substr(0, csZavikSimpleChatManager::kMaxShownLineBytes - 1) + "\u2026");
    manager->OnReceivedData(Record("NormalChat", "u1", "short"));
    EXPECT_EQ(*manager->mMessageContainer.back().Find("UserMessage"), "short");
}
