// The local game server: see server/README.md.
#include <fcntl.h>
#include <malloc.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>

#include "server/Admin.h"
#include "server/Clock.h"
#include "server/Config.h"
#include "server/Routes.h"
#include "server/Store.h"

namespace {

// The database, its journal files and the admin secret are the owner's alone.
void keep_private(const std::string& path) {
    ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
}

// Each byte becomes two digits, high half first: 0x3f gives "3f", so 32 bytes give 64 characters.
std::string random_hex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    // RAND_bytes returns 1 on success. On any other result the buffer is not random, so no secret
    // may be made from it.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("no random bytes for the admin secret");
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned bytes keep b >> 4 within 0 to 15; a negative char would index before the digits.
    for (unsigned char b : raw) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Makes a new file instead of rewriting the old one, so an old file's wider mode cannot carry
// over. If the unlink fails and the name is still there, O_EXCL makes the open fail.
void write_secret(const std::string& path, const std::string& secret) {
    ::unlink(path.c_str());
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) throw std::runtime_error("cannot write the admin secret to " + path);
    const std::string line = secret + "\n";
    // A short write counts as a failure. The result is kept so that the descriptor is closed
    // before the throw.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written) throw std::runtime_error("cannot write the admin secret to " + path);
}

} // namespace

int main(int argc, char** argv) {
    // Files the server makes are its owner's only; a few arenas keep freed request memory in
    // fewer places, where it can go back to the system.
    ::umask(077);
    mallopt(M_ARENA_MAX, 4);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<gs::Config> config = gs::parse_config(args, &gs::system_getenv, error);
    // No config with an empty error prints the usage to stdout and exits with 0; with an error
    // text it goes to stderr and the exit code is 2.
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
    // Threads inherit this mask, so it must be set before any is started. A thread without it
    // could take the signal and end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a closed connection then returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        for (const char* tail : {"", "-wal", "-shm"})
            keep_private(config->db_path + tail);
        // Must come before the server is built from the config, as the new secret is stored there.
        if (config->admin && config->admin_secret.empty()) {
            config->admin_secret = random_hex(32);
            if (config->admin_secret_file.empty()) config->admin_secret_file = config->db_path + ".admin";
            write_secret(config->admin_secret_file, config->admin_secret);
        }
        gs::Store store(config->db_path);
        gs::Clock clock(config->utc_offset_minutes, config->time_offset_seconds);
        // The seed is applied before bind(), so no request can arrive ahead of it.
        if (!config->seed_path.empty()) gs::admin::apply_seed_file(store, clock, config->seed_path);

        gs::GameServer server(*config, store, clock);
        const int port = server.bind();
        if (port < 0) {
            std::fprintf(stderr, "game_server: cannot listen on %s:%d\n", config->host.c_str(), config->port);
            return 1;
        }
        std::printf("game_server listening on http://%s:%d (database %s)\n", config->host.c_str(), port,
                    config->db_path.c_str());
        if (!config->admin_secret_file.empty())
            std::printf("game_server admin secret in %s\n", config->admin_secret_file.c_str());
        // Stdout to a pipe or file is buffered, so a program waiting for these lines would not see
        // them without the flush.
        std::fflush(stdout);

        std::thread waiter([&] {
            int sig = 0;
            sigwait(&signals, &sig);
            server.stop();
        });
        bool ok = server.run();
        // run() also ends when the listening socket fails; wake the waiter then.
        pthread_kill(waiter.native_handle(), SIGTERM);
        // A std::thread destroyed while still joinable ends the process. If a signal had already
        // woken the waiter, the extra SIGTERM stays blocked and does no harm.
        waiter.join();
        std::printf("game_server stopped\n");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "game_server: %s\n", e.what());
        return 1;
    }
}
