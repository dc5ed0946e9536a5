#pragma once

#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/Clock.h"
#include "server/Config.h"
#include "server/Form.h"
#include "server/Http.h"
#include "server/Store.h"

namespace gs {

/// The HTTP face of the game server: every request of the game-server protocol under
/// "/drovel/<group>/<action>" (form posts, JSON replies whose "status" is a number as
/// text), and the loopback-only test requests under "/admin/".
class GameServer {
public:
    GameServer(Config config, Store& store, Clock& clock);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// Binds config.host:config.port (a free port when 0); returns the port, or -1.
    int bind();
    /// Serves until `stop`; false when it was not bound.
    bool run();
    /// Ends `run` soon, whatever the clients do (also before it has begun).
    void stop();
    int port() const { return port_; }

    /// One handled request, independent of HTTP (public for the routing table).
    struct Call {
        std::string path;
        Fields fields;
        std::optional<std::string> json_body; ///< admin requests sent as JSON
        std::string token;
        std::string remote;
        std::optional<User> user; ///< set for requests that need a token
        TwiceEscaped userdata;    ///< how a whole save's field was decoded
    };
    struct Reply {
        int http = 200;
        std::string body;
    };

private:
    using Handler = Reply (GameServer::*)(Call&);
    struct Endpoint {
        Handler handler;
        bool needs_token = false;
        bool allows_get = false;
        bool admin = false;
    };

    HttpResponse serve(HttpRequest& req);
    std::size_t body_limit(const HttpRequest& head) const;
    /// From loopback with the admin secret.
    bool admin_allowed(const HttpRequest& req) const;
    /// False when the address, or every address together, has made its share of new guest
    /// accounts this minute.
    bool may_make_guest(const std::string& address);
    Reply dispatch(const Endpoint& ep, Call& call);
    /// The highest floor of a ranked mode the player's stored progress allows; nothing for a
    /// kind the server knows no progress of.
    std::optional<int64_t> floor_reached(int64_t user_id, const std::string& kind);
    std::size_t field_limit(std::string_view name) const;

    // Start-up and time.
    Reply state(Call&);
    Reply login(Call&);
    Reply timestamp(Call&);
    Reply time(Call&);
    Reply event_state(Call&);
    Reply recent_chat(Call&);
    Reply client_log(Call&);
    // Player data.
    Reply data_get_all(Call&);
    Reply data_get_elements(Call&);
    Reply data_set_elements(Call&);
    Reply data_set_all(Call&);
    Reply data_clear_all(Call&);
    /// Marks the offline reward pending for a player coming back (see the definition).
    void grant_offline_reward(int64_t user_id);
    // Profile and ranking.
    Reply set_nick(Call&);
    Reply set_info(Call&);
    Reply get_info(Call&);
    Reply rank_info(Call&);
    Reply past_rank(Call&);
    Reply check_rank(Call&);
    Reply total_rank(Call&);
    Reply user_result(Call&);
    // Mail and coupons.
    Reply mail_list(Call&);
    Reply mail_read(Call&);
    Reply mail_delete(Call&);
    Reply mail_delete_list(Call&);
    Reply coupon_check(Call&);
    Reply coupon_use(Call&);
    // Admin (loopback only).
    Reply admin_time(Call&);
    Reply admin_bar(Call&);
    Reply admin_mail(Call&);
    Reply admin_events(Call&);
    Reply admin_state(Call&);
    Reply admin_chat(Call&);
    Reply admin_coupon(Call&);
    Reply admin_user(Call&);
    Reply admin_mail_deletes(Call&);
    Reply admin_past_rank(Call&);

    Config config_;
    Store& store_;
    Clock& clock_;
    std::unordered_map<std::string, Endpoint> endpoints_;
    std::unique_ptr<HttpServer> http_;
    int port_ = -1;

    struct GuestAllowance {
        double left = 0;
        std::chrono::steady_clock::time_point at;
        std::list<std::string>::iterator age; ///< its place in guest_ages_
    };
    std::mutex guests_mutex_;
    std::unordered_map<std::string, GuestAllowance> guests_; ///< per address
    std::list<std::string> guest_ages_;                      ///< addresses, the least recently seen first
    GuestAllowance all_guests_;                              ///< every address together

    std::mutex state_mutex_; ///< guards the two auth/state values
    std::string android_open_;
    std::string android_ver_;
    /// While set, mail deletions are refused and change nothing (a test peer's way to say no).
    std::atomic<bool> refuse_mail_deletes_{false};
};

} // namespace gs
