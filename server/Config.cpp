/*
 * Builds the settings in layers: the defaults of `Config`, then environment variables, then
 * arguments, each overwriting the one before. One table ties a flag that takes a value to its
 * variable, if it has one, and to a function that checks and stores the text, so both sources obey
 * the same limits. Flags without a value are handled in the argument loop itself, and the admin
 * secret is read last, from the environment alone. The first bad setting ends the reading.
 */
#include "server/Config.h"

#include <charconv>
#include <cstdlib>

namespace gs {

namespace {

// Accepts a decimal number only when it fills the whole text: "80x", " 80" and "+80" are refused,
// and so is a number too large for 64 bits. `out` is written only on success.
bool parse_int64(const std::string& text, int64_t lo, int64_t hi, int64_t& out) {
    int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e || text.empty() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// One setting that takes a value. `apply` returns false for a refused text and then leaves the
// `Config` as it was; the caller words the error.
struct Setter {
    const char* flag;
    const char* env; // may be null
    bool (*apply)(Config&, const std::string&);
};

// A new option with a value needs an entry here and a line in `usage_text`. Flags must stay
// distinct, and a null variable name makes the option settable by flag only.
const Setter kSetters[] = {
    {"--host", "GAME_SERVER_HOST",
     [](Config& c, const std::string& v) {
         if (v.empty()) return false;
         c.host = v;
         return true;
     }},
    {"--port", "GAME_SERVER_PORT",
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 0, 65535, n)) return false;
         c.port = static_cast<int>(n);
         return true;
     }},
    {"--db", "GAME_SERVER_DB",
     [](Config& c, const std::string& v) {
         if (v.empty()) return false;
         c.db_path = v;
         return true;
     }},
    {"--seed", "GAME_SERVER_SEED",
     [](Config& c, const std::string& v) {
         // Empty is allowed here, unlike for the database path: `--seed=` clears a path that came
         // from the environment.
         c.seed_path = v;
         return true;
     }},
    {"--utc-offset", "GAME_SERVER_UTC_OFFSET",
     [](Config& c, const std::string& v) {
         int64_t n;
         // The range is 14 hours either way, -840 to 840 minutes.
         if (!parse_int64(v, -14 * 60, 14 * 60, n)) return false;
         c.utc_offset_minutes = static_cast<int>(n);
         return true;
     }},
    {"--time-offset", "GAME_SERVER_TIME_OFFSET",
     [](Config& c, const std::string& v) {
         int64_t n;
         // The bound of 2^40 seconds, some 34,800 years, keeps the sum with the system time far
         // from overflowing 64 bits.
         if (!parse_int64(v, -(int64_t(1) << 40), int64_t(1) << 40, n)) return false;
         c.time_offset_seconds = n;
         return true;
     }},
    {"--data-version", nullptr,
     [](Config& c, const std::string& v) {
         if (v.empty() || v.size() > 32) return false;
         c.data_version = v;
         return true;
     }},
    {"--min-app-version", nullptr,
     [](Config& c, const std::string& v) {
         if (v.empty() || v.size() > 32) return false;
         c.android_ver = v;
         return true;
     }},
    {"--max-data-bytes", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         // With the upper bound of 2^30, `max_body_bytes` comes to 2^31 + 2^20, which still fits
         // an unsigned 32-bit size.
         if (!parse_int64(v, 1024, int64_t(1) << 30, n)) return false;
         c.max_data_bytes = static_cast<std::size_t>(n);
         return true;
     }},
    {"--threads", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 1, 256, n)) return false;
         c.threads = static_cast<int>(n);
         return true;
     }},
    {"--request-timeout", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 1, 3600, n)) return false;
         c.request_timeout_seconds = static_cast<int>(n);
         return true;
     }},
    {"--admin-secret-file", "GAME_SERVER_ADMIN_SECRET_FILE",
     [](Config& c, const std::string& v) {
         if (v.empty()) return false;
         c.admin_secret_file = v;
         return true;
     }},
    {"--guest-accounts-per-minute", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         // Zero is let through because it stands for no limit; the connection caps below start at
         // 1 instead.
         if (!parse_int64(v, 0, 1000000, n)) return false;
         c.guest_accounts_per_minute = static_cast<int>(n);
         return true;
     }},
    {"--guest-accounts-per-minute-in-all", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 0, 100000000, n)) return false;
         c.guest_accounts_per_minute_in_all = static_cast<int>(n);
         return true;
     }},
    {"--max-connections", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 1, 1000000, n)) return false;
         c.max_connections = static_cast<int>(n);
         return true;
     }},
    {"--max-per-address", nullptr,
     [](Config& c, const std::string& v) {
         int64_t n;
         if (!parse_int64(v, 1, 100000, n)) return false;
         c.max_per_address = static_cast<int>(n);
         return true;
     }},
};

} // namespace

// Copies the value, since the pointer from `getenv` may go stale when the environment changes. An
// unset variable gives nothing, an empty one an empty string.
std::optional<std::string> system_getenv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

// The defaults in parentheses are typed by hand, so a changed default in `Config` must be changed
// here too: 16777216 is its `16u << 20`.
std::string usage_text() {
    return "usage: game_server [options]\n"
           "  --host ADDR            listen address (127.0.0.1; env GAME_SERVER_HOST)\n"
           "  --port N               port, 0 for a free one (8893; env GAME_SERVER_PORT)\n"
           "  --db FILE              SQLite database file (game_server.db; env GAME_SERVER_DB)\n"
           "  --seed FILE            JSON seed file applied at start (env GAME_SERVER_SEED)\n"
           "  --utc-offset MIN       zone of the date texts, minutes east of UTC (540; env "
           "GAME_SERVER_UTC_OFFSET)\n"
           "  --time-offset SEC      seconds added to the server clock (0; env GAME_SERVER_TIME_OFFSET)\n"
           "  --data-version TEXT    data version sent at login and with getAll (1)\n"
           "  --min-app-version V    auth/state \"android_ver\" (1.0.0)\n"
           "  --closed               auth/state answers \"android\" \"0\"\n"
           "  --max-data-bytes N     largest player data field (16777216)\n"
           "  --threads N            request threads (32)\n"
           "  --request-timeout SEC  longest time to read one request, and the keep-alive wait (5)\n"
           "  --max-per-address N    open connections from one address (8)\n"
           "  --max-connections N    open connections in all (1024)\n"
           "  --admin-secret-file F  where the admin secret is written at start (the database file\n"
           "                         and \".admin\"; env GAME_SERVER_ADMIN_SECRET_FILE); env\n"
           "                         GAME_SERVER_ADMIN_SECRET sets the secret itself\n"
           "  --guest-accounts-per-minute N  new guest accounts one address may make (60; 0: no limit)\n"
           "  --guest-accounts-per-minute-in-all N  new guest accounts all addresses together may make (600; "
           "0: no limit)\n"
           "  --no-admin             turn the loopback /admin/ requests off\n"
           "  --verbose              one log line per request on stderr\n"
           "  --help                 this text\n";
}

std::optional<Config> parse_config(const std::vector<std::string>& args,
                                   std::optional<std::string> (*getenv_fn)(const char*), std::string& error) {
    Config c;
    error.clear();
    // A null lookup leaves the environment out altogether, the admin secret included.
    if (getenv_fn) {
        for (const Setter& s : kSetters) {
            if (!s.env) continue;
            // A variable set to an empty text counts as unset and keeps the default, so it can't
            // fail a check.
            if (auto v = getenv_fn(s.env); v && !v->empty()) {
                if (!s.apply(c, *v)) {
                    error = "bad value of ";
                    error.append(s.env).append(": ").append(*v);
                    return std::nullopt;
                }
            }
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // `error` is still empty here, because each failure returns at once; that is how the
        // caller tells help from a bad setting.
        if (a == "--help" || a == "-h") return std::nullopt;
        // The flags without a value match only as whole words: `--closed=1` falls through to the
        // table and is reported as unknown.
        if (a == "--closed") {
            c.android_open = "0";
            continue;
        }
        if (a == "--no-admin") {
            c.admin = false;
            continue;
        }
        if (a == "--verbose") {
            c.verbose = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> value;
        // Splits at the first "=", so a value may hold more of them: `--db=a=b.db` gives the path
        // "a=b.db". An empty value after "=" still counts as given, and the next argument is not
        // taken for it.
        if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        const Setter* found = nullptr;
        // Whole names are compared, so `--guest-accounts-per-minute` isn't mistaken for the longer
        // flag that begins the same way.
        for (const Setter& s : kSetters)
            if (name == s.flag) found = &s;
        if (!found) {
            error = "unknown option: " + a;
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "missing value of " + name;
                return std::nullopt;
            }
            // Steps past the value so that the loop doesn't read it as an option. It is taken as
            // it stands, which lets `--utc-offset -300` work.
            value = args[++i];
        }
        // Applied in the order given, so the last of a repeated flag wins.
        if (!found->apply(c, *value)) {
            error = "bad value of " + name + ": " + *value;
            return std::nullopt;
        }
    }
    // The secret has no flag and so no table entry. An empty variable leaves it empty, the same as
    // an unset one.
    if (getenv_fn)
        if (auto v = getenv_fn("GAME_SERVER_ADMIN_SECRET")) c.admin_secret = *v;
    return c;
}

} // namespace gs
