// A session of the player data store against the local game server, run in this process.
// The server's HTTP library flags reach this file only when the test links the server.
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "core/popups/csPopupController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csUserLogManager.h"
#include "tests/state/LocalGameServer.h"
#include "tests/state/PlayerDataRun.h"

using namespace player_data_test;
using Wallet = csCashItemInfoManager;

namespace {

// Part uploads every second; the whole object goes up only when the session quits.
const char* const kSessionOptions = R"([
    {"Key":"Save_Time","Value":"1"},
    {"Key":"FullSave_Time","Value":"100000"},
    {"Key":"Parts_Save_Enable","Value":"Y"},
    {"Key":"Send_Error","Value":"N"}])";

const char* const kDeviceId = "E2E-STORE";

// A text with every character the player data must carry through: quotes, backslash, line
// break, form and URL specials, and non-ASCII text.
const std::string kNick = "Q\"uo\\te\n a&b=c%+ \xea\xb0\x80\xeb\x82\x98";

const std::map<std::string, std::string> kFirstWrites = {
    {"BattleHeroCount", "Count_3"}, {"DieTimeIng", "Time_1735000000"},
    {"RecruitIndex", "Index_2"},    {"GoldMineLevel", "Level_5"},
    {"TowerWave", "Wave_12"},       {"CurrentHp_Hero_1", "Hp_80"},
    {"MapNumber", "Number_4"},      {"YearPayRaise", "Per_10"},
    {"IsTutorialDone", "Y"},        {"AutoPlay", "N"},
    {"UserNickName", kNick},        {"Unset", ""},
    {"IntroSceneState", "Y"}, // as the launch writes it
};
// Written after the last part upload: only the quit upload carries them.
const std::map<std::string, std::string> kLastWrites = {
    {"AutoPlay", "Y"}, {"StageNumber", "Number_9"}, {"BattleHeroCount", "Count_4"}};

} // namespace

class csDataReadWriteManagerServerTest : public client_test::LocalServerTest {
protected:
    void SetUp() override { StartLocal("store-server", 2); }
    void TearDown() override {
        run.reset();
        LocalServerTest::TearDown();
    }

    /// A fresh run of the game logged in as the same device.
    void StartSession() {
        run.reset();
        RunOptions options;
        options.optionTable = kSessionOptions;
        options.realHttp = true;
        options.base = local.Base();
        options.storeToken = false;
        run = std::make_unique<PlayerDataRun>(options);
        run->engine->device().deviceId = kDeviceId;

        bool done = false;
        csZavikHttpManager::GetInstance()->CheckPlayerLogin(
            [&](JSONObject& reply, csZavikHttpManager::ResponseStatus) {
                const JSONObject* result = reply.GetField("result");
                ASSERT_TRUE(result && result->GetField("ACCESSTOKEN")) << reply.ToString();
                csZavikHttpManager::SetPlayerAccessToken(result->GetField("ACCESSTOKEN")->Text());
                csZavikHttpManager::SetUId(result->GetField("USER_ID")->Text());
                Store::SetCurrentUserDataVersion(result->GetField("DATA_VERSION")->Text());
                done = true;
            },
            "guest", kDeviceId);
        ASSERT_TRUE(Until([&] { return done; })) << "no login answer";

        bool loaded = false;
        Store::GetInstance()->TryToStartSaveManager([&](Store::ResultType result, const std::string&) {
            EXPECT_EQ(result, Store::ResultType_Success);
            loaded = true;
        });
        ASSERT_TRUE(Until([&] { return loaded; })) << "the load was not answered";
    }

    /// Runs real-time frames until the condition holds (bounded, so a lost reply fails).
    bool Until(const std::function<bool()>& done) {
        // Bounded in wall time, far above a quiet machine's need: the server shares a loaded one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done() && std::chrono::steady_clock::now() < end) {
            run->engine->step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    /// The player data object the server holds, as text.
    std::string ServerData() {
        httplib::Client admin("127.0.0.1", port);
        admin.set_read_timeout(60, 0); // far above a quiet machine's need
        auto res = admin.Post("/admin/user", {{"adminsecret", client_test::kAdminSecret}},
                              R"({"authType":"guest","authId":")" + std::string(kDeviceId) + "\"}",
                              "application/json");
        if (!res || res->status != 200) return "";
        const JSONObject answer = JSONObject::Parse(res->body);
        const JSONObject* result = answer.GetField("result");
        const JSONObject* text = result ? result->GetField("DATA_TEXT") : nullptr;
        return text ? text->Text() : "";
    }

    static csPlayerSecure& Secure() { return *csPlayerSecure::GetInstance(); }

    std::unique_ptr<PlayerDataRun> run;
};

TEST_F(csDataReadWriteManagerServerTest, ASessionOfWritesAndAQuitLoseNothing) {
    StartSession();
    ASSERT_EQ(Secure().GetString("UserNickName"), "") << "a new player starts empty";

    for (const auto& [key, value] : kFirstWrites)
        Secure().SetString(key, value);
    auto& wallet = *Wallet::GetInstance();
    wallet.AddItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount::Parse("123456789012345678901234567890"),
                             true);
    wallet.AddItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(500), false);
    wallet.SubItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(120));
    wallet.AddItemCount("DragonBoxBuyCount", BigAmount(2));
    Secure().SetJsonObject(
        "HeroList",
        JSONObject::Parse(
            R"([{"Key":"Hero_1","HeroCount":"0","Nick":"a\"b"},{"Key":"Hero_7","Level":"Level_3"}])"));
    csUserLogManager::GetHero_Log("RECRUIT", JSONObject::Parse(R"({"Key":"Hero_7"})"));
    csUserLogManager::SetLastHeroInfo("Hero_7", JSONObject::Parse(R"({"Key":"Hero_7","Level":"Level_3"})"));

    // The part uploads merge the written keys on the server while the session runs.
    ASSERT_TRUE(Until([&] { return ServerData().find("CurrentHp_Hero_1") != std::string::npos; }))
        << "no part upload reached the server: " << ServerData();
    const std::string expectedAll = Store::GetInstance()->mInfoJson.ToString();

    for (const auto& [key, value] : kLastWrites)
        Secure().SetString(key, value);
    const std::string finalAll = Store::GetInstance()->mInfoJson.ToString();
    ASSERT_NE(finalAll, expectedAll);

    // The quit: the whole object goes up, then the run ends.
    Store::GetInstance()->WaitForQuit([] { csPopupController::QuitApplication(); });
    ASSERT_TRUE(Until([&] { return run->engine->quitRequested(); })) << "the quit upload was not answered";

    StartSession();
    EXPECT_EQ(Store::GetInstance()->mInfoJson.ToString(), finalAll);
    for (const auto& [key, value] : kFirstWrites)
        if (!kLastWrites.count(key)) {
            EXPECT_EQ(Secure().GetString(key), value) << key;
        }
    for (const auto& [key, value] : kLastWrites)
        EXPECT_EQ(Secure().GetString(key), value) << key;
    EXPECT_EQ(Wallet::GetInstance()->GetItemCount_Cash(Wallet::CashStateType_GOLD).ToString(),
              "123456789012345678901234567890");
    EXPECT_EQ(Wallet::GetInstance()->GetItemCount_Cash(Wallet::CashStateType_GEM), BigAmount(380));
    EXPECT_EQ(Secure().GetString("PLAYER_GEM_SUB_TOTAL"), "120");
    EXPECT_EQ(Secure().GetString("PLAYER_GEM_ADD_TOTAL"), "500");
    EXPECT_EQ(Wallet::GetInstance()->GetItemCount("DragonBoxBuyCount"), BigAmount(2));
    const auto heroes = Secure().GetJsonObject("HeroList");
    ASSERT_TRUE(heroes && heroes->IsArray());
    EXPECT_EQ((*heroes)[0]->GetField("Nick")->Text(), "a\"b");
    EXPECT_EQ(Secure().GetJsonObject("LOG_TYPE_GET_HERO_RECRUIT")->ToString(),
              R"({"LOCAL_1":{"Key":"Hero_7"}})");
    EXPECT_EQ(Secure().GetJsonObject("Last_Saved_Hero_Info")->ToString(),
              R"({"Hero_7":{"Key":"Hero_7","Level":"Level_3"}})");
}

// A part upload held on its way past the client's time-out: the quit upload waits for it to
// give up, goes with a higher number, and when the held one lands after it on the server
// anyway, the quit's data stays.
TEST(csDataReadWriteManagerLateUpload, TheServerKeepsTheQuitWhenAnOlderUploadLandsAfterIt) {
    PlayerDataRun run;
    run.Load();
    run.ZeroClocks();
    run.held = {"userdata/setElements"};
    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "140");
    run.RunHalves(10);
    ASSERT_EQ(run.Sent("userdata/setElements").size(), 1u);
    const eng::HttpRequest late = run.Sent("userdata/setElements")[0];

    csPlayerSecure::GetInstance()->SetString("PLAYER_GOLD", "160");
    bool quit = false;
    run.store()->WaitForQuit([&] { quit = true; });
    run.RunHalves(20);
    EXPECT_TRUE(run.Sent("userdata/setAll").empty()) << "one upload at a time";
    run.RunHalves(12); // past the 30 s time-out of the held one
    ASSERT_EQ(run.Sent("userdata/setAll").size(), 1u);
    run.Step(2, 0.5f);
    EXPECT_TRUE(quit);
    const eng::HttpRequest whole = run.Sent("userdata/setAll")[0];
    ASSERT_FALSE(late.field("uploadNo").empty());
    EXPECT_LT(std::stoll(late.field("uploadNo")), std::stoll(whole.field("uploadNo")));

    // The two as the server meets them: the quit first, the held part upload after it.
    const auto dir = std::filesystem::temp_directory_path() / ("late-upload-" + eng::Random::strongHex(6));
    std::filesystem::create_directories(dir);
    {
        client_test::LocalGameServer local;
        local.Start(dir / "game.db");
        httplib::Client client("127.0.0.1", local.port);
        client.set_read_timeout(60, 0); // far above a quiet machine's need
        auto login = client.Post("/drovel/auth/login", "authType=guest&authId=late&deviceId=late",
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(login);
        const std::string token =
            JSONObject::Parse(login->body).GetField("result")->GetField("ACCESSTOKEN")->Text();
        const httplib::Headers headers{{"accesstoken", token}};
        for (const eng::HttpRequest* r : {&whole, &late})
            ASSERT_TRUE(client.Post(r->url.substr(r->url.find("/drovel/")), headers, r->body,
                                    "application/x-www-form-urlencoded"));
        auto all =
            client.Post("/drovel/userdata/getAll", headers, "Func=x", "application/x-www-form-urlencoded");
        ASSERT_TRUE(all);
        const JSONObject reply = JSONObject::Parse(all->body);
        const JSONObject* result = reply.GetField("result");
        const JSONObject* data = result ? result->GetField("DATA") : nullptr;
        ASSERT_TRUE(data) << all->body;
        EXPECT_EQ(data->GetField("PLAYER_GOLD")->Text(), "160") << all->body;
        local.Stop();
    }
    std::filesystem::remove_all(dir);
}

#endif
