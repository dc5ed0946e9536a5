#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gs {

/// Settings of the local game server. Each has a command-line flag and most an
/// environment variable; a flag wins over the variable, the variable over the default.
struct Config {
    std::string host = "127.0.0.1";         ///< --host, GAME_SERVER_HOST
    int port = 8893;                        ///< --port, GAME_SERVER_PORT (0 picks a free port)
    std::string db_path = "game_server.db"; ///< --db, GAME_SERVER_DB
    std::string seed_path;                  ///< --seed, GAME_SERVER_SEED (JSON file, applied at start)
    int utc_offset_minutes = 540;           ///< --utc-offset, GAME_SERVER_UTC_OFFSET: zone of the date texts
    int64_t time_offset_seconds = 0;        ///< --time-offset, GAME_SERVER_TIME_OFFSET: added to the clock
    std::string data_version = "1";         ///< --data-version: "DATA_VERSION" and "VERSION" replies
    std::string android_open = "1";         ///< --closed sets "0": auth/state "android"
    std::string android_ver = "1.0.0";      ///< --min-app-version: auth/state "android_ver"
    std::size_t max_data_bytes = 16u << 20; ///< --max-data-bytes: cap of a player data form field
    int threads = 32; ///< --threads: request workers (most of their time is a wait for the disk)
    int request_timeout_seconds = 5; ///< --request-timeout: whole request, and the keep-alive wait
    int max_per_address = 8;         ///< --max-per-address: open connections from one address
    int max_connections = 1024;      ///< --max-connections: open connections in all
    bool admin = true;               ///< --no-admin turns the /admin/ requests off
    /// What every /admin/ request must carry in its "adminsecret" header (env
    /// GAME_SERVER_ADMIN_SECRET); none refuses them all. The program makes one at start when
    /// none is set and writes it, readable by its owner only, to `admin_secret_file`.
    std::string admin_secret;
    std::string admin_secret_file;      ///< --admin-secret-file; empty: the database file and ".admin"
    int guest_accounts_per_minute = 60; ///< --guest-accounts-per-minute: per address; 0 for no limit
    /// --guest-accounts-per-minute-in-all: from every address together; 0 for no limit.
    int guest_accounts_per_minute_in_all = 600;
    /// Addresses whose allowance is remembered; past it the one seen least recently is forgotten.
    std::size_t guest_addresses_kept = 100000;
    bool verbose = false; ///< --verbose logs one line per request (never bodies or tokens)

    /// Largest request body of the player data requests (form encoding of a capped data
    /// field, plus room); every other request is held to `kSmallBodyBytes`.
    std::size_t max_body_bytes() const { return max_data_bytes * 2 + (1u << 20); }
    static constexpr std::size_t kSmallBodyBytes = 256 * 1024;
};

/// Reads the settings from the arguments (without the program name) and a lookup of
/// environment variables. On a bad setting returns nothing and sets `error`; `--help`
/// returns nothing with `error` empty.
std::optional<Config> parse_config(const std::vector<std::string>& args,
                                   std::optional<std::string> (*getenv_fn)(const char*), std::string& error);

/// The environment lookup used by the program.
std::optional<std::string> system_getenv(const char* name);

/// The usage text printed by `--help`.
std::string usage_text();

} // namespace gs
