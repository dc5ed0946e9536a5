// The client against the local game server, run in this process on a free loopback port.
// The server's HTTP library flags reach this file only when the test links the server.
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/json/JSONObject.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/ClientTestSupport.h"
#include "tests/state/LocalGameServer.h"

namespace fs = std::filesystem;
using Raradivav::JSON::JSONObject;
using Http = csZavikHttpManager;

namespace {

struct Reply {
    bool done = false;
    JSONObject node;
    Http::ResponseStatus status = Http::ResponseStatus_Client_Error;

    std::string Status() const {
        const JSONObject* s = node.GetField("status");
        return s ? s->Text() : "";
    }
    const JSONObject* Result(const char* name) const {
        const JSONObject* result = node.GetField("result");
        return result ? result->GetField(name) : nullptr;
    }
};

} // namespace

class csZavikHttpManagerServerTest : public client_test::LocalServerTest {
protected:
    void SetUp() override {
        StartLocal("client-server", 4);
        StartGame();
        engine->device().deviceId = "E2E-DEVICE";
    }

    /// Runs frames until the reply arrived (bounded, so a lost reply fails instead of hanging).
    void Wait(const Reply& reply) {
        // Bounded in wall time, far above a quiet machine's need: the server shares a loaded one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!reply.done && std::chrono::steady_clock::now() < end) {
            engine->step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(reply.done) << "no reply";
    }
    static Http::HttpResponser Into(Reply& reply) {
        return [&reply](JSONObject& node, Http::ResponseStatus status) {
            reply.node = std::move(node);
            reply.status = status;
            reply.done = true;
        };
    }
    Http* client() { return Http::GetInstance(); }

    /// The launch's login: the token and the user id go into the preferences.
    void Login(const std::string& authType, const std::string& authId) {
        Reply login;
        client()->CheckPlayerLogin(Into(login), authType, authId);
        Wait(login);
        ASSERT_EQ(login.Status(), "1") << login.node.ToString();
        Http::SetPlayerAccessToken(login.Result("ACCESSTOKEN")->Text());
        Http::SetUId(login.Result("USER_ID")->Text());
    }
    Reply GetAll() {
        Reply r;
        client()->GetUserDataAll(Into(r));
        Wait(r);
        return r;
    }
};

TEST_F(csZavikHttpManagerServerTest, PlayerDataSurvivesUploadsAndAServerRestart) {
    Login("guest", "E2E-DEVICE");
    ASSERT_FALSE(Http::GetUId().empty());

    Reply first = GetAll();
    EXPECT_EQ(first.status, Http::ResponseStatus_Success);
    EXPECT_EQ(first.Status(), "4") << "a new player holds no data";

    // A new player's first whole upload carries the empty object, "null": taken, nothing stored.
    Reply empty;
    client()->SetUserDataAll(Into(empty), JSONObject());
    Wait(empty);
    EXPECT_EQ(empty.Status(), "1") << empty.node.ToString();
    EXPECT_EQ(GetAll().Status(), "4");

    const std::string whole =
        R"({"Gold":"100","Nick":"a b&c=d%+","Text":"\uD55C","HeroList":[{"Key":"Hero_1"}]})";
    Reply setAll;
    client()->SetUserDataAll(Into(setAll), JSONObject::Parse(whole));
    Wait(setAll);
    ASSERT_EQ(setAll.Status(), "1") << setAll.node.ToString();

    Reply second = GetAll();
    ASSERT_EQ(second.Status(), "1");
    ASSERT_TRUE(second.Result("DATA"));
    EXPECT_EQ(second.Result("DATA")->ToString(), whole) << "escaping twice loses nothing";
    EXPECT_EQ(second.Result("VERSION")->Text(), "1");

    Reply part;
    client()->SetUserDataElement(Into(part), JSONObject::Parse(R"({"Gold":"250","Gem":"5"})"));
    Wait(part);
    ASSERT_EQ(part.Status(), "1") << part.node.ToString();

    // "null" over data that is held is refused and changes nothing.
    Reply wipe;
    client()->SetUserDataAll(Into(wipe), JSONObject());
    Wait(wipe);
    EXPECT_EQ(wipe.Status(), "-3");

    // While the server is down a request still answers, as a client error.
    engine->http().useCurl(); // drops kept-alive connections, so the server stops at once
    local.Stop();
    Reply offline;
    client()->GetTime(Into(offline));
    Wait(offline);
    EXPECT_EQ(offline.status, Http::ResponseStatus_Client_Error);
    EXPECT_TRUE(offline.node.IsNull());

    StartServer(4);
    csStaticGameSetting::Settings().testServerBase = local.Base();
    Reply third = GetAll();
    ASSERT_EQ(third.Status(), "1") << "the token outlives the restart: " << third.node.ToString();
    const JSONObject* data = third.Result("DATA");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetField("Gold")->Text(), "250");
    EXPECT_EQ(data->GetField("Gem")->Text(), "5");
    EXPECT_EQ(data->GetField("Nick")->Text(), "a b&c=d%+");
    EXPECT_EQ(data->GetField("Text")->str(), "\\uD55C");
    EXPECT_EQ(data->GetField("HeroList")->ToString(), R"([{"Key":"Hero_1"}])");
}

TEST_F(csZavikHttpManagerServerTest, ABarredUserGetsMinus66WithTheReasonDecoded) {
    Admin("bar", R"({"authType":"guest","authId":"BAD-DEVICE","reason":"부정 사용"})");
    Reply login;
    client()->CheckPlayerLogin(Into(login), "guest", "BAD-DEVICE");
    Wait(login);
    EXPECT_EQ(login.status, Http::ResponseStatus_Success);
    ASSERT_EQ(login.Status(), "-66") << login.node.ToString();
    EXPECT_EQ(std::stoi(login.Status()), Http::ResponseStatus_AbusingUser);
    EXPECT_FALSE(login.Result("ACCESSTOKEN"));
    ASSERT_TRUE(login.Result("EXP"));
    EXPECT_EQ(Http::DecodeEncodedNonAsciiCharacters(std::string(login.Result("EXP")->str())), "부정 사용");
}

TEST_F(csZavikHttpManagerServerTest, StartUpRequestsAnswerWithoutAToken) {
    Reply state, stamp, events;
    client()->ServerStateCheck(Into(state));
    client()->GetTimeStamp(Into(stamp));
    client()->CheckGameEventState(Into(events));
    Wait(state);
    Wait(stamp);
    Wait(events);
    EXPECT_EQ(state.node.GetField("android")->Text(), "1");
    EXPECT_FALSE(stamp.node.GetField("TIMESTAMP_STRING")->Text().empty());
    EXPECT_EQ(events.Status(), "1");
    EXPECT_TRUE(events.node.GetField("game_event")->IsArray());
}

#endif
