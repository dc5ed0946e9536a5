/*
 * Checks the chat prototype from the delayed connection up to a line that travels through a real
 * server process. The first tests need no server: they drive the delay with exact steps, check the
 * outgoing JSON and hand received records straight to the manager. The last one loads the scene,
 * types and clicks like a user, and waits in real time, since the answer comes from another
 * process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/settings/csStaticGameSetting.h"
#include "devtools/ChatManager.h"
#include "devtools/csChatPrototypeScene.h"
#include "devtools/csChatSample.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "tests/engine/ChatServerProcess.h"

namespace {

/// Steps until the condition holds or `seconds` of wall time pass, far above a quiet machine's need.
bool StepUntil(eng::Engine& engine, const std::function<bool()>& done, double seconds = 30) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
        engine.step(0.05f);
        // The short sleep gives the server process and the network time to work; without it the
        // loop would only burn processor time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Asked once more, so a condition that came true right at the deadline still counts.
    return done();
}

} // namespace

TEST(csChatSample, WithoutInitTheDelayNeverRunsAndAfterItConnectsPastTheThreshold) {
    eng::Engine engine;
    auto* sample = csChatSample::GetInstance();
    EXPECT_EQ(sample->gameObject()->name(), "ChatSample");
    EXPECT_EQ(csChatSample::Settings().port, 8282);
    // Two seconds of game time, twice the threshold, must leave the timer at 0 because Init has
    // not been called.
    for (int i = 0; i < 40; ++i)
        engine.step(0.05f);
    EXPECT_FALSE(sample->HasConnected);
    EXPECT_EQ(sample->delayTimer, 0);
    sample->Init();
    // 0.25 is exact in binary, so four steps add up to exactly 1.0. The comparison is strict, and
    // only the extra 0.01 passes it.
    for (int i = 0; i < 4; ++i)
        engine.step(0.25f);
    EXPECT_FALSE(sample->HasConnected) << "exactly 1.0 s is not past the threshold";
    engine.step(0.01f);
    EXPECT_TRUE(sample->HasConnected);
}

TEST(csChatSample, TheOutgoingRecordIsEmitTypeTextAndOneByte) {
    EXPECT_EQ(csChatSample::OutgoingRecord("say \"hi\""),
              R"({"EmitType":0,"DataString":"say \"hi\"","DataByte":[0]})");
}

TEST(ChatManager, KeepsTheLastFiftyNormalAndSystemMessages) {
    eng::Engine engine;
    auto* chat = ChatManager::Instance();
    // Messages m0 to m50 are one more than the store holds, so m0 drops out and m1 becomes the
    // first.
    for (int i = 0; i < 51; ++i)
        chat->Action_OnReceivedData(R"({"msg_type":"Normal","user_nick":"n","msg":"m)" + std::to_string(i) +
                                    "\"}");
    ASSERT_EQ(chat->MessageStorage().Count(), 50u);
    EXPECT_EQ(chat->MessageStorage()[0].mMessage, "m1");
    EXPECT_EQ(chat->MessageStorage().Last().mMessage, "m50");
    // A system message needs no nick and is stored with an empty one, while a normal message
    // without a nick is dropped below.
    chat->Action_OnReceivedData(R"({"msg_type":"System","msg":"notice"})");
    EXPECT_EQ(chat->MessageStorage().Last().mUserNick, "");
    EXPECT_EQ(chat->MessageStorage().Last().mType, "System");
    for (const char* dropped : {"", R"({"msg_type":"Connected"})", R"({"msg_type":"Other","msg":"x"})",
                                "not json", R"({"msg_type":3})", R"({"msg_type":"Normal","msg":"no nick"})"})
        chat->Action_OnReceivedData(dropped);
    // The last entry is still the notice, which shows that none was stored. The count alone could
    // not tell, since a full store stays at 50.
    EXPECT_EQ(chat->MessageStorage().Last().mMessage, "notice");
    EXPECT_EQ(chat->MessageStorage().Count(), 50u);
}

TEST(ChatPrototypeScene, ALineSentReturnsThroughTheServerIntoTheList) {
    // The server needs things a machine may not have; the test is then skipped with the reason and
    // does not fail.
    if (auto why = nettest::ChatServerProcess::missing(); !why.empty()) GTEST_SKIP() << why;
    nettest::ChatServerProcess server;
    ASSERT_TRUE(server.start());
    eng::Engine engine;
    // The server's port is known only once it has started, and it must be set before the scene
    // loads and its sample connects.
    csStaticGameSetting::Settings().chatSamplePort = server.port();
    csChatPrototypeScene::Register(engine);
    engine.load(csChatPrototypeScene::kScene);
    engine.step(0.01f);
    // Waits for Ready before sending, so the line is not typed before the connection can carry it.
    ASSERT_TRUE(StepUntil(engine, [] { return csChatSample::GetInstance()->Ready; }));
    auto* input = engine.find("Canvas_UI/ChatInput")->getComponent<eng::InputField>();
    ASSERT_TRUE(input->type("hello"));
    ASSERT_TRUE(engine.find("Canvas_UI/Button_Send")->getComponent<eng::Button>()->click());
    // Sending alone is not enough: the line counts as shown only after it has come back from the
    // server and been stored.
    ASSERT_TRUE(StepUntil(engine, [&] { return ChatManager::Instance()->MessageStorage().Count() == 1; }));
    EXPECT_EQ(engine.find("Canvas_UI/MainChat")->getComponent<eng::Label>()->text, "hello");
    EXPECT_EQ(engine.find("Canvas_UI/Messages/Message")->getComponent<eng::Label>()->text, "hello");
    const auto sent = server.received();
    // Exactly one record shows that a single click sends the line once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["EmitType"], 0);
}
