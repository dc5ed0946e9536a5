// The mailbox store against the local game server, run in this process on a free loopback port.
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csMailController.h"
#include "tests/state/ClientTestSupport.h"
#include "tests/state/LocalGameServer.h"
#include "tests/state/MemoryPlayer.h"

namespace fs = std::filesystem;
using Raradivav::JSON::JSONObject;
using Http = csZavikHttpManager;

class csMailControllerServerTest : public client_test::LocalServerTest {
protected:
    // The order matters: Login() needs the running server, and the tests need the token and user
    // id it stores, since Mail() addresses its mail by that id.
    void SetUp() override {
        StartLocal("mail-server", 2);
        StartGame();
        csTableInfoManager::GetInstance()->LoadDataFromServer([](bool) {});
        memory_player::EmptyPlayerData();
        Login();
    }

    /// Runs frames until the flag is set (bounded, so a lost reply fails instead of hanging).
    void WaitFor(const bool& flag) {
        // Bounded in wall time, far above a quiet machine's need: the server shares a loaded one.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The reply's callback sets the flag while the engine steps, so waiting without stepping
        // would never end early. The flag is taken by reference for the same reason.
        while (!flag && std::chrono::steady_clock::now() < end) {
            engine->step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // On failure this leaves only WaitFor; the calling helper goes on, and Load() for one then
        // returns an empty list.
        ASSERT_TRUE(flag) << "no answer";
    }
    void Login() {
        bool done = false;
        Http::GetInstance()->CheckPlayerLogin(
            [&](JSONObject& reply, Http::ResponseStatus) {
                const JSONObject* result = reply.GetField("result");
                Http::SetPlayerAccessToken(result->GetField("ACCESSTOKEN")->Text());
                Http::SetUId(result->GetField("USER_ID")->Text());
                done = true;
            },
            "guest", "MAIL-DEVICE");
        WaitFor(done);
    }
    // The start date is what the listing is sorted by. The title is put into the JSON as it is, so
    // it must not hold quotes or backslashes.
    void Mail(const std::string& title, const std::string& start) {
        Admin("mail", R"({"user_id":")" + Http::GetUId() + R"(","EXPIRE_START_DT":")" + start +
                          R"(","EXPIRE_END_DT":"2099-01-01 00:00:00","MAIL_INFO":{"title":")" + title +
                          R"(","message":"m","item":"Gem","itemdesc":"C","itemCount":"100"}})");
    }
    std::vector<csRecord> Load() {
        std::vector<csRecord> mails;
        bool done = false;
        csMailController::LoadMailData([&](const std::vector<csRecord>& list) {
            mails = list;
            done = true;
        });
        WaitFor(done);
        return mails;
    }
    // Gives text such as New gift:N Old gift:N, showing order and read state together. Each mail
    // must have both fields.
    static std::string Titles(const std::vector<csRecord>& mails) {
        std::string text;
        for (const auto& mail : mails)
            text += (text.empty() ? "" : " ") + *mail.Find("title") + ":" + *mail.Find("readState");
        return text;
    }
    void Act(const std::function<void(csMailController::AsycActionDoneListener)>& action) {
        bool done = false;
        // Only DONE ends the wait. A FAIL report leaves the flag unset, and the test fails when
        // the time runs out.
        action([&](const std::string& text) { done = text == "DONE"; });
        WaitFor(done);
    }
};

TEST_F(csMailControllerServerTest, ServerAndLocalMailsAreListedReadAndDeleted) {
    Mail("Old gift", "2020-01-02 09:00:00");
    Mail("New gift", "2020-01-09 09:00:00");
    eng::DateTime local;
    local.year = 2020, local.month = 1, local.day = 5;
    // The device clock dates the local mail. The 5th lies between the two server mails, so the
    // listing shows whether both sources are merged by date.
    engine->device().setLocalNow(local);
    csMailController::CreateLocalMail("Local", "from the game", "Gold", "C", "500");

    auto mails = Load();
    ASSERT_EQ(Titles(mails), "New gift:N Local:N Old gift:N");
    EXPECT_EQ(*mails[0].Find("item"), "Gem");
    EXPECT_EQ(*mails[0].Find("itemCount"), "100");
    // The server chooses its own mail numbers, so they are picked up from the positions just
    // checked.
    const std::string newGift = *mails[0].Find("mailNo");
    const std::string oldGift = *mails[2].Find("mailNo");
    EXPECT_FALSE(csMailController::IsLocalMail(newGift));

    Act([&](auto done) { csMailController::ChangMailStateRead(newGift, done); });
    // The newest mail drops to the end once read, because unread mails come first whatever their
    // date.
    EXPECT_EQ(Titles(Load()), "Local:N Old gift:N New gift:Y");

    // One call takes a local and a server mail together and reports DONE for both.
    Act([&](auto done) { csMailController::DeleteMail_List({"C1", oldGift}, done); });
    EXPECT_EQ(Titles(Load()), "New gift:Y");
    Act([&](auto done) { csMailController::DeleteMail(newGift, done); });
    EXPECT_EQ(Titles(Load()), "");
}

#endif
