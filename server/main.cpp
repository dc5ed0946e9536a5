// The local game server: see server/README.md.
#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <thread>

#include "server/Admin.h"
#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<gs::Config> config = gs::parse_config(args, &gs::system_getenv, error);
    if (!config) {
        std::fputs(gs::usage_text().c_str(), error.empty() ? stdout : stderr);
        if (error.empty()) return 0;
        std::fprintf(stderr, "game_server: %s\n", error.c_str());
        return 2;
    }

    // SIGINT and SIGTERM are taken by one waiting thread, which stops the server.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        gs::Store store(config->db_path);
        gs::Clock clock(config->utc_offset_minutes, config->time_offset_seconds);
        if (!config->seed_path.empty()) gs::admin::apply_seed_file(store, clock, config->seed_path);

        gs::GameServer server(*config, store, clock);
        const int port = server.bind();
        if (port < 0) {
            std::fprintf(stderr, "game_server: cannot listen on %s:%d\n", config->host.c_str(), config->port);
            return 1;
        }
        std::printf("game_server listening on http://%s:%d (database %s)\n", config->host.c_str(), port,
                    config->db_path.c_str());
        std::fflush(stdout);

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&signals, &sig);
            server.stop();
        });
        bool ok = server.run();
        // run() also ends when the listening socket fails; wake the waiter then.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        std::printf("game_server stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game_server: %s\n", e.what());
        return 1;
    }
}
