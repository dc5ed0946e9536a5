/*
 * Answers the game client's and the administrator's HTTP requests from one table that maps a path
 * to a handler. body_limit sees a request's head first and decides how large a body may be; serve
 * then reads the form, turns away what it cannot accept and fills a Call; dispatch resolves the
 * token to a user, runs the handler and turns exceptions into status replies. Handlers may run on
 * several threads and share store_ and clock_; the open state and the guest allowances each have
 * their own mutex. The server must be bound before it is run.
 */
#include "server/Routes.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "server/Admin.h"
#include "server/JsonText.h"

namespace gs {

namespace {

using json = nlohmann::ordered_json;
// Makes dump write a replacement character for broken UTF-8 in stored text; the library's default
// handler would throw and cost the client the whole reply.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;

// Protocol status numbers (as text in every reply).
constexpr const char* kSuccess = "1";
// Sent by the two data reading requests when the player has no save yet, so it is an expected
// answer and not a failure.
constexpr const char* kNoData = "4";
constexpr const char* kParamError = "-1";
constexpr const char* kDbError = "-2";
// A refusal by the game's rules, such as a nickname that is not allowed, an expired coupon or an
// upload older than the one applied.
constexpr const char* kFail = "-3";
constexpr const char* kError = "-4";
// Goes with a result holding USER_ID and EXP, the reason for the bar; login and dispatch both
// build it.
constexpr const char* kBarred = "-66";
// Answers a missing, overlong or unknown token alike.
constexpr const char* kTokenExpired = "99";

// Bytes allowed for a field that field_limit does not name.
constexpr std::size_t kSmallField = 1024;
constexpr std::size_t kLogField = 64 * 1024;
constexpr std::size_t kListField = 64 * 1024;
constexpr std::size_t kMaxListItems = 1000;
constexpr std::size_t kMaxFormFields = 64;
constexpr std::size_t kMaxFieldName = 64;
constexpr std::size_t kMaxTokenBytes = 256;
// Lists a client sends are read within these before any tree is built.
constexpr int kListDepth = 2;
// Bounds the elementKeys text before it is parsed, since that field may be as large as a whole
// save.
constexpr std::size_t kMaxElementKeys = 10000;
constexpr int kAdminDepth = 16;
constexpr std::size_t kAdminValues = 200000;
constexpr int kChatLimit = 50;
constexpr int kRankListLimit = 100;
// Ranking seasons are weeks from Monday 2020-01-06 09:00 in the server's zone.
constexpr int64_t kWeek = 7 * 86400;

std::string dump(const json& j) {
    return j.dump(-1, ' ', false, kReplace);
}

// The outcome of a request travels in the "status" member, so the HTTP code stays 200 unless the
// request itself was unacceptable.
GameServer::Reply reply(const json& j, int http = 200) {
    return {http, dump(j)};
}

// An empty message leaves the member out instead of sending it blank.
GameServer::Reply status_reply(const char* status, const std::string& message = {}, int http = 200) {
    json j{{"status", status}};
    if (!message.empty()) j["message"] = message;
    return reply(j, http);
}

// Thrown by the field readers and handlers for bad input; dispatch catches it and sends its text
// with status -1 and HTTP 200, so the text must be fit for the client to see.
struct ParamError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absent field and an empty one look the same here. The reference points into the call's fields
// or at a shared empty text, so it must not outlive the call.
const std::string& field(const GameServer::Call& c, const char* name) {
    static const std::string empty;
    auto it = c.fields.find(name);
    return it == c.fields.end() ? empty : it->second;
}

// Throws for an absent field only; one sent empty passes, so callers check for emptiness
// themselves where it matters.
const std::string& required(const GameServer::Call& c, const char* name) {
    auto it = c.fields.find(name);
    if (it == c.fields.end()) throw ParamError(std::string("missing field ") + name);
    return it->second;
}

// Reads an optional minus and digits, nothing else: "-42" gives -42 and "007" gives 7, while "+5",
// " 5" and "-" are refused. At most 18 characters are taken, so v stays below 10^18 and cannot
// overflow int64_t. `out` is written on success only.
bool parse_whole(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    int64_t v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        i = 1;
        if (s.size() == 1) return false;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

/// Every name and value is valid UTF-8, so nothing stored from a request can hold broken text.
/// A field decoded through both escapes was checked as it was decoded once.
bool fields_are_utf8(const Fields& fields, const TwiceEscaped& twice) {
    // For the field that was decoded through both escapes the text at hand is no longer the
    // once-decoded form, so the flag noted during decoding stands in for a check of the value.
    for (const auto& [name, value] : fields) {
        if (!utf8_length(name)) return false;
        if (twice.decoded && name == twice.name ? !twice.once_utf8 : !utf8_length(value)) return false;
    }
    return true;
}

// Combines required and parse_whole, so an absent field, a text that is no number and one outside
// lo..hi all end as a ParamError naming the field.
int64_t whole_field(const GameServer::Call& c, const char* name, int64_t lo, int64_t hi) {
    int64_t v;
    if (!parse_whole(required(c, name), lo, hi, v)) throw ParamError(std::string("bad number in ") + name);
    return v;
}

/// The mail numbers of a "mailNoArr" JSON array (strings or numbers).
std::vector<int64_t> mail_numbers(const std::string& text) {
    // This check is one looser than the limit; the exact count of the array's items is tested
    // after parsing, when the tree is already known to be small.
    if (!jsontext::within(text, kListDepth, kMaxListItems + 1)) throw ParamError("mailNoArr is too long");
    // With false as third argument the parser returns a discarded value on bad input instead of
    // throwing.
    json arr = json::parse(text, nullptr, false);
    if (arr.is_discarded() || !arr.is_array()) throw ParamError("mailNoArr must be a JSON array");
    if (arr.size() > kMaxListItems) throw ParamError("mailNoArr is too long");
    std::vector<int64_t> out;
    for (const json& e : arr) {
        int64_t v;
        // An unsigned number above INT64_MAX turns negative in the conversion and fails the > 0
        // test. Both 5 and "5" give 5; 5.0 is a floating number and is refused. One bad item
        // refuses the whole list.
        if (e.is_number_integer() && e.get<int64_t>() > 0)
            out.push_back(e.get<int64_t>());
        else if (e.is_string() && parse_whole(e.get<std::string>(), 1, INT64_MAX, v))
            out.push_back(v);
        else
            throw ParamError("mailNoArr holds a bad mail number");
    }
    return out;
}

// Writes 32 random bytes as 64 lowercase hex digits, high half first, so 0xA7 becomes "a7". The
// client gets this text while the store is handed its SHA-256, so a lookup must hash the sent
// token the same way.
std::string new_token() {
    unsigned char bytes[32];
    // Checked because the buffer's content cannot be relied on when the generator fails; the
    // exception ends the login with an internal error.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

// Works on the address as text: IPv4 127.x.x.x, IPv6 ::1, and 127.x.x.x written as an IPv4-mapped
// IPv6 address, as a socket serving both families reports it.
bool is_loopback(const std::string& addr) {
    return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

// An empty configured secret matches nothing, so admin requests stay closed until one is set.
// CRYPTO_memcmp takes the same time wherever the texts differ, and the sizes must be equal before
// it may read both.
bool same_secret(const std::string& sent, const std::string& secret) {
    return !secret.empty() && sent.size() == secret.size() &&
           CRYPTO_memcmp(sent.data(), secret.data(), secret.size()) == 0;
}

// The number a client gives its upload; none (0) when it sends none, as a peer that does not
// number its uploads.
int64_t upload_number(const GameServer::Call& c) {
    // A sent number must be at least 1, which keeps 0 free to mean "not numbered". The 18
    // characters parse_whole accepts are a tighter cap than INT64_MAX / 2.
    auto it = c.fields.find("uploadNo");
    if (it == c.fields.end()) return 0;
    int64_t v;
    if (!parse_whole(it->second, 1, INT64_MAX / 2, v)) throw ParamError("bad uploadNo");
    return v;
}

// Checks the form alone, 1 to 8 ASCII letters, digits or underscores; a kind nobody has used yet
// passes.
bool valid_kind(const std::string& k) {
    if (k.empty() || k.size() > 8) return false;
    for (char c : k)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The share of the ranking at or above a place, with two decimals: rank 3 of 200 gives "1.50". A
// total of 0 gives "0.00" and avoids the division.
std::string percent_text(int64_t rank, int64_t total) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", total > 0 ? 100.0 * double(rank) / double(total) : 0.0);
    return buf;
}

} // namespace

// The open state and version are read from config_, as the parameter has been moved from by then;
// config_ must therefore stay declared before those two members.
GameServer::GameServer(Config config, Store& store, Clock& clock)
    : config_(std::move(config)), store_(store), clock_(clock), android_open_(config_.android_open),
      android_ver_(config_.android_ver) {
    // The flags are, in order, whether dispatch must resolve a token first and whether GET is
    // allowed beside POST. A handler registered without the token flag must not touch call.user,
    // which stays empty.
    auto add = [&](const char* path, Handler h, bool token, bool get = false) {
        endpoints_[path] = Endpoint{h, token, get, false};
    };
    add("/drovel/auth/state", &GameServer::state, false, true);
    add("/drovel/auth/login", &GameServer::login, false);
    // Both paths share one handler and so behave the same.
    add("/drovel/auth/connect", &GameServer::login, false);
    add("/drovel/util/timestamp", &GameServer::timestamp, false, true);
    add("/drovel/util/time", &GameServer::time, false, true);
    add("/drovel/event/getEventState", &GameServer::event_state, false, true);
    add("/drovel/chatting/getRecentChatContainerGuild", &GameServer::recent_chat, false);
    add("/drovel/log/setClient", &GameServer::client_log, false);
    add("/drovel/userdata/getAll", &GameServer::data_get_all, true);
    add("/drovel/userdata/getElements", &GameServer::data_get_elements, true);
    add("/drovel/userdata/setElements", &GameServer::data_set_elements, true);
    add("/drovel/userdata/setAll", &GameServer::data_set_all, true);
    add("/drovel/userdata/clearDataAll", &GameServer::data_clear_all, true);
    add("/drovel/user/setNick", &GameServer::set_nick, true);
    add("/drovel/user/setInfo", &GameServer::set_info, true);
    add("/drovel/user/getInfo", &GameServer::get_info, true);
    add("/drovel/rank/rankInfo", &GameServer::rank_info, true);
    add("/drovel/rank/pastRank", &GameServer::past_rank, true);
    add("/drovel/rank/checkRank", &GameServer::check_rank, true);
    add("/drovel/rank/totalCheck", &GameServer::total_rank, true);
    add("/drovel/rank/userResult", &GameServer::user_result, true);
    add("/drovel/mail/getList", &GameServer::mail_list, true);
    add("/drovel/mail/readIndividual", &GameServer::mail_read, true);
    add("/drovel/mail/delete", &GameServer::mail_delete, true);
    add("/drovel/mail/deleteIndividual", &GameServer::mail_delete_list, true);
    add("/drovel/coupon/check", &GameServer::coupon_check, true);
    add("/drovel/coupon/use", &GameServer::coupon_use, true);
    // Without this setting the admin paths are not in the table at all, and serve answers them
    // with 404. When present they take POST only and need no player token; serve checks the
    // address and the secret instead.
    if (config_.admin) {
        auto admin = [&](const char* path, Handler h) { endpoints_[path] = Endpoint{h, false, false, true}; };
        admin("/admin/time", &GameServer::admin_time);
        admin("/admin/bar", &GameServer::admin_bar);
        admin("/admin/mail", &GameServer::admin_mail);
        admin("/admin/events", &GameServer::admin_events);
        admin("/admin/state", &GameServer::admin_state);
        admin("/admin/chat", &GameServer::admin_chat);
        admin("/admin/coupon", &GameServer::admin_coupon);
        admin("/admin/user", &GameServer::admin_user);
        admin("/admin/mailDeletes", &GameServer::admin_mail_deletes);
        admin("/admin/pastRank", &GameServer::admin_past_rank);
    }

    HttpOptions options;
    options.threads = config_.threads;
    options.request_timeout = std::chrono::seconds(config_.request_timeout_seconds);
    options.idle_timeout = options.request_timeout;
    options.max_per_address = config_.max_per_address;
    options.max_connections = config_.max_connections;
    // A few data uploads at their cap may be held at once, and never less than 64 MiB.
    options.max_buffered_bytes = std::max<std::size_t>(4 * config_.max_body_bytes(), 64u << 20);
    // Stays empty unless verbose is set. The line it prints holds method, path and status, and
    // leaves out headers, where tokens and the admin secret travel.
    HttpServer::Logger logger;
    if (config_.verbose) {
        logger = [](const HttpRequest& req, int status) {
            std::fprintf(stderr, "game_server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), status);
        };
    }
    // The callbacks hold `this`, so the object must stay where it is while the server lives. The
    // third one words errors the HTTP layer meets on its own in the same JSON form as other
    // replies: 500 and 503 become -4, other codes -1.
    http_ = std::make_unique<HttpServer>(
        options, [this](const HttpRequest& head) { return body_limit(head); },
        [this](HttpRequest& req) { return serve(req); },
        [](int http, const char* message) {
            return status_reply(http == 500 || http == 503 ? kError : kParamError, message, http).body;
        },
        std::move(logger));
}

// The callbacks given to http_ use this object's members, so the server is stopped before those
// members are destroyed.
GameServer::~GameServer() {
    stop();
}

// Returns the port in use, or -1 for any failure; run relies on that negative value to refuse to
// start.
int GameServer::bind() {
    port_ = http_->bind(config_.host, config_.port);
    if (port_ <= 0) port_ = -1;
    return port_;
}

bool GameServer::run() {
    if (port_ < 0) return false;
    return http_->run();
}

void GameServer::stop() {
    http_->stop();
}

// Chosen by the field's name whatever the endpoint, so a login form with a "userdata" field gets
// the large limit too; there the small body limit still bounds it. A new large field needs a line
// here and, for its request, one in body_limit.
std::size_t GameServer::field_limit(std::string_view name) const {
    if (name == "userdata" || name == "elements" || name == "elementKeys") return config_.max_data_bytes;
    if (name == "exp") return kLogField;
    if (name == "mailNoArr") return kListField;
    return kSmallField;
}

// Called with the request's head, before the body is taken, so it can judge by path and headers
// only. Its answer is a size and not a verdict: serve and dispatch do the real refusing.
std::size_t GameServer::body_limit(const HttpRequest& head) const {
    // Only the player data requests of a caller with a token may send large bodies; the
    // admin requests are trusted from loopback alone.
    auto it = endpoints_.find(head.path);
    // An unknown path still gets a small body limit; serve answers it with 404.
    if (it == endpoints_.end()) return Config::kSmallBodyBytes;
    const Endpoint& ep = it->second;
    if (ep.admin) return admin_allowed(head) ? config_.max_body_bytes() : Config::kSmallBodyBytes;
    // Compared by handler and not by path, so a second path to the same handler would get the same
    // limit.
    const bool data_request = ep.handler == &GameServer::data_set_all ||
                              ep.handler == &GameServer::data_set_elements ||
                              ep.handler == &GameServer::data_get_elements;
    if (!data_request) return Config::kSmallBodyBytes;
    // The token is checked before a large body is taken: a made-up one gets the small limit.
    const std::string& token = head.header("accesstoken");
    // The same length test as in dispatch, done before hashing.
    if (token.empty() || token.size() > kMaxTokenBytes) return Config::kSmallBodyBytes;
    try {
        std::optional<User> user = store_.user_by_token(sha256_hex(token));
        // A barred player gets no large body either, since dispatch will answer with the bar in
        // any case.
        if (user && !user->barred) return config_.max_body_bytes();
    } catch (const std::exception&) {
        // Unreadable now: the request is held to the small limit and its handler says why.
    }
    return Config::kSmallBodyBytes;
}

// Needs both a loopback peer and the right secret in the header; either alone is not enough.
bool GameServer::admin_allowed(const HttpRequest& req) const {
    return is_loopback(req.remote) && same_secret(req.header("adminsecret"), config_.admin_secret);
}

// Works through the refusals from cheapest to dearest: path, multipart boundary, method, form,
// encoding, admin rights. The handler runs only when none applied. Nothing derived from
// std::exception leaves this method, so the client gets a JSON reply even when memory runs out.
HttpResponse GameServer::serve(HttpRequest& req) {
    Reply out;
    try {
        auto it = endpoints_.find(req.path);
        const bool is_admin_path = req.path.rfind("/admin/", 0) == 0;
        const bool is_post = req.method == "POST";
        const std::string& type = req.header("content-type");
        const std::optional<std::string> boundary = multipart_boundary(type);
        // Told apart from the boundary so that a multipart body without a usable one is refused,
        // not misread as an URL-encoded form.
        const bool multipart_type = type.size() >= 10 && type.compare(0, 10, "multipart/") == 0;

        FormLimits limits;
        limits.max_fields = kMaxFormFields;
        limits.max_name_bytes = kMaxFieldName;
        // The limit is asked for by field name during reading, so an oversized value is turned
        // away by the reader and never reaches a handler.
        limits.value_bytes = [this](std::string_view name) { return field_limit(name); };
        Fields fields;
        TwiceEscaped twice;
        // A whole save is decoded through both of its escapes at once.
        if (it != endpoints_.end() && it->second.handler == &GameServer::data_set_all)
            twice.name = "userdata";
        // Filled for admin requests only; admin_body takes it in preference to the form fields.
        std::optional<std::string> json_body;
        FormResult form = FormResult::Ok;
        if (it == endpoints_.end()) {
            out = status_reply(kParamError, "unknown request", 404);
        } else if (is_post && multipart_type && !boundary) {
            out = status_reply(kParamError, "unreadable request body", 400);
        } else if (req.method != "POST" && !(req.method == "GET" && it->second.allows_get)) {
            out = status_reply(kParamError, "use POST", 405);
        } else {
            // A GET carries its fields in the query. For a POST the query is not looked at.
            if (!is_post) {
                form = read_urlencoded(req.query, fields, limits);
            } else if (boundary) {
                form = read_multipart(req.body, *boundary, fields, limits);
            } else {
                // A body whose first character after blanks is '{' counts as JSON even without the
                // content type, so an admin tool need not set the header.
                const std::size_t first = req.body.find_first_not_of(" \t\r\n");
                const bool json_sent = type.find("application/json") != std::string::npos ||
                                       (first != std::string::npos && req.body[first] == '{');
                // On a player path a JSON body gets no special treatment and is read as a form
                // like any other.
                if (is_admin_path && json_sent)
                    json_body = std::move(req.body);
                else
                    form = read_urlencoded_in_place(req.body, fields, limits, &twice);
            }
            // A JSON body leaves `form` at Ok and `fields` empty, so it passes these tests and
            // goes straight to the admin checks.
            if (form == FormResult::Malformed) {
                out = status_reply(kParamError, boundary ? "unreadable request body" : "malformed form", 400);
            } else if (form == FormResult::TooManyFields) {
                out = status_reply(kParamError, "too many form fields", 413);
            } else if (form == FormResult::TooLarge) {
                out = status_reply(kParamError, "field too large", 413);
            } else if (!fields_are_utf8(fields, twice)) {
                out = status_reply(kParamError, "a field is not valid UTF-8");
            } else if (is_admin_path && !is_loopback(req.remote)) {
                // Tested apart from the secret so that a remote caller is told about the address,
                // and a local one about the secret.
                out = status_reply(kParamError, "admin requests are for loopback only", 403);
            } else if (is_admin_path && !admin_allowed(req)) {
                out = status_reply(kParamError, "admin requests need the admin secret", 403);
            } else {
                Call call;
                call.path = req.path;
                call.remote = req.remote;
                call.token = req.header("accesstoken");
                call.json_body = std::move(json_body);
                call.fields = std::move(fields);
                call.userdata = twice;
                // A body can be megabytes, and the call now owns what is needed of it. Assigning a
                // fresh string gives the buffer back before the handler runs, where clear() would
                // keep the capacity.
                req.body = std::string();
                out = dispatch(it->second, call);
            }
        }
    } catch (const std::bad_alloc&) {
        // Separate from other failures because a later try may succeed: 503 instead of 500.
        out = status_reply(kError, "server busy", 503);
    } catch (const std::exception&) {
        out = status_reply(kError, "internal error", 500);
    }
    return {out.http, std::move(out.body)};
}

// Guarantees that call.user is set when a handler registered with the token flag runs, which is
// why those handlers use c.user without a test. The specific catches must stay above
// std::exception, which would otherwise swallow ParamError and the library's bad_alloc.
GameServer::Reply GameServer::dispatch(const Endpoint& ep, Call& call) {
    try {
        if (ep.needs_token) {
            // An overlong token is refused before any time is spent on hashing it or asking the
            // store.
            if (call.token.empty() || call.token.size() > kMaxTokenBytes)
                return status_reply(kTokenExpired, "no valid token");
            call.user = store_.user_by_token(sha256_hex(call.token));
            if (!call.user) return status_reply(kTokenExpired, "no valid token");
            // Looked at on each request, so a bar takes effect on tokens handed out earlier.
            if (call.user->barred) {
                return reply({{"status", kBarred},
                              {"result",
                               {{"USER_ID", std::to_string(call.user->id)},
                                {"EXP", escape_non_ascii(call.user->bar_reason)}}}});
            }
        }
        return (this->*ep.handler)(call);
    } catch (const ParamError& e) {
        return status_reply(kParamError, e.what());
    } catch (const admin::AdminError& e) {
        // Admin mistakes get HTTP 400, unlike a player's ParamError, which keeps HTTP 200 and
        // speaks through the status alone.
        return status_reply(kParamError, e.what(), 400);
    } catch (const StoreError&) {
        return status_reply(kDbError, "database error");
    } catch (const StaleUpload&) {
        return status_reply(kFail, "an upload newer than this one was applied");
    } catch (const std::bad_alloc&) {
        // Passed on so that serve can answer 503; the next catch would turn it into a plain
        // internal error.
        throw;
    } catch (const std::exception&) {
        return status_reply(kError, "internal error");
    }
}

// ---- Start-up and time ----

GameServer::Reply GameServer::state(Call&) {
    // Version and open flag are changed together by admin_state under this mutex, so a reply
    // cannot mix an old value with a new one.
    std::lock_guard lock(state_mutex_);
    return reply({{"status", kSuccess},
                  {"android", android_open_},
                  {"android_ver", android_ver_},
                  {"result", {{"android", android_open_}, {"android_ver", android_ver_}}}});
}

// Signs in by authType and authId and hands out a fresh token each time. Guest accounts that do
// not exist yet must first pass the allowance; a barred account gets the reason and no token.
GameServer::Reply GameServer::login(Call& c) {
    const std::string& type = required(c, "authType");
    const std::string& id = required(c, "authId");
    const std::string& device = field(c, "deviceId");
    if (type != "G" && type != "A" && type != "guest") throw ParamError("authType must be G, A or guest");
    if (id.empty() || id.size() > 256) throw ParamError("bad authId");
    if (device.size() > 256) throw ParamError("bad deviceId");
    // Either limit set to 0 is off; with both off the extra lookup of the account is skipped.
    const bool guests_limited =
        config_.guest_accounts_per_minute > 0 || config_.guest_accounts_per_minute_in_all > 0;
    // The order matters: may_make_guest uses up an allowance when it says yes, so it is asked
    // last, for a guest the store does not know. A returning guest is never held back.
    if (type == "guest" && guests_limited && !store_.user_by_auth(type, id) && !may_make_guest(c.remote))
        return status_reply(kError, "too many new accounts from this address", 429);
    const std::string token = new_token();
    // The store receives the token's hash; the token itself appears in the reply below and nowhere
    // else.
    Store::LoginOutcome o = store_.login(type, id, device, sha256_hex(token), clock_.now());
    const std::string uid = std::to_string(o.user.id);
    if (o.barred) {
        return reply({{"status", kBarred},
                      {"result", {{"USER_ID", uid}, {"EXP", escape_non_ascii(o.user.bar_reason)}}}});
    }
    return reply({{"status", kSuccess},
                  {"result",
                   {{"ACCESSTOKEN", token},
                    {"USER_ID", uid},
                    {"DATA_VERSION", config_.data_version},
                    {"__NICK", o.user.nick}}}});
}

// Takes one allowance from the address's bucket and one from the common bucket, or says no and
// takes nothing. guests_ finds the bucket by address, guest_ages_ keeps the addresses from least
// to most recently seen, and each bucket holds the iterator of its list entry, so the two must
// change together.
bool GameServer::may_make_guest(const std::string& address) {
    // Buckets that fill at the minute's rate, up to a minute's worth: one per address and one
    // for all of them, so that many addresses make no more than the total.
    const auto now = std::chrono::steady_clock::now();
    // At 6 a minute, a bucket with 0.5 left gains 2 in 20 seconds and holds 2.5; after a long
    // pause it stops at 6. The steady clock is used, so setting the server's time does not fill or
    // drain buckets.
    auto refill = [now](GuestAllowance& a, double per_minute) {
        const double minutes = std::chrono::duration<double>(now - a.at).count() / 60.0;
        a.left = std::min(per_minute, a.left + minutes * per_minute);
        a.at = now;
    };
    const double per_minute = config_.guest_accounts_per_minute;
    const double in_all = config_.guest_accounts_per_minute_in_all;
    // One mutex covers the table, the list and the common bucket, so two logins cannot both take
    // the last allowance.
    std::lock_guard lock(guests_mutex_);
    auto it = guests_.find(address);
    if (it == guests_.end()) {
        // The table forgets the address seen least recently, never all at once.
        if (guests_.size() >= config_.guest_addresses_kept && !guest_ages_.empty()) {
            // The map entry goes first, while front() still holds its key. The test for an empty
            // list above keeps front() valid even when the configured table size is 0.
            guests_.erase(guest_ages_.front());
            guest_ages_.pop_front();
        }
        guest_ages_.push_back(address);
        // A new address starts with a full bucket. The stored iterator points at the list entry
        // just added.
        it = guests_.emplace(address, GuestAllowance{per_minute, now, std::prev(guest_ages_.end())}).first;
    } else {
        // Moves the entry to the recent end without copying it; splice leaves the stored iterator
        // valid.
        guest_ages_.splice(guest_ages_.end(), guest_ages_, it->second.age);
        refill(it->second, per_minute);
    }
    if (in_all > 0) {
        // A zero time point marks the common bucket as never used, and its first use fills it.
        if (all_guests_.at == std::chrono::steady_clock::time_point{}) all_guests_ = {in_all, now, {}};
        refill(all_guests_, in_all);
    }
    GuestAllowance& a = it->second;
    // Both buckets are tested before either is reduced, so a refusal by one costs nothing in the
    // other. A limit of 0 skips its test.
    if ((per_minute > 0 && a.left < 1) || (in_all > 0 && all_guests_.left < 1)) return false;
    a.left -= 1;
    if (in_all > 0) all_guests_.left -= 1;
    return true;
}

GameServer::Reply GameServer::timestamp(Call&) {
    const std::string now = std::to_string(clock_.now());
    return reply({{"status", kSuccess}, {"TIMESTAMP_STRING", now}, {"result", {{"TIMESTAMP_STRING", now}}}});
}

GameServer::Reply GameServer::time(Call&) {
    // Read once, so that the date, the time and the seconds in the reply describe the same moment.
    const int64_t now = clock_.now();
    json fields{{"DATE_TIME", clock_.date_time(now)},
                {"DATE", clock_.date(now)},
                {"TIMESTAMP_STRING", std::to_string(now)}};
    json j{{"status", kSuccess}};
    // The same three values appear both beside the status and inside "result".
    for (auto& [k, v] : fields.items())
        j[k] = v;
    j["result"] = fields;
    return reply(j);
}

GameServer::Reply GameServer::event_state(Call&) {
    const int64_t now = clock_.now();
    json list = json::array();
    for (const EventRow& e : store_.events()) {
        // Only running events; a date that cannot be read does not limit the event.
        std::optional<int64_t> start = clock_.parse(e.start), end = clock_.parse(e.end, true);
        // Both ends are inclusive: an event whose start or end equals now is listed.
        if (start && *start > now) continue;
        if (end && *end < now) continue;
        list.push_back({{"EVENT_KEY", e.key}, {"EVENT_START", e.start}, {"EVENT_END", e.end}});
    }
    return reply({{"status", kSuccess}, {"game_event", list}});
}

// Takes the guild from "gulidId" and falls back to "guildId". The public chat is stored under the
// empty guild name.
GameServer::Reply GameServer::recent_chat(Call& c) {
    std::string guild = field(c, "gulidId");
    if (guild.empty()) guild = field(c, "guildId");
    auto rows = [&](const std::string& g) {
        json list = json::array();
        for (const ChatRow& r : store_.recent_chat(g, kChatLimit)) {
            list.push_back({{"USER_ID", r.user_id},
                            {"USER_NICK", escape_non_ascii(r.nick)},
                            {"VEVIV_POINT", r.veviv_point},
                            {"MESSAGE_TYPE", r.message_type},
                            {"USER_MESSAGE", escape_non_ascii(r.message)},
                            {"CREATE_DT", clock_.date_time(r.created_at)}});
        }
        return list;
    };
    // Without this test an empty guild would fetch the public chat a second time and show it as
    // the guild's.
    json guild_list = (guild.empty() || guild == "-1") ? json::array() : rows(guild);
    return reply({{"status", kSuccess}, {"normalChat", rows("")}, {"guildChat", guild_list}});
}

// Needs no token, so a client can report trouble before it has signed in. A token that resolves
// only adds the user's number to the entry; an unknown one does not stop the log.
GameServer::Reply GameServer::client_log(Call& c) {
    std::optional<int64_t> user;
    if (!c.token.empty() && c.token.size() <= kMaxTokenBytes)
        if (auto u = store_.user_by_token(sha256_hex(c.token))) user = u->id;
    store_.add_log(user, field(c, "type"), field(c, "exp"), clock_.now());
    return status_reply(kSuccess);
}

// ---- Player data ----

// The offline reward: the game writes "QuitServerTime" ("Time_" and the server's seconds) when it
// stops; a player whose data is loaded again finds one gem for every two minutes away since then,
// up to eight hours' worth, pending ("QuitRewardState" "Y") until the game hands it over, sets the
// state back and writes a new stop time. A pending reward is not counted again.
void GameServer::grant_offline_reward(int64_t user_id) {
    // 240 gems at 120 seconds each make 28800 seconds, the eight hours; the two constants must be
    // changed together to keep that span.
    constexpr int64_t kSecondsPerGem = 120;
    constexpr int64_t kMaxGems = 240;
    const int64_t now = clock_.now();
    // Returning nothing from the callback leaves the save as it is, which is the outcome for
    // missing or unreadable data, a pending reward or a stop time in another form.
    store_.update_data(
        user_id,
        [&](const std::optional<std::string>& current) -> std::optional<std::string> {
            if (!current) return std::nullopt;
            auto members = jsontext::parse_object(*current);
            if (!members) return std::nullopt;
            const jsontext::Member* state = jsontext::find(*members, "QuitRewardState");
            if (state && state->value == "\"Y\"") return std::nullopt;
            const jsontext::Member* quit = jsontext::find(*members, "QuitServerTime");
            constexpr std::string_view kPrefix = "\"Time_";
            // The stored value is raw JSON text with its quotes, so the prefix begins with one.
            // The shortest accepted text has a single digit: "Time_5" with quotes is 8 characters,
            // just above the 7 required.
            if (!quit || quit->value.size() <= kPrefix.size() + 1 || !quit->value.starts_with(kPrefix) ||
                quit->value.back() != '"')
                return std::nullopt;
            const std::string digits =
                quit->value.substr(kPrefix.size(), quit->value.size() - kPrefix.size() - 1);
            // Twelve digits at most, and digits alone, so stoll can neither throw nor overflow.
            if (digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            // An hour away is 3600 / 120 = 30 gems, stored as "Count_30". Less than two minutes
            // gives 0, and a stop time in the future gives 0 or less; both grant nothing.
            const int64_t gems = std::min<int64_t>((now - std::stoll(digits)) / kSecondsPerGem, kMaxGems);
            if (gems < 1) return std::nullopt;
            // Replaces the two reward members or appends them, and leaves the stop time alone.
            // State "Y" is what prevents a second grant at the next load. Moving the members ends
            // the use of the pointers found above.
            return jsontext::build_object(jsontext::merge(
                std::move(*members), {{"QuitRewardCount", "\"Count_" + std::to_string(gems) + "\""},
                                      {"QuitRewardState", "\"Y\""}}));
        },
        now);
}

// The reward is granted before the save is read, so this same reply already shows it.
GameServer::Reply GameServer::data_get_all(Call& c) {
    grant_offline_reward(c.user->id);
    std::optional<std::string> data = store_.data(c.user->id);
    if (!data) return status_reply(kNoData, "no data");
    // The save is spliced in as text and not parsed, so its bytes and escapes reach the client
    // unchanged. The status is written out by hand here and must stay equal to kSuccess.
    return {200, R"({"status":"1","result":{"VERSION":)" + dump(json(config_.data_version)) + R"(,"DATA":)" +
                     *data + "}}"};
}

// Answers with the asked members in the order asked; a key the save lacks is left out, and a key
// asked twice is answered twice.
GameServer::Reply GameServer::data_get_elements(Call& c) {
    const std::string& key_text = required(c, "elementKeys");
    if (!jsontext::within(key_text, kListDepth, kMaxElementKeys)) throw ParamError("elementKeys is too long");
    json keys = json::parse(key_text, nullptr, false);
    if (keys.is_discarded() || !keys.is_array()) throw ParamError("elementKeys must be a JSON array");
    std::optional<std::string> data = store_.data(c.user->id);
    if (!data) return status_reply(kNoData, "no data");
    auto members = jsontext::parse_object(*data);
    // Reported as a database error, since the client's request was not at fault.
    if (!members) throw StoreError("stored data unreadable");
    // Keys are compared with the stored key text, as the client wrote it; the first member
    // of a key answers.
    std::unordered_map<std::string_view, const jsontext::Member*> first;
    // The map's keys and pointers refer into `members`, which must stay alive and unchanged until
    // the picked ones are copied. emplace does not overwrite, so the first of several equal keys
    // stays.
    first.reserve(members->size());
    for (const jsontext::Member& m : *members)
        first.emplace(m.key, &m);
    std::vector<jsontext::Member> picked;
    for (const json& k : keys) {
        if (!k.is_string()) throw ParamError("elementKeys must hold texts");
        auto found = first.find(k.get_ref<const std::string&>());
        if (found != first.end()) picked.push_back(*found->second);
    }
    return {200, R"({"status":"1","result":{"VERSION":)" + dump(json(config_.data_version)) + R"(,"DATA":)" +
                     jsontext::build_object(picked) + "}}"};
}

// Merges the sent members into the save instead of replacing it. Null and an empty object succeed
// with a count of 0 and leave the store untouched.
GameServer::Reply GameServer::data_set_elements(Call& c) {
    const std::string& text = required(c, "elements");
    if (jsontext::is_null(text)) return reply({{"status", kSuccess}, {"result", {{"elements", 0}}}});
    auto changes = jsontext::parse_object(text);
    if (!changes) throw ParamError("elements must be a JSON object");
    // Pairs the upload's number with the hash of the token it came under. Made before the empty
    // test, so a bad uploadNo is refused even when there is nothing to change.
    const UploadMark mark{sha256_hex(c.token), upload_number(c)};
    if (changes->empty()) return reply({{"status", kSuccess}, {"result", {{"elements", 0}}}});
    store_.update_data(
        c.user->id,
        [&](const std::optional<std::string>& current) -> std::optional<std::string> {
            // A player without a save starts from no members, so the changes become the first
            // save.
            std::vector<jsontext::Member> base;
            if (current) {
                auto parsed = jsontext::parse_object(*current);
                // Throwing here keeps an unreadable save from being overwritten with just the few
                // changed members.
                if (!parsed) throw StoreError("stored data unreadable");
                base = std::move(*parsed);
            }
            return jsontext::build_object(jsontext::merge(std::move(base), *changes));
        },
        clock_.now(), mark.number ? &mark : nullptr);
    // Counts the members as sent, duplicates included: a key sent twice counts as 2 though its
    // first value is the one merged.
    return reply({{"status", kSuccess}, {"result", {{"elements", changes->size()}}}});
}

// Replaces the whole save. The text passes through decoding, the null test and compaction before
// the store is touched, and null or an empty object may not displace a save that holds something.
GameServer::Reply GameServer::data_set_all(Call& c) {
    // Called for its throw alone; the find below is dereferenced without a test.
    required(c, "userdata");
    // Decoded and compacted in the field's own buffer: a save is megabytes.
    std::optional<std::string> text = std::move(c.fields.find("userdata")->second);
    // An URL-encoded body has already lost both escapes while the form was read, and `broken`
    // tells how that went. Otherwise, as with multipart, the inner escape is removed here;
    // decoding twice would damage the text.
    if (c.userdata.decoded ? c.userdata.broken : !decode_escaped_json_in_place(*text))
        throw ParamError("userdata is not URL-escaped JSON");
    const UploadMark mark{sha256_hex(c.token), upload_number(c)};
    const UploadMark* numbered = mark.number ? &mark : nullptr;
    if (jsontext::is_null(*text)) {
        // The first upload of a new player carries null: accepted and nothing is stored;
        // over data already held it is refused.
        bool held = false;
        // Goes through update_data although nothing is written: the callback learns whether a save
        // is held, and the upload's number is passed on as for any other upload.
        store_.update_data(
            c.user->id,
            [&](const std::optional<std::string>& current) -> std::optional<std::string> {
                held = current.has_value();
                return std::nullopt;
            },
            clock_.now(), numbered);
        if (held) return status_reply(kFail, "null refused over existing data");
        return status_reply(kSuccess);
    }
    // Moving picks the overload that can keep the buffer, which avoids a second copy of the save
    // when it is compact already.
    std::optional<std::string> compact = jsontext::compact_object(std::move(*text));
    if (!compact) throw ParamError("userdata must be a JSON object");
    // Gives up whatever the moved-from text still holds before the store works on the save.
    text.reset();
    const std::string& stored = *compact;
    // The usual path: a save with members replaces the old one without the old one being read.
    if (stored != "{}") {
        store_.replace_data(c.user->id, stored, clock_.now(), numbered);
        return status_reply(kSuccess);
    }
    // An empty object is no player's save: it would wipe the one held.
    bool refused = false;
    store_.update_data(
        c.user->id,
        [&](const std::optional<std::string>& current) -> std::optional<std::string> {
            // An empty object is accepted when nothing is held or when the held save is itself
            // "{}".
            if (current && *current != "{}") {
                refused = true;
                return std::nullopt;
            }
            return stored;
        },
        clock_.now(), numbered);
    if (refused) return status_reply(kFail, "an empty object refused over existing data");
    return status_reply(kSuccess);
}

// The explicit way to drop a save, which setAll refuses to do through null or an empty object.
GameServer::Reply GameServer::data_clear_all(Call& c) {
    store_.clear_data(c.user->id);
    return status_reply(kSuccess);
}

// ---- Profile and ranking ----

GameServer::Reply GameServer::set_nick(Call& c) {
    const std::string& nick = required(c, "nick");
    std::optional<std::size_t> len = utf8_length(nick);
    // The limits apply to utf8_length's count and not to bytes, so 24 characters of a multi-byte
    // script fit.
    bool ok = len && *len >= 2 && *len <= 24;
    // unsigned matters: with a signed char the bytes of non-ASCII letters would be negative, fall
    // below 0x20 and be refused. Control characters, DEL and the double quote are what this loop
    // rejects.
    for (unsigned char ch : nick)
        if (ch < 0x20 || ch == 0x7F || ch == '"') ok = false;
    if (!ok) return status_reply(kFail, "nickname not allowed");
    if (!store_.set_nick(c.user->id, nick)) return status_reply(kError, "nickname taken");
    return reply({{"status", kSuccess}, {"result", {{"NICK", nick}}}});
}

// A missing or empty field is passed to the store as nothing, not as an empty text, so a client
// can send just one of the two.
GameServer::Reply GameServer::set_info(Call& c) {
    std::optional<std::string> leader, bg;
    if (const std::string& v = field(c, "LeaderCharacter"); !v.empty()) leader = v;
    if (const std::string& v = field(c, "LeaderCharacterBg"); !v.empty()) bg = v;
    if ((leader && leader->size() > 64) || (bg && bg->size() > 64)) throw ParamError("value too long");
    store_.set_leader(c.user->id, leader, bg);
    // Read back so that the reply shows what is stored, including the value that was not sent.
    std::optional<User> u = store_.user_by_id(c.user->id);
    return reply({{"status", kSuccess},
                  {"result",
                   {{"LeaderCharacter", u ? u->leader : ""}, {"LeaderCharacterBg", u ? u->leader_bg : ""}}}});
}

// Answers from the user dispatch loaded for this request, without asking the store again.
GameServer::Reply GameServer::get_info(Call& c) {
    const User& u = *c.user;
    return reply({{"status", kSuccess},
                  {"result",
                   {{"USER_ID", std::to_string(u.id)},
                    {"NICK", u.nick},
                    {"AUTH_TYPE", u.auth_type},
                    {"LeaderCharacter", u.leader},
                    {"LeaderCharacterBg", u.leader_bg}}}});
}

namespace {

// Covers start up to but not including end, where the next season begins.
struct Season {
    int64_t number, start, end;
};

// Numbers the weeks from 1. Ten days after the first start, 864000 / 604800 gives n = 1: season 2,
// running from day 7 to day 14.
Season season_at(const Clock& clock, int64_t now) {
    const int64_t epoch = *clock.parse("2020-01-06 09:00:00");
    // Division truncates toward zero, so a time before the first start needs the extra step down:
    // one second early gives 0 - 1 = -1, which is season 0 ending at the first start. An exact
    // multiple has remainder 0 and needs no step.
    int64_t n = (now - epoch) / kWeek - ((now - epoch) % kWeek < 0 ? 1 : 0);
    return {n + 1, epoch + n * kWeek, epoch + (n + 1) * kWeek};
}

} // namespace

// Start and end are cut to 16 characters, which drops the seconds of a text like "2020-01-06
// 09:00:00". The remaining time is sent as a number of seconds, from a full week down to 1.
GameServer::Reply GameServer::rank_info(Call&) {
    const int64_t now = clock_.now();
    Season s = season_at(clock_, now);
    return reply({{"status", kSuccess},
                  {"data",
                   {{"RANK_NO", std::to_string(s.number)},
                    {"RANK_START", clock_.date_time(s.start).substr(0, 16)},
                    {"RANK_END", clock_.date_time(s.end).substr(0, 16)},
                    {"NEXT_RANK_REMAINING_TIME", s.end - now},
                    {"RANK_REWARD_APPLICATION_YN", "N"}}}});
}

// Reports the season before the current one for the kinds M and C. A kind the player has no place
// in is sent as an empty object, so both members are present in each reply.
GameServer::Reply GameServer::past_rank(Call& c) {
    const Season s = season_at(clock_, clock_.now());
    json j{{"status", kSuccess}};
    for (const char* kind : {"M", "C"}) {
        json one = json::object();
        if (auto pos = store_.rank_of(s.number - 1, kind, c.user->id)) {
            one["RANK"] = std::to_string(pos->rank);
            one["PERSENTAGE"] = percent_text(pos->rank, pos->total);
        }
        j[kind] = one;
    }
    return reply(j);
}

GameServer::Reply GameServer::check_rank(Call& c) {
    const std::string& kind = required(c, "rankGb");
    if (!valid_kind(kind)) throw ParamError("bad rankGb");
    const Season s = season_at(clock_, clock_.now());
    auto pos = store_.rank_of(s.number, kind, c.user->id);
    // Status "2" tells the client that the player has no result of this kind in the current
    // season; it is not an error.
    if (!pos) return reply({{"status", "2"}, {"data", json::object()}});
    return reply({{"status", kSuccess},
                  {"data",
                   {{"RANK", std::to_string(pos->rank)},
                    {"RANK_FLOOR", std::to_string(pos->floor)},
                    {"RANK_TIME", std::to_string(pos->time)},
                    {"PERSENTAGE", percent_text(pos->rank, pos->total)}}}});
}

GameServer::Reply GameServer::total_rank(Call& c) {
    const std::string& kind = required(c, "rankGb");
    if (!valid_kind(kind)) throw ParamError("bad rankGb");
    const Season s = season_at(clock_, clock_.now());
    json rows = json::array();
    // Ranks are counted from the order of the store's rows, starting at 1, so two equal results
    // still get different numbers.
    int64_t rank = 0;
    for (const RankRow& r : store_.top_ranks(s.number, kind, kRankListLimit)) {
        rows.push_back({{"RANK", std::to_string(++rank)},
                        {"USER_ID", std::to_string(r.user_id)},
                        {"NICK", escape_non_ascii(r.nick)},
                        {"RANK_FLOOR", std::to_string(r.floor)},
                        {"RANK_TIME", std::to_string(r.time)},
                        {"RESOURCE", {{"LeaderCharacter", r.leader}, {"LeaderCharacterBg", r.leader_bg}}}});
    }
    return reply({{"status", kSuccess}, {"data", rows}});
}

// The highest floor the player's save allows, or nothing for a kind without stages, which leaves
// that kind unchecked. A player with no save, or one that cannot be read, counts as being in the
// first stage.
std::optional<int64_t> GameServer::floor_reached(int64_t user_id, const std::string& kind) {
    // The devil dome and heaven have two stages of 25 floors; the second opens with the first's clear.
    const char* clear_key = kind == "M"   ? "DevilDomStage_1_Claer"
                            : kind == "C" ? "HeavenStage_1_Claer"
                                          : nullptr;
    if (!clear_key) return std::nullopt;
    constexpr int64_t kFloorsPerStage = 25;
    const std::optional<std::string> data = store_.data(user_id);
    if (!data) return kFloorsPerStage;
    const auto members = jsontext::parse_object(*data);
    const jsontext::Member* clear = members ? jsontext::find(*members, clear_key) : nullptr;
    // The value is compared as raw JSON text, quotes included. With the first stage cleared the
    // limit is 2 * 25 = 50, otherwise 25.
    return clear && clear->value == "\"Y\"" ? 2 * kFloorsPerStage : kFloorsPerStage;
}

// Accepts a result for the current season. Floor 26 of kind M is refused until the save shows the
// first stage cleared, so the client has to upload its save before such a result.
GameServer::Reply GameServer::user_result(Call& c) {
    const std::string& kind = required(c, "rankGb");
    if (!valid_kind(kind)) throw ParamError("bad rankGb");
    const int64_t floor = whole_field(c, "rankFloor", 0, 1000000000);
    const int64_t time = whole_field(c, "rankTime", 0, 1000000000);
    if (time == 0) return status_reply(kFail, "a result takes time");
    if (auto reached = floor_reached(c.user->id, kind); reached && floor > *reached)
        return status_reply(kFail, "a floor beyond the player's progress");
    // One reading serves both the season and the recorded time, so a result sent as the week turns
    // cannot get a time from a different season.
    const int64_t now = clock_.now();
    store_.record_rank(season_at(clock_, now).number, kind, c.user->id, floor, time, now);
    return status_reply(kSuccess);
}

// ---- Mail and coupons ----

GameServer::Reply GameServer::mail_list(Call& c) {
    json list = json::array();
    for (const Mail& m : store_.mails(c.user->id, clock_.now())) {
        json info = json::parse(m.info, nullptr, false);
        // Also catches text that failed to parse, as a discarded value is no object. Such a mail
        // is skipped and the rest of the list still arrives.
        if (!info.is_object()) continue;
        // A mail without an end date sends an empty EXPIRE_END_DT.
        list.push_back({{"MAIL_NO", std::to_string(m.no)},
                        {"_READ", m.read ? "Y" : "N"},
                        {"_DELETE", "N"},
                        {"EXPIRE_START_DT", clock_.date_time(m.start_at)},
                        {"EXPIRE_END_DT", m.end_at ? clock_.date_time(*m.end_at) : ""},
                        {"MAIL_INFO", info}});
    }
    return reply({{"status", kSuccess}, {"message", "success"}, {"result", list}});
}

GameServer::Reply GameServer::mail_read(Call& c) {
    // The flag false marks the mails as read; the two delete handlers pass true to the same call.
    // The count is what the store returned, not the length of the list sent.
    int n = store_.mark_mails(c.user->id, mail_numbers(required(c, "mailNoArr")), false, clock_.now());
    return reply({{"status", kSuccess}, {"result", {{"count", n}}}});
}

GameServer::Reply GameServer::mail_delete(Call& c) {
    // Set through admin_mail_deletes; while on, both delete requests are refused before their
    // fields are looked at, and reading mail still works.
    if (refuse_mail_deletes_) return status_reply(kFail, "mail deletion refused");
    const int64_t no = whole_field(c, "mailNo", 1, INT64_MAX / 2);
    int n = store_.mark_mails(c.user->id, {no}, true, clock_.now());
    return reply({{"status", kSuccess}, {"result", {{"count", n}}}});
}

GameServer::Reply GameServer::mail_delete_list(Call& c) {
    if (refuse_mail_deletes_) return status_reply(kFail, "mail deletion refused");
    int n = store_.mark_mails(c.user->id, mail_numbers(required(c, "mailNoArr")), true, clock_.now());
    return reply({{"status", kSuccess}, {"result", {{"count", n}}}});
}

namespace {

// Expects a state other than Usable. A coupon this player has used answers -4 while the other
// refusals answer -3, so the client can tell them apart by status.
GameServer::Reply coupon_refusal(CouponState s) {
    switch (s) {
    case CouponState::AlreadyUsed:
        return status_reply(kError, "coupon already used");
    case CouponState::Expired:
        return status_reply(kFail, "coupon expired");
    case CouponState::Exhausted:
        return status_reply(kFail, "coupon used up");
    default:
        return status_reply(kFail, "unknown coupon");
    }
}

} // namespace

GameServer::Reply GameServer::coupon_check(Call& c) {
    const std::string& id = required(c, "couponId");
    if (id.empty() || id.size() > 64) throw ParamError("bad couponId");
    // `coupon` is only dereferenced after the state has proved to be Usable.
    auto [state, coupon] = store_.check_coupon(id, c.user->id, clock_.now());
    if (state != CouponState::Usable) return coupon_refusal(state);
    json info = json::parse(coupon->info, nullptr, false);
    return reply({{"status", kSuccess}, {"result", {{"COUPON_ID", id}, {"MAIL_INFO", info}}}});
}

GameServer::Reply GameServer::coupon_use(Call& c) {
    const std::string& id = required(c, "couponId");
    if (id.empty() || id.size() > 64) throw ParamError("bad couponId");
    // The store judges and redeems the coupon in one call, so no earlier check by the client is
    // relied on. The number returned is that of the mail named in the reply.
    auto [state, mail_no] = store_.use_coupon(id, c.user->id, clock_.now());
    if (state != CouponState::Usable) return coupon_refusal(state);
    return reply(
        {{"status", kSuccess}, {"result", {{"COUPON_ID", id}, {"MAIL_NO", std::to_string(mail_no)}}}});
}

// ---- Admin ----

namespace {

/// The admin request as JSON: its JSON body, or its form fields as texts.
json admin_body(const GameServer::Call& c) {
    if (c.json_body) {
        // Size and depth are tested on the text, before the parser builds a tree from it.
        if (!jsontext::within(*c.json_body, kAdminDepth, kAdminValues))
            throw admin::AdminError("the body is nested too deep or holds too many values");
        json j = json::parse(*c.json_body, nullptr, false);
        if (j.is_discarded() || !j.is_object()) throw admin::AdminError("the body must be a JSON object");
        return j;
    }
    // Form values become JSON texts, so "5" stays a string and is not turned into a number;
    // handlers that insist on another type need a JSON body.
    json j = json::object();
    for (const auto& [k, v] : c.fields)
        j[k] = v;
    return j;
}

} // namespace

GameServer::Reply GameServer::admin_time(Call& c) {
    // clock_ is the one seasons, mails and events read; guest allowances run on the steady clock
    // and do not follow it.
    return reply(admin::set_time(clock_, admin_body(c)));
}
GameServer::Reply GameServer::admin_bar(Call& c) {
    return reply(admin::bar(store_, clock_, admin_body(c)));
}
GameServer::Reply GameServer::admin_mail(Call& c) {
    return reply(admin::add_mails(store_, clock_, admin_body(c)));
}
GameServer::Reply GameServer::admin_events(Call& c) {
    return reply(admin::set_events(store_, admin_body(c)));
}
GameServer::Reply GameServer::admin_chat(Call& c) {
    return reply(admin::add_chat(store_, clock_, admin_body(c)));
}
GameServer::Reply GameServer::admin_user(Call& c) {
    return reply(admin::user_info(store_, admin_body(c)));
}
GameServer::Reply GameServer::admin_coupon(Call& c) {
    return reply(admin::put_coupons(store_, clock_, admin_body(c)));
}

// A result in the season before the current one, as the past-rank request reads it.
GameServer::Reply GameServer::admin_past_rank(Call& c) {
    return reply(
        admin::record_rank(store_, clock_, admin_body(c), season_at(clock_, clock_.now()).number - 1));
}

// Needs a real JSON true or false, so a form field "refuse=true" is rejected because admin_body
// delivers it as text.
GameServer::Reply GameServer::admin_mail_deletes(Call& c) {
    json body = admin_body(c);
    const auto it = body.find("refuse");
    if (it == body.end() || !it->is_boolean()) throw admin::AdminError("refuse must be true or false");
    // Read by the delete handlers without a lock, which the atomic member allows.
    refuse_mail_deletes_ = it->get<bool>();
    return reply({{"status", kSuccess}, {"refuse", refuse_mail_deletes_.load()}});
}

// Changes either value or both; one that is not sent keeps its setting, and an empty object just
// reports the present state.
GameServer::Reply GameServer::admin_state(Call& c) {
    json body = admin_body(c);
    std::lock_guard lock(state_mutex_);
    // Works on copies and assigns them after both checks, so a bad android_ver leaves the android
    // flag unchanged as well. The lock is held throughout, which keeps two admin requests from
    // overwriting each other's half.
    std::string open = android_open_, ver = android_ver_;
    if (auto it = body.find("android"); it != body.end()) {
        if (!it->is_string() || (*it != "0" && *it != "1"))
            throw admin::AdminError("android must be \"0\" or \"1\"");
        open = it->get<std::string>();
    }
    if (auto it = body.find("android_ver"); it != body.end()) {
        // One to 32 bytes; the content is not checked further.
        if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 32)
            throw admin::AdminError("android_ver must be a version text");
        ver = it->get<std::string>();
    }
    android_open_ = open;
    android_ver_ = ver;
    return reply({{"status", kSuccess}, {"android", open}, {"android_ver", ver}});
}

} // namespace gs
