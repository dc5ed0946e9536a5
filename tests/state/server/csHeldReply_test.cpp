#include <gtest/gtest.h>

#include <memory>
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
    std::shared_ptr<csHeldReply> AskTime() {
        return csHeldReply::Ask("util/time", [](csHeldReply::Reader receive) {
            Http::GetInstance()->GetTime(std::move(receive));
        });
    }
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
