#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace gs {

/// A failure of the database; the request that met it changes nothing.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// An upload that is older than one already applied for the player; nothing was written.
struct StaleUpload : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The number a client gave its upload within one session (its access token's hash).
struct UploadMark {
    std::string token_hash;
    int64_t number = 0;
};

struct User {
    int64_t id = 0;
    std::string auth_type, auth_id, device_id, nick, leader, leader_bg, bar_reason;
    bool barred = false;
};

struct Mail {
    int64_t no = 0;
    std::string info; ///< JSON object text of "MAIL_INFO"
    int64_t start_at = 0;
    std::optional<int64_t> end_at;
    bool read = false;
};

struct NewMail {
    std::optional<int64_t> user_id; ///< nothing: a mail for every user, present and future
    std::string info;               ///< JSON object text of "MAIL_INFO"
    int64_t start_at = 0;
    std::optional<int64_t> end_at;
    std::optional<std::string> seed_key; ///< a second mail with the same key is not added
};

struct EventRow {
    std::string key, start, end;
};

struct ChatRow {
    std::string user_id, nick, message_type, message, veviv_point, guild_id;
    int64_t created_at = 0;
};

struct Coupon {
    std::string id;
    std::string info; ///< JSON object text of the mail "MAIL_INFO" it gives
    std::optional<int64_t> max_uses;
    std::optional<int64_t> end_at;
    int64_t uses = 0;
};

class Stmt;
class StmtCache;

enum class CouponState { Usable, Unknown, Expired, Exhausted, AlreadyUsed };

struct RankPos {
    int64_t rank = 0, total = 0, floor = 0, time = 0;
};

struct RankRow {
    int64_t user_id = 0, floor = 0, time = 0;
    std::string nick, leader, leader_bg;
};

/// The players, their data and the server's tables, in one SQLite file (WAL journal,
/// synchronous FULL). Each write has been committed to disk when the call returns
/// (writes that arrive together share one commit); any failure throws `StoreError` and
/// leaves the file as it was. Reads use connections of their own and do not wait for
/// writes. Every statement is parameterised. Safe to call from several threads.
class Store {
public:
    /// `wal_limit_bytes`: past it the journal is copied back and cut to nothing, even while
    /// writes go on.
    explicit Store(const std::string& path, int64_t wal_limit_bytes = 64 << 20);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Users and tokens. Tokens are kept only as their SHA-256 hash.
    struct LoginOutcome {
        User user;
        bool barred = false;
    };
    /// Finds or creates the user of the login; unless barred, the new token replaces the user's others.
    LoginOutcome login(const std::string& auth_type, const std::string& auth_id, const std::string& device_id,
                       const std::string& token_hash, int64_t now);
    std::optional<User> user_by_token(const std::string& token_hash);
    std::optional<User> user_by_id(int64_t id);
    std::optional<User> user_by_auth(const std::string& auth_type, const std::string& auth_id);
    /// Bars or frees a user found by id, or by login (created when missing).
    std::optional<User> set_barred(std::optional<int64_t> id, const std::string& auth_type,
                                   const std::string& auth_id, bool barred, const std::string& reason,
                                   int64_t now);
    /// False when another user has the nickname.
    bool set_nick(int64_t user_id, const std::string& nick);
    void set_leader(int64_t user_id, const std::optional<std::string>& leader,
                    const std::optional<std::string>& leader_bg);

    // Player data: one JSON object text per user.
    std::optional<std::string> data(int64_t user_id);
    /// Runs `change` with the stored text (nothing when the user has none) while no other
    /// change of this user's data can run; it returns the new text, or nothing to leave the
    /// data as it is. Returns whether a text was written. A text of more than a megabyte is
    /// written a piece at a time, each piece a transaction of its own that other writes go
    /// between, and then swapped in whole in the transaction of its last pieces; a crash before that swap
    /// leaves the old text (the pieces go at the next start). An exception from `change` writes nothing and
    /// passes through. Other users' requests do not wait for `change`. With a mark, an upload numbered at or
    /// below the last one written for the same token throws `StaleUpload` before `change` runs; a written one
    /// keeps its number.
    bool
    update_data(int64_t user_id,
                const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change,
                int64_t now, const UploadMark* mark = nullptr);
    /// Stores `data` as the user's data without reading what it replaces (a large save need not
    /// read the one before it); the same user lock, mark check and writing as update_data.
    void replace_data(int64_t user_id, const std::string& data, int64_t now,
                      const UploadMark* mark = nullptr);
    /// Removes the user's data; true when there was some.
    bool clear_data(int64_t user_id);

    // Mails.
    /// Returns the new mail number, or 0 when a mail with the same seed key exists.
    int64_t add_mail(const NewMail& mail, int64_t now);
    /// The user's mails that are neither deleted nor outside their dates, oldest first.
    std::vector<Mail> mails(int64_t user_id, int64_t now);
    /// Marks the user's listed mails read (or deleted); numbers the user cannot see are
    /// skipped. Returns how many changed: a mail already read (or named twice) counts once.
    int mark_mails(int64_t user_id, const std::vector<int64_t>& numbers, bool deleted, int64_t now);

    // Event list.
    void replace_events(const std::vector<EventRow>& events);
    std::vector<EventRow> events();

    // Chat.
    void add_chat(const ChatRow& row);
    /// Newest first; an empty guild id gives the messages without a guild.
    std::vector<ChatRow> recent_chat(const std::string& guild_id, int limit);

    // Coupons.
    void put_coupon(const Coupon& coupon);
    std::pair<CouponState, std::optional<Coupon>> check_coupon(const std::string& id, int64_t user_id,
                                                               int64_t now);
    /// Uses the coupon and mails its reward in one transaction; the mail number when usable.
    std::pair<CouponState, int64_t> use_coupon(const std::string& id, int64_t user_id, int64_t now);

    // Ranking: one table of results per season number and kind, the best result kept.
    void record_rank(int64_t season, const std::string& kind, int64_t user_id, int64_t floor, int64_t time,
                     int64_t now);
    std::optional<RankPos> rank_of(int64_t season, const std::string& kind, int64_t user_id);
    std::vector<RankRow> top_ranks(int64_t season, const std::string& kind, int limit);

    // Client log: the newest records, at most 10000 and 16 MiB of text.
    void add_log(std::optional<int64_t> user_id, const std::string& type, const std::string& text,
                 int64_t now);
    int64_t log_count();
    int64_t log_bytes();

private:
    class Reader;
    class UserGuard;
    struct PendingWrite;

    void exec(const char* sql);
    void load_log_totals();
    /// Runs `work` on the write connection inside a transaction, shared with the writes that
    /// queued meanwhile (one sync to disk for all); returns once it is committed. An
    /// exception from `work` undoes its own changes only and passes through.
    void write(const std::function<void()>& work);
    void run_batch(const std::vector<PendingWrite*>& batch);
    void checkpoint_loop();
    static void check_mark(sqlite3* db, int64_t user_id, const UploadMark& mark);
    /// Writes the user's row (its text, or the stage its pieces are in) and the upload's mark;
    /// the stage the row pointed at before. Runs inside `write`.
    std::optional<int64_t> put_data(int64_t user_id, std::string_view data, std::optional<int64_t> stage,
                                    int64_t now, const UploadMark* mark);
    /// Writes the user's data, a large one staged in pieces first; the old pieces go later.
    void write_whole(int64_t user_id, const std::string& next, int64_t now, const UploadMark* mark);
    /// Writes a large text in pieces, each in a write of its own; the stage that holds them.
    /// `last` runs in the write of the last pieces, given the stage.
    int64_t stage_pieces(int64_t user_id, std::string_view data, int64_t now,
                         const std::function<void(int64_t)>& last);
    /// Removes a stage's pieces on a thread of its own, soon.
    void drop_later(int64_t stage);
    void drop_loop();
    void drop_stage(int64_t stage) noexcept;
    /// True when a write waits for the one running; asked from inside a write.
    bool writes_waiting();
    static int on_wal_commit(void* self, sqlite3* db, const char* name, int pages);
    std::optional<User> user_where(StmtCache& cache, const char* where,
                                   const std::function<void(Stmt&)>& bind);
    std::pair<CouponState, std::optional<Coupon>> check_coupon_on(sqlite3* db, const std::string& id,
                                                                  int64_t user_id, int64_t now);

    std::string path_;
    sqlite3* db_ = nullptr;                  ///< the write connection
    std::unique_ptr<StmtCache> write_cache_; ///< its kept statements, used under `mutex_`
    std::mutex mutex_;                       ///< guards the write connection and the log totals
    int64_t log_rows_ = 0, log_bytes_ = 0;

    std::mutex readers_mutex_;
    std::vector<sqlite3*> readers_, idle_readers_;
    std::unordered_map<sqlite3*, std::unique_ptr<StmtCache>> reader_caches_;

    std::mutex queue_mutex_;
    std::condition_variable queue_cv_;
    std::vector<PendingWrite*> queue_;
    bool writing_ = false;

    std::mutex user_locks_mutex_;
    std::unordered_map<int64_t, std::shared_ptr<std::mutex>> user_locks_;

    std::mutex drops_mutex_;
    std::condition_variable drops_cv_;
    std::vector<int64_t> drops_; ///< stages whose pieces nothing points at
    bool drops_closing_ = false;
    std::thread dropper_;

    sqlite3* checkpoint_db_ = nullptr;
    std::mutex checkpoint_mutex_;
    std::condition_variable checkpoint_cv_;
    int wal_pages_ = 0; ///< pages in the journal at the last commit
    int wal_limit_pages_ = 0;
    int64_t wal_limit_bytes_ = 0;
    bool closing_ = false;
    std::thread checkpointer_;
};

/// Lower-case hex SHA-256 of a text.
std::string sha256_hex(const std::string& text);

} // namespace gs
