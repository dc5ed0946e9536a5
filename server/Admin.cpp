/*
 * Turns admin requests in JSON into calls on the store and the clock, and answers with status "1"
 * plus a few details. Refused input is reported by throwing AdminError. The small readers at the
 * top bring fields to checked texts and numbers, and the request functions build on them.
 * Functions that take lists convert all entries first and write afterwards, so one bad entry stops
 * the request before its first write. The seed file goes through the same functions section by
 * section, so an error in a later section leaves the earlier ones applied.
 */
#include "server/Admin.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace gs::admin {

namespace {

// Bytes that are not valid UTF-8 become replacement characters; the library's default would throw
// while writing the text.
constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
// Counted in bytes, not characters: text made of three-byte characters reaches the limit after
// 1365 of them.
constexpr std::size_t kMaxText = 4096;

std::string dump(const json& j) {
    return j.dump(-1, ' ', false, kReplace);
}

/// A scalar member as text ("" when absent or null); objects and arrays are refused.
std::string text_of(const json& obj, const char* name, bool required = false) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) {
        if (required) throw AdminError(std::string("missing ") + name);
        return {};
    }
    // Numbers keep their JSON spelling, so a user_id of 42 and one of "42" read the same from here
    // on.
    std::string out;
    if (it->is_string())
        out = it->get<std::string>();
    else if (it->is_boolean())
        out = it->get<bool>() ? "Y" : "N";
    else if (it->is_number())
        out = dump(*it);
    else
        throw AdminError(std::string(name) + " must be a text");
    if (out.size() > kMaxText) throw AdminError(std::string(name) + " is too long");
    // A required member must also hold something: "" is refused just like a missing one.
    if (required && out.empty()) throw AdminError(std::string("empty ") + name);
    return out;
}

// Takes a JSON integer or a text holding one; 1.5 and true are refused. The fallback is returned
// without the range check, so a caller can pass a value outside the range to recognise an absent
// member.
int64_t int_of(const json& obj, const char* name, int64_t fallback, int64_t lo, int64_t hi) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return fallback;
    int64_t v;
    if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else if (it->is_string()) {
        const std::string s = it->get<std::string>();
        std::size_t used = 0;
        // stoll throws one exception for text without a number and another for a number too large;
        // both end in the same message.
        try {
            v = std::stoll(s, &used);
        } catch (...) {
            throw AdminError(std::string(name) + " must be a whole number");
        }
        // stoll stops at the first character it cannot use: "12abc" uses 2 of 5 characters and is
        // refused here.
        if (used != s.size()) throw AdminError(std::string(name) + " must be a whole number");
    } else {
        throw AdminError(std::string(name) + " must be a whole number");
    }
    if (v < lo || v > hi) throw AdminError(std::string(name) + " is out of range");
    return v;
}

// Gives the same reference back so that the check can stand inside another call.
const json& require_object(const json& j) {
    if (!j.is_object()) throw AdminError("the request must be a JSON object");
    return j;
}

/// The items of {"<list>": [...]} or the object itself as one item.
std::vector<json> items(const json& body, const char* list) {
    // An empty array yields no items, so the request then succeeds without writing anything. A
    // list member that is present but null is refused, not taken as absent.
    require_object(body);
    std::vector<json> out;
    auto it = body.find(list);
    if (it == body.end()) {
        out.push_back(body);
        return out;
    }
    if (!it->is_array()) throw AdminError(std::string(list) + " must be an array");
    for (const json& e : *it)
        out.push_back(require_object(e));
    return out;
}

/// The largest amount one mail may carry: the game sums mails' amounts as 32-bit numbers.
constexpr int64_t kMaxMailCount = 2147483647;

/// A mail's "itemCount": a whole number from 0 to kMaxMailCount, as a JSON integer or as plain
/// digits; signs, blanks, fractions, exponents and other bases are refused.
std::string mail_count_text(const json& count) {
    if (count.is_null()) return {};
    // Stays -1 for whatever is not accepted below, so the single range check at the end refuses
    // every bad form.
    int64_t v = -1;
    if (count.is_number_integer()) {
        // Large unsigned values are compared before the conversion, since those above the signed
        // 64-bit range would not keep their value.
        v = count.is_number_unsigned() && count.get<uint64_t>() > uint64_t(kMaxMailCount)
                ? -1
                : count.get<int64_t>();
    } else if (count.is_string()) {
        const std::string& s = count.get_ref<const std::string&>();
        // Ten digits are enough for the limit and cannot overflow stoll: "9999999999" is parsed
        // and then refused by the range check, while longer text is not parsed at all.
        const bool digits = !s.empty() && s.size() <= 10 &&
                            std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (s.empty()) return {};
        if (digits) v = std::stoll(s);
    }
    if (v < 0 || v > kMaxMailCount)
        throw AdminError("MAIL_INFO itemCount must be a whole number from 0 to " +
                         std::to_string(kMaxMailCount));
    // Writes the number afresh, so "007" is stored as "7".
    return std::to_string(v);
}

/// "MAIL_INFO" checked and made an object of texts; "title" is required.
std::string mail_info_text(const json& entry) {
    auto it = entry.find("MAIL_INFO");
    if (it == entry.end() || !it->is_object()) throw AdminError("MAIL_INFO must be an object");
    json info = json::object();
    for (auto& [k, v] : it->items()) {
        if (k.size() > 64) throw AdminError("MAIL_INFO key too long");
        // A null member is kept as an empty text, and a nested object or array makes the whole
        // mail fail.
        info[k] = k == "itemCount" ? mail_count_text(v) : text_of(*it, k.c_str());
    }
    if (!info.contains("title")) throw AdminError("MAIL_INFO needs a title");
    return dump(info);
}

/// The user an entry names by "user_id" or by "authType" + "authId"; nothing for "*".
std::optional<int64_t> target_user(Store& store, const json& entry, bool allow_all) {
    // An empty result means all users and is possible only when allow_all is set; with false, the
    // callers may read the result without testing it. A user_id takes precedence over authType and
    // authId.
    std::string id = text_of(entry, "user_id");
    if (id == "*") {
        if (!allow_all) throw AdminError("user_id \"*\" is not allowed here");
        return std::nullopt;
    }
    std::optional<User> user;
    if (!id.empty()) {
        // The member is read again as a number to enforce whole values from 1 up; the text form
        // was needed only to spot "*" and absence.
        int64_t n = int_of(entry, "user_id", 0, 1, INT64_MAX);
        user = store.user_by_id(n);
    } else {
        std::string type = text_of(entry, "authType", true), auth = text_of(entry, "authId", true);
        user = store.user_by_auth(type, auth);
    }
    if (!user) throw AdminError("unknown user");
    return user->id;
}

json ok() {
    return json{{"status", "1"}};
}

} // namespace

// The reply's MAIL_NO list has one entry per item, in the order of the request.
json add_mails(Store& store, const Clock& clock, const json& body, bool seeded) {
    struct Prepared {
        NewMail mail;
    };
    std::vector<Prepared> ready;
    // Read once, so mails of one request without a start date begin at the same second.
    const int64_t now = clock.now();
    for (const json& e : items(body, "mails")) {
        NewMail m;
        m.user_id = target_user(store, e, true);
        m.info = mail_info_text(e);
        std::string start = text_of(e, "EXPIRE_START_DT"), end = text_of(e, "EXPIRE_END_DT");
        if (start.empty()) {
            m.start_at = now;
        } else if (auto t = clock.parse(start)) {
            m.start_at = *t;
        } else {
            throw AdminError("EXPIRE_START_DT must be yyyy-MM-dd HH:mm:ss");
        }
        if (end.empty()) {
            // "days" counts only when no end date is given. The default of 30 adds 2592000
            // seconds; the maximum of 36500 adds 3153600000, which needs the 64-bit arithmetic
            // used here.
            m.end_at = m.start_at + int_of(e, "days", 30, 1, 36500) * 86400;
        } else if (auto t = clock.parse(end, true)) {
            m.end_at = *t;
        } else {
            throw AdminError("EXPIRE_END_DT must be yyyy-MM-dd HH:mm:ss");
        }
        // Equal times are refused too, so a mail's period is never empty.
        if (*m.end_at <= m.start_at) throw AdminError("EXPIRE_END_DT must be after EXPIRE_START_DT");
        // The two prefixes keep given keys apart from computed ones. A seed entry without a key
        // gets a hash of its own content: the same entry gives the same key on each run, and an
        // edited one gives a new key. Other mails without a key carry none.
        std::string key = text_of(e, "key");
        if (!key.empty())
            m.seed_key = "key:" + key;
        else if (seeded)
            m.seed_key = "seed:" + sha256_hex(dump(e));
        ready.push_back({std::move(m)});
    }
    json numbers = json::array();
    for (const Prepared& p : ready) {
        int64_t no = store.add_mail(p.mail, now);
        // A zero from the store becomes an empty text instead of being dropped, which keeps the
        // numbers in step with the items.
        numbers.push_back(no ? std::to_string(no) : "");
    }
    json reply = ok();
    reply["MAIL_NO"] = numbers;
    return reply;
}

// Takes only the list form, unlike the mail, coupon and chat requests. The rows go to the store in
// one call, even when there are none, and the start and end stay unparsed texts.
json set_events(Store& store, const json& body) {
    require_object(body);
    auto it = body.find("game_event");
    if (it == body.end() || !it->is_array()) throw AdminError("game_event must be an array");
    std::vector<EventRow> rows;
    for (const json& e : *it) {
        require_object(e);
        rows.push_back({text_of(e, "EVENT_KEY", true), text_of(e, "EVENT_START"), text_of(e, "EVENT_END")});
    }
    store.replace_events(rows);
    json reply = ok();
    reply["count"] = rows.size();
    return reply;
}

json put_coupons(Store& store, const Clock& clock, const json& body) {
    std::vector<Coupon> ready;
    for (const json& e : items(body, "coupons")) {
        Coupon c;
        c.id = text_of(e, "couponId", true);
        if (c.id.size() > 64) throw AdminError("couponId is too long");
        c.info = mail_info_text(e);
        // The presence test must come first, because reading a missing key of a const object with
        // [] is not allowed. Absent and null leave the coupon's default, whereas 0 is passed on as
        // a given value.
        if (e.contains("max_uses") && !e["max_uses"].is_null())
            c.max_uses = int_of(e, "max_uses", 0, 0, INT64_MAX);
        std::string end = text_of(e, "EXPIRE_END_DT");
        if (!end.empty()) {
            // Without an end date the field stays unset; a date that cannot be parsed is an error
            // and does not count as no end.
            c.end_at = clock.parse(end, true);
            if (!c.end_at) throw AdminError("EXPIRE_END_DT must be yyyy-MM-dd HH:mm:ss");
        }
        ready.push_back(std::move(c));
    }
    for (const Coupon& c : ready)
        store.put_coupon(c);
    json reply = ok();
    reply["count"] = ready.size();
    return reply;
}

json bar(Store& store, const Clock& clock, const json& body) {
    require_object(body);
    // Leaving "barred" out bars the user, so {"user_id": 5} is enough; lifting the bar needs an
    // explicit false. Texts such as "N" and numbers are refused.
    bool barred = true;
    if (auto it = body.find("barred"); it != body.end()) {
        if (!it->is_boolean()) throw AdminError("barred must be true or false");
        barred = it->get<bool>();
    }
    std::string reason = text_of(body, "reason");
    std::optional<int64_t> id;
    std::string type, auth;
    // The identity goes to the store as given, without a lookup here, and an empty answer from the
    // store means the user is unknown. A user_id of "*" fails as not being a whole number, so one
    // request cannot bar everyone.
    if (!text_of(body, "user_id").empty()) {
        id = int_of(body, "user_id", 0, 1, INT64_MAX);
    } else {
        type = text_of(body, "authType", true);
        auth = text_of(body, "authId", true);
        if (type.size() > 16 || auth.size() > 256) throw AdminError("authType or authId too long");
    }
    std::optional<User> user = store.set_barred(id, type, auth, barred, reason, clock.now());
    if (!user) throw AdminError("unknown user");
    json reply = ok();
    reply["USER_ID"] = std::to_string(user->id);
    reply["barred"] = barred;
    return reply;
}

json add_chat(Store& store, const Clock& clock, const json& body) {
    std::vector<ChatRow> rows;
    for (const json& e : items(body, "chat")) {
        ChatRow r;
        // Kept as text and not looked up, so a line may carry an id that belongs to no user.
        r.user_id = text_of(e, "USER_ID", true);
        r.nick = text_of(e, "USER_NICK");
        r.message_type = text_of(e, "MESSAGE_TYPE");
        r.message = text_of(e, "USER_MESSAGE");
        r.veviv_point = text_of(e, "VEVIV_POINT");
        if (r.veviv_point.empty()) r.veviv_point = "0";
        r.guild_id = text_of(e, "GUILD_ID");
        // "-1" and an absent guild are stored alike, as an empty text.
        if (r.guild_id == "-1") r.guild_id.clear();
        r.created_at = clock.now();
        rows.push_back(std::move(r));
    }
    for (const ChatRow& r : rows)
        store.add_chat(r);
    json reply = ok();
    reply["count"] = rows.size();
    return reply;
}

json user_info(Store& store, const json& body) {
    require_object(body);
    // "*" is refused here, so the id is present and can be read directly.
    std::optional<int64_t> id = target_user(store, body, false);
    std::optional<User> u = store.user_by_id(*id);
    if (!u) throw AdminError("unknown user");
    // HAS_DATA is what tells a user without data from one whose stored text is empty, since
    // DATA_TEXT is "" for both.
    std::optional<std::string> data = store.data(u->id);
    json result = {{"USER_ID", std::to_string(u->id)},
                   {"AUTH_TYPE", u->auth_type},
                   {"AUTH_ID", u->auth_id},
                   {"NICK", u->nick},
                   {"LeaderCharacter", u->leader},
                   {"LeaderCharacterBg", u->leader_bg},
                   {"BARRED", u->barred ? "Y" : "N"},
                   {"HAS_DATA", data ? "Y" : "N"},
                   {"DATA_TEXT", data ? *data : std::string()}};
    json reply = ok();
    reply["result"] = result;
    return reply;
}

// The season comes from the caller and is only echoed in the reply; a season in the body has no
// effect.
json record_rank(Store& store, const Clock& clock, const json& body, int64_t season) {
    require_object(body);
    const std::string kind = text_of(body, "kind", true);
    if (kind != "M" && kind != "C" && kind != "P") throw AdminError("kind must be M, C or P");
    const int64_t user = *target_user(store, body, false);
    const int64_t floor = int_of(body, "floor", 0, 1, 1000000000);
    // 0 lies below the allowed range, so it can only be the fallback for an absent floor. An
    // absent time simply counts as 0.
    if (floor == 0) throw AdminError("missing floor");
    const int64_t time = int_of(body, "time", 0, 0, 1000000000);
    store.record_rank(season, kind, user, floor, time, clock.now());
    json reply = ok();
    reply["season"] = std::to_string(season);
    return reply;
}

// If several members are given, the first of offset, advance and now decides and the others are
// ignored.
json set_time(Clock& clock, const json& body) {
    require_object(body);
    constexpr int64_t kLimit = int64_t(1) << 40;
    if (body.contains("offset")) {
        clock.set_offset(int_of(body, "offset", 0, -kLimit, kLimit));
    } else if (body.contains("advance")) {
        int64_t by = int_of(body, "advance", 0, -kLimit, kLimit);
        clock.set_offset(clock.offset() + by);
    } else if (body.contains("now")) {
        int64_t target = int_of(body, "now", 0, 0, kLimit);
        // Shifts the offset by the distance still missing: when the clock reads 1050 with an
        // offset of 50, a target of 2000 gives 50 + 950 = 1000.
        clock.set_offset(clock.offset() + (target - clock.now()));
    } else {
        throw AdminError("give offset, advance or now");
    }
    // Read after the change, and only once, so both time fields of the reply show the same new
    // moment.
    const int64_t now = clock.now();
    json reply = ok();
    reply["offset"] = clock.offset();
    reply["TIMESTAMP_STRING"] = std::to_string(now);
    reply["DATE_TIME"] = clock.date_time(now);
    return reply;
}

void apply_seed_file(Store& store, const Clock& clock, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AdminError("cannot read seed file " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, broken JSON gives a discarded value, which is then reported
    // together with the file's path.
    json seed = json::parse(ss.str(), nullptr, false);
    if (seed.is_discarded() || !seed.is_object())
        throw AdminError("seed file " + path + " is not a JSON object");
    // A missing section gives a null pointer and is skipped. The pointer leads into the parsed
    // seed and is valid only while that exists.
    auto list = [&](const char* name) -> const json* {
        auto it = seed.find(name);
        if (it == seed.end()) return nullptr;
        if (!it->is_array()) throw AdminError(std::string("seed ") + name + " must be an array");
        return &*it;
    };
    if (const json* e = list("events")) set_events(store, json{{"game_event", *e}});
    if (const json* c = list("coupons")) put_coupons(store, clock, json{{"coupons", *c}});
    // Each entry is written at once, so the bars before a faulty entry stay in place.
    if (const json* b = list("barred"))
        for (const json& one : *b)
            bar(store, clock, one);
    // The last argument turns on the content keys for mails that bring no key of their own.
    if (const json* m = list("mails")) add_mails(store, clock, json{{"mails", *m}}, true);
    if (const json* c = list("chat")) {
        // Chat lines are added once: only when the chat table has none of the seed's lines yet.
        if (store.recent_chat("", 1).empty()) add_chat(store, clock, json{{"chat", *c}});
    }
}

} // namespace gs::admin
