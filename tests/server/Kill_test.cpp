// A server killed with SIGKILL right after answering keeps every write it answered.
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"
#include "tests/server/ServerFixture.h"

namespace {

// Runs the server in a child process, sends it 20 numbered writes one after another, kills it, and
// opens its database file in this process to see what was kept. SIGKILL cannot be caught, so no
// shutdown code gets to flush anything. The order matters: the child must be dead and reaped
// before the file is opened here.
TEST(KilledServer, KeepsEveryAnsweredWrite) {
    const auto dir = gs_test::FreshFolder("game_server_kill_" + std::to_string(::getpid()));
    const std::string db = (dir / "game.db").string();

    const gs_test::ForkedServer forked = gs_test::ForkServer(db);
    ASSERT_GT(forked.pid, 0);
    ASSERT_GT(forked.port, 0);
    const pid_t child = forked.pid;
    const int port = forked.port;

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0); // far above a quiet machine's need
    auto login = client.Post("/drovel/auth/login", httplib::Params{{"authType", "guest"}, {"authId", "k"}});
    ASSERT_TRUE(login);
    const std::string token = nlohmann::json::parse(login->body)["result"]["ACCESSTOKEN"];
    httplib::Headers headers{{"accesstoken", token}};
    for (int i = 0; i < 20; ++i) {
        auto r = client.Post("/drovel/userdata/setElements", headers,
                             httplib::Params{{"elements", "{\"N\":\"" + std::to_string(i) + "\"}"}});
        ASSERT_TRUE(r);
        // Each write must be answered with success before the next is sent, so all 20 count as
        // promised at the kill.
        ASSERT_EQ(nlohmann::json::parse(r->body)["status"], "1");
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    gs::Store reopened(db);
    auto user = reopened.user_by_auth("guest", "k");
    ASSERT_TRUE(user);
    // Every write replaces the same key, so losing just the last would leave 18 here.
    EXPECT_EQ(reopened.data(user->id).value_or(""), "{\"N\":\"19\"}");
    std::filesystem::remove_all(dir);
}

} // namespace
