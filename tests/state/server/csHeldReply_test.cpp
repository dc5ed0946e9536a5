#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "state/server/csHeldReply.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/ClientTestSupport.h"

using client_test::ScriptedClientTest;
using Raradivav::JSON::JSONObject;
using Http = csZavikHttpManager;

namespace {

struct Read {
    std::string text;
    Http::ResponseStatus status;
};

class csHeldReplyTest : public ScriptedClientTest {
protected:
    static void SendTime(csHeldReply::Reader receive) { Http::GetInstance()->GetTime(std::move(receive)); }
    std::shared_ptr<csHeldReply> AskTime() { return ahead->Ask("util/time", SendTime); }
    std::shared_ptr<csRequestsAhead> ahead = std::make_shared<csRequestsAhead>(2);
    csHeldReply::Reader Record() {
        return [this](JSONObject& reply, Http::ResponseStatus status) {
            reads.push_back({reply.ToString(), status});
        };
    }
    std::vector<Read> reads;
};

// Whichever comes second, the reply or the reader, runs the reader, exactly once.
TEST_F(csHeldReplyTest, TheReplyIsReadOnceWhicheverComesFirst) {
    for (bool replyFirst : {true, false}) {
        SCOPED_TRACE(replyFirst ? "reply first" : "reader first");
        reads.clear();
        http->queue(eng::HttpAnswer::reply(200, R"({"status":"1","DATE":"d"})"));
        auto held = AskTime();
        if (replyFirst) {
            Frames();
            EXPECT_TRUE(held->Waiting());
            EXPECT_TRUE(reads.empty());
        }
        held->Take(Record());
        held->Take(Record());
        Frames();
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].text, R"({"status":"1","DATE":"d"})");
        EXPECT_EQ(reads[0].status, Http::ResponseStatus_Success);
        EXPECT_FALSE(held->Waiting());
    }
    EXPECT_EQ(http->requests().size(), 2u);
}

// A failure is held like any reply, and a reader that trips over a held reply stays inside it.
TEST_F(csHeldReplyTest, AFailureIsHeldAndAThrowingReaderEndsOnlyItsOwnReading) {
    http->queue(eng::HttpAnswer::networkError());
    auto held = AskTime();
    Frames();
    EXPECT_NO_THROW(held->Take([this](JSONObject& reply, Http::ResponseStatus status) {
        reads.push_back({reply.ToString(), status});
        throw std::runtime_error("bad reply");
    }));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].status, Http::ResponseStatus_Client_Error);
    EXPECT_EQ(reads[0].text, "null");
}

// Two at a time: the third goes out when a reply frees its place, and none once the asker is gone.
TEST_F(csHeldReplyTest, NoMoreThanTheWindowIsInFlightAndTheRestFollowInOrder) {
    http->setHandler(
        [](const eng::HttpRequest&) -> std::optional<eng::HttpAnswer> { return eng::HttpAnswer::hold(); });
    std::vector<std::shared_ptr<csHeldReply>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(AskTime());
    EXPECT_EQ(http->requests().size(), 2u);
    EXPECT_EQ(ahead->InFlight(), 2);
    held[2]->Take(Record());
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, R"({"n":"1"})")));
    Frames();
    EXPECT_EQ(http->requests().size(), 3u);
    EXPECT_TRUE(held[0]->Waiting());
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, R"({"n":"2"})")));
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, R"({"n":"3"})")));
    Frames();
    // The reader of the third was waiting and has read it; the fourth went out meanwhile.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].text, R"({"n":"3"})");
    EXPECT_EQ(http->requests().size(), 4u);

    auto dropped = std::make_shared<csRequestsAhead>(1);
    auto first = dropped->Ask("util/time", SendTime);
    auto second = dropped->Ask("util/time", SendTime);
    dropped.reset();
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, "{}")));
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, "{}")));
    Frames();
    EXPECT_EQ(http->requests().size(), 5u);

    // A reply let go of while its request waits for room is never asked for; one a reader took
    // before letting go of it still is, and is read.
    auto window = std::make_shared<csRequestsAhead>(1);
    auto going = window->Ask("util/time", SendTime);
    auto letGo = window->Ask("util/time", SendTime);
    auto taken = window->Ask("util/time", SendTime);
    letGo.reset();
    taken->Take(Record());
    taken.reset();
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, "{}")));
    Frames();
    EXPECT_EQ(http->requests().size(), 7u);
    EXPECT_EQ(window->InFlight(), 1);
    ASSERT_TRUE(http->answerHeld(eng::HttpAnswer::reply(200, R"({"n":"4"})")));
    Frames();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].text, R"({"n":"4"})");
}

// Nothing held: the step sends its own request, as it always did.
TEST_F(csHeldReplyTest, WithNothingHeldTheStepAsksForItself) {
    http->queue(eng::HttpAnswer::reply(200, R"({"status":"1"})"));
    csHeldReply::TakeOrAsk(
        nullptr, [](csHeldReply::Reader receive) { Http::GetInstance()->GetTime(std::move(receive)); },
        Record());
    EXPECT_EQ(http->requests().size(), 1u);
    Frames();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].status, Http::ResponseStatus_Success);
}

} // namespace
