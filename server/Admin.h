#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "server/Clock.h"
#include "server/Store.h"

namespace gs::admin {

using json = nlohmann::ordered_json;

/// A refused admin request or seed entry; the message says why.
struct AdminError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The operations behind the loopback /admin/ requests and the seed file. Each takes the
/// request's JSON object and returns the reply object (with "status" "1"); a bad request
/// throws `AdminError` before anything is stored.

/// {"user_id": "3" | 3 | "*", or "authType" + "authId"; "MAIL_INFO": {"title", ...};
///  "EXPIRE_START_DT"?, "EXPIRE_END_DT"?, "days"? (30), "key"?} or {"mails": [those]}.
json add_mails(Store& store, const Clock& clock, const json& body, bool seeded = false);
/// {"game_event": [{"EVENT_KEY", "EVENT_START", "EVENT_END"}]}: replaces the list.
json set_events(Store& store, const json& body);
/// {"couponId", "MAIL_INFO", "max_uses"?, "EXPIRE_END_DT"?} or {"coupons": [those]}.
json put_coupons(Store& store, const Clock& clock, const json& body);
/// {"user_id"} or {"authType", "authId"} (created when missing); "reason"?; "barred"? (true).
json bar(Store& store, const Clock& clock, const json& body);
/// {"USER_ID", "USER_NICK", "MESSAGE_TYPE", "USER_MESSAGE", "VEVIV_POINT"?, "GUILD_ID"?} or {"chat":
/// [those]}.
json add_chat(Store& store, const Clock& clock, const json& body);
/// {"user_id"} or {"authType", "authId"}: the user and the text of its player data.
json user_info(Store& store, const json& body);
/// {"offset": seconds} | {"advance": seconds} | {"now": unix seconds}: moves the clock.
json set_time(Clock& clock, const json& body);
/// {"user_id"} or {"authType", "authId"}; "kind" ("M", "C" or "P"), "floor", "time"? (0): the
/// user's result in the ranking of `season`, kept as the game's own results are (the best one).
json record_rank(Store& store, const Clock& clock, const json& body, int64_t season);

/// Applies a seed file: {"mails": [...], "events": [...], "coupons": [...], "barred": [...],
/// "chat": [...]}, each part optional. Seeded mails are added once however often the file
/// is applied. Throws `AdminError` on an unreadable file.
void apply_seed_file(Store& store, const Clock& clock, const std::string& path);

} // namespace gs::admin
