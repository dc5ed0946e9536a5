/*
 * Keeps players, saves, mails, coupons, ranks, chat and client logs in one SQLite file with a
 * write-ahead journal. Changes are handed as functions to `write`, where one caller at a time runs
 * the whole queue as a batch on the write connection, while reads borrow a pooled connection and
 * see the last commit. A player object over one megabyte is first stored as numbered pieces and
 * then swapped in by pointing the user's row at them. One background thread removes replaced
 * pieces and another copies the journal back into the file. The constructor finishes schema,
 * upgrades and clean-up before it starts these threads, and the destructor stops them before it
 * closes the connections.
 */
#include "server/Store.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <string_view>

namespace gs {

/// The statements one connection runs often, kept prepared: parsing and planning them again
/// for every request cost more than running them. Used by one thread at a time, as its
/// connection is.
class StmtCache {
public:
    explicit StmtCache(sqlite3* db) : db(db) {}
    // Reaches the idle statements only, so every `Stmt` has to have given its own back by now. A
    // statement left open would make `sqlite3_close` refuse, which is why a cache is destroyed
    // before its connection.
    ~StmtCache() {
        for (auto& [sql, s] : idle_)
            sqlite3_finalize(s);
    }
    StmtCache(const StmtCache&) = delete;
    StmtCache& operator=(const StmtCache&) = delete;

    /// A statement of `sql` ready to bind, taken out of the cache until `give_back`.
    sqlite3_stmt* take(const char* sql) {
        // The lookup compares the text itself, not the pointer, so a caller may pass a string
        // built on the spot. Erasing the entry makes a second use of the same text, while the
        // first is still out, prepare a statement of its own.
        auto it = idle_.find(sql);
        if (it != idle_.end()) {
            sqlite3_stmt* s = it->second;
            idle_.erase(it);
            return s;
        }
        sqlite3_stmt* s = nullptr;
        // The persistent flag tells SQLite that the statement will be kept for long. When
        // preparing fails, `s` stays null and there is nothing to finalize.
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db));
        return s;
    }
    // When two statements of one text were out together, the first to come back is kept and the
    // other is finalized.
    void give_back(sqlite3_stmt* s) {
        // Reset ends the statement's hold on its snapshot or lock. Its return value only repeats
        // the error of the last step, which `step` has already thrown.
        sqlite3_reset(s);
        // Drops pointers bound without a copy, whose buffers may be gone by the next use, and
        // keeps an old value from standing in for a bind left out later.
        sqlite3_clear_bindings(s);
        // Keyed by the statement's own copy of its text, which lives as long as it does.
        if (!idle_.emplace(sqlite3_sql(s), s).second) sqlite3_finalize(s);
    }

    sqlite3* const db;

private:
    // The keys point into memory owned by the statements, so an entry must leave the map before
    // its statement is finalized if lookups can still follow.
    std::unordered_map<std::string_view, sqlite3_stmt*> idle_;
};

/// One prepared statement; every value goes in through a bind.
class Stmt {
public:
    // A throw here skips the destructor, but SQLite leaves `s_` null on an error, so nothing
    // leaks.
    Stmt(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("prepare: ") + sqlite3_errmsg(db));
    }
    /// One of the connection's kept statements.
    Stmt(StmtCache& cache, const char* sql) : db_(cache.db), s_(cache.take(sql)), cache_(&cache) {}
    // Runs while an exception unwinds too, so a failed statement still returns to its cache or is
    // freed. For a temporary `Stmt(...).bind(...).run()` that happens at the end of the full
    // expression.
    ~Stmt() {
        if (cache_)
            cache_->give_back(s_);
        else
            sqlite3_finalize(s_);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    // Parameters count from 1, while the columns read below count from 0. Returning the statement
    // lets binds be chained on a temporary.
    Stmt& bind(int i, int64_t v) {
        check(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Stmt& bind(int i, std::string_view v) {
        // The transient flag makes SQLite copy the text at once, so the caller's string may go
        // before the statement runs. A view with a null data pointer is stored as NULL.
        check(sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    Stmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
    /// A text that outlives the statement, bound without a copy.
    Stmt& bind_static(int i, std::string_view v) {
        check(sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8));
        return *this;
    }
    /// Bytes that outlive the statement, bound as a blob without a copy.
    Stmt& bind_blob_static(int i, std::string_view v) {
        check(sqlite3_bind_blob64(s_, i, v.data(), v.size(), SQLITE_STATIC));
        return *this;
    }
    // A literal converts equally well to a view and to a string, so without this overload such a
    // call would be ambiguous.
    Stmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
    // An empty optional is written as NULL, which the tables use for "no end", "no limit" or "no
    // particular user".
    Stmt& bind(int i, const std::optional<int64_t>& v) {
        if (v) return bind(i, *v);
        check(sqlite3_bind_null(s_, i));
        return *this;
    }
    Stmt& bind(int i, const std::optional<std::string>& v) {
        if (v) return bind(i, std::string_view(*v));
        check(sqlite3_bind_null(s_, i));
        return *this;
    }

    /// True while there is a row.
    bool step() {
        // Results other than a row or the end, such as a broken constraint or a lock that outlasts
        // the busy timeout, become a `StoreError`. Inside a queued write that error undoes the one
        // write it belongs to.
        int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("step: ") + sqlite3_errmsg(db_));
    }
    // Rows that the statement yields are stepped past and dropped.
    void run() {
        while (step()) {
        }
    }
    /// Ready to run again with new binds.
    void reset() { sqlite3_reset(s_); }

    // Valid only after `step` has returned true. A NULL reads as 0 here, so columns where NULL has
    // a meaning of its own go through `opt_i64` or `is_null`.
    int64_t i64(int c) const { return sqlite3_column_int64(s_, c); }
    bool is_null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    std::optional<int64_t> opt_i64(int c) const {
        if (is_null(c)) return std::nullopt;
        return i64(c);
    }
    // The view points into SQLite's memory and holds until the next step, reset or finalize, so
    // the caller copies the bytes before moving on.
    std::string_view blob(int c) const {
        const void* p = sqlite3_column_blob(s_, c);
        // SQLite gives a null pointer for NULL and for a blob of no bytes alike; both come out as
        // an empty view.
        if (!p) return {};
        return {static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(s_, c))};
    }
    std::string text(int c) const {
        const unsigned char* p = sqlite3_column_text(s_, c);
        if (!p) return {};
        // The length is asked for after the text, because fetching the text can convert the value
        // and change its size. Passing it also keeps zero bytes inside the text.
        return std::string(reinterpret_cast<const char*>(p),
                           static_cast<std::size_t>(sqlite3_column_bytes(s_, c)));
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("bind: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    // Null for a statement made for one use, which the destructor then finalizes instead of giving
    // back.
    StmtCache* cache_ = nullptr;
};

namespace {

/// A write transaction: rolled back unless committed.
class Tx {
public:
    // IMMEDIATE takes the write lock at the start, so a busy file shows up here and not after half
    // of the work. If it throws, the destructor does not run and no rollback is tried.
    explicit Tx(sqlite3* db) : db_(db) { exec("BEGIN IMMEDIATE"); }
    ~Tx() {
        // The result is ignored: SQLite may have ended the transaction itself after a severe
        // error, and the rollback then has nothing to do.
        if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        // A failed commit throws before `done_` is set, so the destructor still rolls back.
        exec("COMMIT");
        done_ = true;
    }

private:
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown";
            sqlite3_free(err);
            throw StoreError(std::string(sql) + ": " + msg);
        }
    }
    sqlite3* db_;
    bool done_ = false;
};

// Run at every start, where IF NOT EXISTS leaves present tables as they are. A column added here
// therefore also needs an ALTER TABLE step in the constructor for older files. A mail with a NULL
// user is for everyone, and `mail_state` keeps each user's flags for it. A NULL `stage_id` in
// `userdata` means that the object is in the row itself.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  user_id INTEGER PRIMARY KEY AUTOINCREMENT,
  auth_type TEXT NOT NULL,
  auth_id TEXT NOT NULL,
  device_id TEXT NOT NULL DEFAULT '',
  nick TEXT NOT NULL DEFAULT '',
  leader TEXT NOT NULL DEFAULT '',
  leader_bg TEXT NOT NULL DEFAULT '',
  barred INTEGER NOT NULL DEFAULT 0,
  bar_reason TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  last_login_at INTEGER,
  UNIQUE (auth_type, auth_id)
);
CREATE UNIQUE INDEX IF NOT EXISTS users_nick ON users (nick) WHERE nick <> '';
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_user ON tokens (user_id);
CREATE TABLE IF NOT EXISTS userdata (
  user_id INTEGER PRIMARY KEY,
  data TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  stage_id INTEGER
);
CREATE TABLE IF NOT EXISTS data_stages (
  stage_id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS data_pieces (
  stage_id INTEGER NOT NULL,
  piece_no INTEGER NOT NULL,
  piece BLOB NOT NULL,
  PRIMARY KEY (stage_id, piece_no)
);
CREATE TABLE IF NOT EXISTS upload_marks (
  user_id INTEGER PRIMARY KEY,
  token_hash TEXT NOT NULL,
  upload_no INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS mails (
  mail_no INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER,
  info TEXT NOT NULL,
  start_at INTEGER NOT NULL,
  end_at INTEGER,
  seed_key TEXT UNIQUE,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS mails_user ON mails (user_id);
CREATE TABLE IF NOT EXISTS mail_state (
  mail_no INTEGER NOT NULL,
  user_id INTEGER NOT NULL,
  is_read INTEGER NOT NULL DEFAULT 0,
  is_deleted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (mail_no, user_id)
);
CREATE TABLE IF NOT EXISTS events (
  pos INTEGER PRIMARY KEY,
  event_key TEXT NOT NULL,
  event_start TEXT NOT NULL,
  event_end TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS chat (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL,
  nick TEXT NOT NULL,
  message_type TEXT NOT NULL,
  message TEXT NOT NULL,
  veviv_point TEXT NOT NULL,
  guild_id TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS coupons (
  coupon_id TEXT PRIMARY KEY,
  info TEXT NOT NULL,
  max_uses INTEGER,
  end_at INTEGER
);
CREATE TABLE IF NOT EXISTS coupon_uses (
  coupon_id TEXT NOT NULL,
  user_id INTEGER NOT NULL,
  used_at INTEGER NOT NULL,
  PRIMARY KEY (coupon_id, user_id)
);
CREATE TABLE IF NOT EXISTS ranks (
  season INTEGER NOT NULL,
  kind TEXT NOT NULL,
  user_id INTEGER NOT NULL,
  floor INTEGER NOT NULL,
  time_sec INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  PRIMARY KEY (season, kind, user_id)
);
CREATE TABLE IF NOT EXISTS client_logs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER,
  type TEXT NOT NULL,
  text TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  bytes INTEGER NOT NULL DEFAULT 0
);
)sql";

constexpr int64_t kMaxLogRows = 10000;
// 16,777,216 bytes, counted over the type and text of the log records.
constexpr int64_t kMaxLogBytes = 16 << 20;
// A player object past this is written a piece at a time, in transactions of their own, so that
// the small writes of other players go between them instead of waiting for it all.
constexpr std::size_t kStagedBytes = 1u << 20;
// An object of 1,500,000 bytes makes five pieces of 262,144 bytes and a last one of 189,280.
// Sixteen full pieces put 4 MiB into one transaction.
constexpr std::size_t kPieceBytes = 256u << 10;
// While no other write waits, one transaction takes up to this many pieces: fewer syncs, and
// still a short wait for a write that comes meanwhile, as it is looked for after every piece.
constexpr int kPiecesPerWrite = 16;

// The order must match the column numbers in `read_user`. The text ends after the table name so
// that `user_where` can append its condition.
const char* kUserColumns =
    "user_id, auth_type, auth_id, device_id, nick, leader, leader_bg, barred, bar_reason FROM users ";

User read_user(const Stmt& s) {
    User u;
    u.id = s.i64(0);
    u.auth_type = s.text(1);
    u.auth_id = s.text(2);
    u.device_id = s.text(3);
    u.nick = s.text(4);
    u.leader = s.text(5);
    u.leader_bg = s.text(6);
    u.barred = s.i64(7) != 0;
    u.bar_reason = s.text(8);
    return u;
}

// The visibility test of a user's mail (?1 user, ?2 now), on "mails m" joined with "mail_state s".
const char* kVisibleMail = " (m.user_id = ?1 OR m.user_id IS NULL) AND COALESCE(s.is_deleted, 0) = 0"
                           " AND m.start_at <= ?2 AND (m.end_at IS NULL OR m.end_at > ?2) ";

} // namespace

// Gives 64 lower-case digits for the 32 bytes of the digest.
std::string sha256_hex(const std::string& text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(text.data(), text.size(), md, &len, EVP_sha256(), nullptr) != 1)
        throw StoreError("sha256");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // The high half of the byte goes first: 0xAF is written as "af".
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

Store::Store(const std::string& path, int64_t wal_limit_bytes)
    : path_(path), wal_limit_bytes_(wal_limit_bytes) {
    // The write connection is used by whichever caller's thread runs the current batch, and the
    // full mutex lets SQLite accept calls from different threads.
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails; it carries the message and
        // still has to be closed. Closing a null handle does nothing.
        std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("open " + path + ": " + msg);
    }
    try {
        write_cache_ = std::make_unique<StmtCache>(db_);
        // Five seconds of waiting for a lock before a statement fails. It also bounds how long the
        // truncating checkpoint in `on_wal_commit` waits for readers.
        sqlite3_busy_timeout(db_, 5000);
        // Larger pages and cache: a player object of megabytes is written in far fewer steps
        // (the page size takes effect for a new file only).
        exec("PRAGMA page_size=16384");
        // A negative size counts KiB, so this is 64 MiB of cache.
        exec("PRAGMA cache_size=-65536");
        // Readers go on while a write commits. It has to follow the page size, which cannot be
        // changed once the file is in this mode.
        exec("PRAGMA journal_mode=WAL");
        // The journal is synced at every commit. That sync is the main cost of a small write, and
        // `write` spreads it over a batch.
        exec("PRAGMA synchronous=FULL");
        // A statement's undo pages and sorts stay in memory: a file made and unlinked for them
        // on every large save cost fresh page-cache pages each time.
        exec("PRAGMA temp_store=MEMORY");
        exec(("PRAGMA journal_size_limit=" + std::to_string(wal_limit_bytes)).c_str());
        {
            Stmt size(db_, "PRAGMA page_size");
            // Turns the byte limit into pages: 64 MiB with pages of 16 KiB gives 4096. The size is
            // asked for because an existing file keeps its own, and the lower bounds keep the
            // divisor from zero and the result at 16 or more.
            const int64_t page = size.step() ? std::max<int64_t>(512, size.i64(0)) : 4096;
            wal_limit_pages_ = static_cast<int>(std::max<int64_t>(16, wal_limit_bytes / page));
        }
        // Tables, upgrades and clean-up commit together, so a start that fails here leaves the
        // file's contents as they were.
        Tx tx(db_);
        exec(kSchema);
        // Files made before the log kept its sizes.
        bool has_bytes = false;
        {
            // Column 1 of each row is the column's name. The block finalizes the statement before
            // ALTER TABLE changes the table it describes.
            Stmt columns(db_, "PRAGMA table_info(client_logs)");
            while (columns.step())
                if (columns.text(1) == "bytes") has_bytes = true;
        }
        if (!has_bytes) {
            exec("ALTER TABLE client_logs ADD COLUMN bytes INTEGER NOT NULL DEFAULT 0");
            // The cast makes `length` count bytes where it would count characters: "é" is 2, not
            // 1. This agrees with the `size()` sums that `add_log` stores.
            exec("UPDATE client_logs SET bytes = length(CAST(type AS BLOB)) + length(CAST(text AS BLOB))");
        }
        // Files made before large objects were written in pieces.
        bool has_stage = false;
        {
            Stmt columns(db_, "PRAGMA table_info(userdata)");
            while (columns.step())
                if (columns.text(1) == "stage_id") has_stage = true;
        }
        if (!has_stage) exec("ALTER TABLE userdata ADD COLUMN stage_id INTEGER");
        // Pieces that no player's data points at are what a crash or a refusal left halfway.
        exec("DELETE FROM data_pieces WHERE stage_id NOT IN "
             "(SELECT stage_id FROM userdata WHERE stage_id IS NOT NULL)");
        // The inner test for NULL is needed: with a NULL in the list NOT IN is never true, and no
        // row would be removed.
        exec("DELETE FROM data_stages WHERE stage_id NOT IN "
             "(SELECT stage_id FROM userdata WHERE stage_id IS NOT NULL)");
        // Comes after the upgrade, since it sums the `bytes` column that an older file has just
        // been given.
        load_log_totals();
        tx.commit();
        // Copying the journal back into the file is left to a thread of its own, so that a
        // large write does not also make the next writes wait for that copy.
        if (sqlite3_open_v2(path.c_str(), &checkpoint_db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            throw StoreError("open " + path + ": " + sqlite3_errmsg(checkpoint_db_));
        sqlite3_busy_timeout(checkpoint_db_, 5000);
        // A connection that has read nothing has not seen the journal yet, and a checkpoint on
        // it does nothing at all.
        if (sqlite3_exec(checkpoint_db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            throw StoreError("open " + path + ": " + sqlite3_errmsg(checkpoint_db_));
        // SQLite's automatic checkpoint uses this same hook, so setting it turns that off and
        // leaves the copying to the code here.
        sqlite3_wal_hook(db_, &Store::on_wal_commit, this);
        // The loops use the connections and tables set up above, so the threads start last.
        checkpointer_ = std::thread([this] { checkpoint_loop(); });
        dropper_ = std::thread([this] { drop_loop(); });
    } catch (...) {
        // The destructor does not run when a constructor throws, so the handles are closed by
        // hand. The cached statements go before their connection, or the close would be refused.
        if (checkpoint_db_) sqlite3_close(checkpoint_db_);
        checkpoint_db_ = nullptr;
        write_cache_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

// No other call may still be running, as the connections are closed without asking who uses them.
// The dropper stops first because it still sends writes. It ends after the transaction it is in,
// and stages left in its queue are removed at the next start by the clean-up in the constructor.
Store::~Store() {
    {
        std::lock_guard lock(drops_mutex_);
        // Set under the mutex, so that the loop cannot test the flag, miss the change and then
        // sleep through the notification.
        drops_closing_ = true;
    }
    drops_cv_.notify_all();
    if (dropper_.joinable()) dropper_.join();
    {
        std::lock_guard lock(checkpoint_mutex_);
        closing_ = true;
    }
    checkpoint_cv_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (checkpoint_db_) sqlite3_close(checkpoint_db_);
    // Finalizes the kept statements of the readers and then of the writer, which has to happen
    // before their connections close.
    reader_caches_.clear();
    write_cache_.reset();
    for (sqlite3* r : readers_)
        sqlite3_close(r);
    if (db_) sqlite3_close(db_);
}

void Store::checkpoint_loop() {
    // Half the limit at most, so that the quiet copying begins before a writer has to truncate: a
    // limit of 4096 pages gives 1000, one of 16 pages gives 8.
    const int pages_before_checkpoint = std::min(1000, wal_limit_pages_ / 2);
    std::unique_lock lock(checkpoint_mutex_);
    while (!closing_) {
        // Wakes at once when enough pages have gathered. The timeout sees to the smaller rest,
        // which is copied within about half a second once the commits pause.
        checkpoint_cv_.wait_for(lock, std::chrono::milliseconds(500),
                                [&] { return closing_ || wal_pages_ >= pages_before_checkpoint; });
        if (closing_ || wal_pages_ == 0) continue;
        // Cleared before the lock is released: a commit during the copy then sets a new count,
        // which the next round sees.
        wal_pages_ = 0;
        // The commit hook needs this mutex, so holding it through the copy would stall the writer.
        lock.unlock();
        // Passive: it never blocks a reader or the writer; what it cannot copy now waits.
        sqlite3_wal_checkpoint_v2(checkpoint_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
}

// SQLite calls this on the committing thread, inside `tx.commit()` of `run_batch` and so with
// `mutex_` held. Time spent here delays the callers of that batch.
int Store::on_wal_commit(void* self, sqlite3* db, const char* name, int pages) {
    Store& store = *static_cast<Store*>(self);
    // While reads and writes go on without a pause the passive copies never let a writer start
    // the journal over, and it would grow for ever. Past its limit the writer copies it back
    // itself, waiting for the readers, and cuts the file (the next writes wait for that).
    std::error_code size_error;
    // The form with an error code does not throw, as an exception must not pass through SQLite's C
    // code. A size that cannot be read counts as below the limit.
    const auto wal_bytes = std::filesystem::file_size(store.path_ + "-wal", size_error);
    if (!size_error && wal_bytes >= static_cast<std::uintmax_t>(store.wal_limit_bytes_)) {
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        pages = 0;
    }
    {
        std::lock_guard lock(store.checkpoint_mutex_);
        // Assigned and not added, because SQLite reports the pages of the whole journal, not those
        // of this commit.
        store.wal_pages_ = pages;
    }
    store.checkpoint_cv_.notify_one();
    // Another code would come back to the writer as an error of its commit, although the data is
    // already committed.
    return SQLITE_OK;
}

void Store::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before it is freed, since SQLite owns the buffer.
        std::string msg = err ? err : "unknown";
        sqlite3_free(err);
        throw StoreError(msg);
    }
}

// Needs `mutex_`, or a constructor that has not started its threads. SUM over no rows is NULL,
// which COALESCE turns into 0.
void Store::load_log_totals() {
    Stmt totals(db_, "SELECT COUNT(*), COALESCE(SUM(bytes), 0) FROM client_logs");
    totals.step();
    log_rows_ = totals.i64(0);
    log_bytes_ = totals.i64(1);
}

/// A read connection of its own for the time of one read: reads see the last commit and
/// never wait for a write that is syncing to disk.
class Store::Reader {
public:
    // Takes the connection returned last, together with its prepared statements. The pool grows to
    // the largest number of reads that ran at once and shrinks only when the store is destroyed.
    explicit Reader(Store& store) : store_(store) {
        {
            std::lock_guard lock(store_.readers_mutex_);
            if (!store_.idle_readers_.empty()) {
                db = store_.idle_readers_.back();
                store_.idle_readers_.pop_back();
                cache = store_.reader_caches_.at(db).get();
                return;
            }
        }
        // Opened outside the lock, so other reads can take and return connections meanwhile. It
        // has no mutex of its own because one `Reader` holds it at a time.
        if (sqlite3_open_v2(store_.path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StoreError("open " + store_.path_ + ": " + msg);
        }
        sqlite3_busy_timeout(db, 5000);
        auto kept = std::make_unique<StmtCache>(db);
        cache = kept.get();
        std::lock_guard lock(store_.readers_mutex_);
        store_.readers_.push_back(db);
        store_.reader_caches_.emplace(db, std::move(kept));
    }
    // Statements are declared after the `Reader`, so they are finalized or given back before the
    // connection can go to another thread.
    ~Reader() {
        std::lock_guard lock(store_.readers_mutex_);
        store_.idle_readers_.push_back(db);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    sqlite3* db = nullptr;
    StmtCache* cache = nullptr;

private:
    Store& store_;
};

// Lives on the stack of the caller waiting in `write`; the queue holds just its address. That
// holds because `write` does not return before `done` is set.
struct Store::PendingWrite {
    const std::function<void()>* work;
    // The write's own failure, or that of the whole batch; null after a commit.
    std::exception_ptr error;
    bool done = false;
};

// Returns once the work is committed, or throws its error. The first caller to find no batch
// running becomes the writer for all that are queued, itself included, so `work` may run on
// another caller's thread. It must not call `write` itself: that call would wait for the batch it
// is part of.
void Store::write(const std::function<void()>& work) {
    // Group commit: the writes that queue while one batch syncs to disk go together in the
    // next transaction, each in a savepoint of its own, and share its one sync.
    PendingWrite me{&work, nullptr, false};
    std::unique_lock queue(queue_mutex_);
    queue_.push_back(&me);
    while (!me.done) {
        if (writing_) {
            // Wakes after a batch, either with its own result ready or still queued, in which case
            // the loop lets it become the next writer.
            queue_cv_.wait(queue);
            continue;
        }
        writing_ = true;
        std::vector<PendingWrite*> batch;
        // Takes the whole queue. If B and C arrive while A is syncing, one of them later takes
        // both and they share one commit.
        batch.swap(queue_);
        // Callers can queue during the batch, which is what fills the next one. `writes_waiting`
        // also locks this mutex from inside a running work.
        queue.unlock();
        run_batch(batch);
        queue.lock();
        // Done under the queue lock: once it is released, a woken caller may return and its
        // `PendingWrite` is gone.
        for (PendingWrite* p : batch)
            p->done = true;
        writing_ = false;
        // Finished callers and the next writer wait on the same condition, so all of them are
        // woken.
        queue_cv_.notify_all();
    }
    // Rethrown here so that the error reaches the caller who asked for the write, whichever thread
    // ran it.
    if (me.error) std::rethrow_exception(me.error);
}

// `mutex_` guards the write connection, its statement cache and the two log counters. Failures are
// left in the entries of the batch for `write` to rethrow.
void Store::run_batch(const std::vector<PendingWrite*>& batch) {
    std::lock_guard lock(mutex_);
    try {
        Tx tx(db_);
        for (PendingWrite* p : batch) {
            Stmt(*write_cache_, "SAVEPOINT one_write").run();
            // A work that throws is undone alone; the writes before and after it in the batch
            // still commit.
            try {
                (*p->work)();
                Stmt(*write_cache_, "RELEASE one_write").run();
            } catch (...) {
                p->error = std::current_exception();
                // A failed statement can end the whole transaction; then nothing commits.
                if (sqlite3_get_autocommit(db_)) throw;
                // Rolling back to a savepoint leaves it open, so it is released as well before the
                // next write opens one of the same name.
                exec("ROLLBACK TO one_write");
                exec("RELEASE one_write");
            }
        }
        tx.commit();
    } catch (...) {
        // Reached when the batch as a whole did not commit. Writes without an error of their own
        // get this one, even if their work had run to its end.
        std::exception_ptr failed = std::current_exception();
        for (PendingWrite* p : batch)
            if (!p->error) p->error = failed;
        try {
            // An `add_log` of the failed batch may have moved the counters for a row that is gone,
            // so they are counted again.
            load_log_totals();
        } catch (...) {
        }
    }
}

// The cache has to belong to the connection in use: the write cache inside a `write`, the reader's
// elsewhere. The row is copied into the `User`, which outlives the statement.
std::optional<User> Store::user_where(StmtCache& cache, const char* where,
                                      const std::function<void(Stmt&)>& bind) {
    Stmt s(cache, (std::string("SELECT ") + kUserColumns + where).c_str());
    bind(s);
    if (!s.step()) return std::nullopt;
    return read_user(s);
}

// Finds or creates the account and gives it the new token in one write. A barred account is
// returned with its flag, but its device, login time and tokens stay as they were.
Store::LoginOutcome Store::login(const std::string& auth_type, const std::string& auth_id,
                                 const std::string& device_id, const std::string& token_hash, int64_t now) {
    LoginOutcome out;
    write([&] {
        auto by_auth = [&](Stmt& s) { s.bind(1, auth_type).bind(2, auth_id); };
        std::optional<User> user =
            user_where(*write_cache_, "WHERE auth_type = ?1 AND auth_id = ?2", by_auth);
        if (!user) {
            Stmt(db_, "INSERT INTO users (auth_type, auth_id, device_id, created_at) VALUES (?1, ?2, ?3, ?4)")
                .bind(1, auth_type)
                .bind(2, auth_id)
                .bind(3, device_id)
                .bind(4, now)
                .run();
            // Read back to get the number just assigned and the defaults of the columns not given.
            user = user_where(*write_cache_, "WHERE auth_type = ?1 AND auth_id = ?2", by_auth);
            if (!user) throw StoreError("user not created");
        }
        out = LoginOutcome{*user, user->barred};
        if (!user->barred) {
            Stmt(db_, "UPDATE users SET device_id = ?2, last_login_at = ?3 WHERE user_id = ?1")
                .bind(1, user->id)
                .bind(2, device_id)
                .bind(3, now)
                .run();
            // Removing the old tokens first leaves one per user, so a login on a second device
            // ends the session of the first.
            Stmt(db_, "DELETE FROM tokens WHERE user_id = ?1").bind(1, user->id).run();
            Stmt(db_, "INSERT INTO tokens (token_hash, user_id, created_at) VALUES (?1, ?2, ?3)")
                .bind(1, token_hash)
                .bind(2, user->id)
                .bind(3, now)
                .run();
            // The user was read before the update, so the copy to return is brought up to date by
            // hand.
            out.user.device_id = device_id;
        }
    });
    return out;
}

// Takes the hash as stored, not the token itself. For an unknown hash the inner select gives NULL,
// which equals no `user_id`, so the result is empty.
std::optional<User> Store::user_by_token(const std::string& token_hash) {
    Reader r(*this);
    return user_where(*r.cache, "WHERE user_id = (SELECT user_id FROM tokens WHERE token_hash = ?1)",
                      [&](Stmt& s) { s.bind(1, token_hash); });
}

std::optional<User> Store::user_by_id(int64_t id) {
    Reader r(*this);
    return user_where(*r.cache, "WHERE user_id = ?1", [&](Stmt& s) { s.bind(1, id); });
}

std::optional<User> Store::user_by_auth(const std::string& auth_type, const std::string& auth_id) {
    Reader r(*this);
    return user_where(*r.cache, "WHERE auth_type = ?1 AND auth_id = ?2",
                      [&](Stmt& s) { s.bind(1, auth_type).bind(2, auth_id); });
}

// The number is used when given, and an unknown one returns nothing. By type and id a missing
// account is created, so that it can be barred before its first login. Tokens are kept: a lookup
// by token still finds the user, now with `barred` set.
std::optional<User> Store::set_barred(std::optional<int64_t> id, const std::string& auth_type,
                                      const std::string& auth_id, bool barred, const std::string& reason,
                                      int64_t now) {
    std::optional<User> user;
    write([&] {
        if (id) {
            user = user_where(*write_cache_, "WHERE user_id = ?1", [&](Stmt& s) { s.bind(1, *id); });
        } else {
            auto by_auth = [&](Stmt& s) { s.bind(1, auth_type).bind(2, auth_id); };
            user = user_where(*write_cache_, "WHERE auth_type = ?1 AND auth_id = ?2", by_auth);
            if (!user) {
                Stmt(db_, "INSERT INTO users (auth_type, auth_id, created_at) VALUES (?1, ?2, ?3)")
                    .bind(1, auth_type)
                    .bind(2, auth_id)
                    .bind(3, now)
                    .run();
                user = user_where(*write_cache_, "WHERE auth_type = ?1 AND auth_id = ?2", by_auth);
            }
        }
        if (!user) return;
        Stmt(db_, "UPDATE users SET barred = ?2, bar_reason = ?3 WHERE user_id = ?1")
            .bind(1, user->id)
            .bind(2, int64_t(barred ? 1 : 0))
            .bind(3, reason)
            .run();
        user->barred = barred;
        user->bar_reason = reason;
    });
    return user;
}

// False when another user holds the name; setting one's own again succeeds. The test and the
// update share a write, so two players asking for one name cannot both get it.
bool Store::set_nick(int64_t user_id, const std::string& nick) {
    bool set = false;
    write([&] {
        Stmt taken(db_, "SELECT 1 FROM users WHERE nick = ?1 AND user_id <> ?2");
        taken.bind(1, nick).bind(2, user_id);
        if (taken.step()) return;
        Stmt(db_, "UPDATE users SET nick = ?2 WHERE user_id = ?1").bind(1, user_id).bind(2, nick).run();
        set = true;
    });
    return set;
}

void Store::set_leader(int64_t user_id, const std::optional<std::string>& leader,
                       const std::optional<std::string>& leader_bg) {
    write([&] {
        // A value not given binds as NULL, and COALESCE then keeps the stored one.
        Stmt(db_, "UPDATE users SET leader = COALESCE(?2, leader), leader_bg = COALESCE(?3, leader_bg) "
                  "WHERE user_id = ?1")
            .bind(1, user_id)
            .bind(2, leader)
            .bind(3, leader_bg)
            .run();
    });
}

// An empty result means that the user has no row, which differs from an object without content.
// The text comes from the row itself or, when `stage_id` is set, from its pieces joined in the
// order of `piece_no`.
std::optional<std::string> Store::data(int64_t user_id) {
    Reader r(*this);
    // One read transaction, so that the pieces are those of the row read, even while a new
    // object is swapped in and the old pieces go.
    if (sqlite3_exec(r.db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw StoreError(std::string("BEGIN: ") + sqlite3_errmsg(r.db));
    // Declared before the statements and after the `Reader`, so on each way out the statements are
    // finalized, then the transaction ends, then the connection returns to the pool.
    struct EndRead {
        sqlite3* db;
        ~EndRead() {
            if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    } end{r.db};
    Stmt s(r.db, "SELECT data, stage_id FROM userdata WHERE user_id = ?1");
    s.bind(1, user_id);
    if (!s.step()) return std::nullopt;
    if (s.is_null(1)) return s.text(0);
    Stmt pieces(r.db, "SELECT piece FROM data_pieces WHERE stage_id = ?1 ORDER BY piece_no");
    pieces.bind(1, s.i64(1));
    std::string out;
    while (pieces.step())
        out += pieces.blob(0);
    return out;
}

/// Holds one user's lock: that user's data changes one at a time, other users' do not wait.
class Store::UserGuard {
public:
    // Taken before `write` is called, not inside a work, where waiting for it would hold up the
    // whole batch.
    UserGuard(Store& store, int64_t user_id) : store_(store), user_id_(user_id) {
        {
            std::lock_guard lock(store_.user_locks_mutex_);
            std::shared_ptr<std::mutex>& slot = store_.user_locks_[user_id];
            if (!slot) slot = std::make_shared<std::mutex>();
            // This copy keeps the mutex alive while its user waits, and makes the wait visible in
            // the use count.
            mutex_ = slot;
        }
        // Locked after the map's lock is released, so waiting for one busy user does not stop
        // others from finding theirs.
        mutex_->lock();
    }
    ~UserGuard() {
        mutex_->unlock();
        // Dropped before the count is read, so that 1 means the map alone holds the mutex. With A
        // inside and B waiting the count is 3; A leaves 2 and the entry stays, B leaves 1 and it
        // is erased.
        mutex_.reset();
        std::lock_guard lock(store_.user_locks_mutex_);
        auto it = store_.user_locks_.find(user_id_);
        if (it != store_.user_locks_.end() && it->second.use_count() == 1) store_.user_locks_.erase(it);
    }
    UserGuard(const UserGuard&) = delete;
    UserGuard& operator=(const UserGuard&) = delete;

private:
    Store& store_;
    int64_t user_id_;
    std::shared_ptr<std::mutex> mutex_;
};

// Numbers are compared within one token. With 7 stored, 6 and 7 under the same token throw and 8
// passes; under a new token 1 passes as well. A user without a mark passes.
void Store::check_mark(sqlite3* db, int64_t user_id, const UploadMark& mark) {
    Stmt last(db, "SELECT token_hash, upload_no FROM upload_marks WHERE user_id = ?1");
    last.bind(1, user_id);
    if (last.step() && last.text(0) == mark.token_hash && mark.number <= last.i64(1))
        throw StaleUpload("upload " + std::to_string(mark.number) + " is not past " +
                          std::to_string(last.i64(1)));
}

// Returns the stage that the row pointed at before, which the caller may drop once this write is
// committed. `data` is bound without a copy and must live until then.
std::optional<int64_t> Store::put_data(int64_t user_id, std::string_view data, std::optional<int64_t> stage,
                                       int64_t now, const UploadMark* mark) {
    // Run inside a write: the number is checked again where it is written, and the row and
    // its mark change together.
    if (mark) check_mark(db_, user_id, *mark);
    std::optional<int64_t> old_stage;
    {
        // Read before the upsert, which overwrites the old number.
        Stmt held(db_, "SELECT stage_id FROM userdata WHERE user_id = ?1");
        held.bind(1, user_id);
        if (held.step()) old_stage = held.opt_i64(0);
    }
    Stmt(db_, "INSERT INTO userdata (user_id, data, updated_at, stage_id) VALUES (?1, ?2, ?3, ?4) "
              "ON CONFLICT (user_id) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at, "
              "stage_id = excluded.stage_id")
        .bind(1, user_id)
        .bind_static(2, data)
        .bind(3, now)
        .bind(4, stage)
        .run();
    // A save without a mark leaves the stored number as it was.
    if (mark)
        Stmt(db_, "INSERT INTO upload_marks (user_id, token_hash, upload_no) VALUES (?1, ?2, ?3) "
                  "ON CONFLICT (user_id) DO UPDATE SET token_hash = excluded.token_hash, "
                  "upload_no = excluded.upload_no")
            .bind(1, user_id)
            .bind(2, mark->token_hash)
            .bind(3, mark->number)
            .run();
    return old_stage;
}

// Each round is a write of its own, and `last` runs in the final one. An object of 5 MiB has 20
// pieces: with no one waiting, the first write takes 16, the second takes 4 and the swap. `data`
// must not be empty, or `last` would not run.
int64_t Store::stage_pieces(int64_t user_id, std::string_view data, int64_t now,
                            const std::function<void(int64_t)>& last) {
    // `made` is the stage once its row is committed: the number of one rolled back can be
    // given again, and its removal must not reach the pieces of another.
    int64_t stage = 0, made = 0, no = 0;
    std::size_t at = 0;
    try {
        while (at < data.size()) {
            write([&] {
                if (!stage) {
                    Stmt(db_, "INSERT INTO data_stages (user_id, created_at) VALUES (?1, ?2)")
                        .bind(1, user_id)
                        .bind(2, now)
                        .run();
                    stage = sqlite3_last_insert_rowid(db_);
                }
                Stmt put(db_, "INSERT INTO data_pieces (stage_id, piece_no, piece) VALUES (?1, ?2, ?3)");
                // One piece is written even when others wait, so the upload keeps moving under
                // steady load; further pieces go in only while the queue is empty.
                for (int n = 0; at < data.size() && n < kPiecesPerWrite && (n == 0 || !writes_waiting());
                     ++n) {
                    put.bind(1, stage).bind(2, no).bind_blob_static(3, data.substr(at, kPieceBytes)).run();
                    // SQLite refuses new binds on a statement that has been stepped and not reset.
                    put.reset();
                    // May pass the end, as `substr` shortens the last piece: for 1,500,000 bytes
                    // it stops at 1,572,864. The tests therefore compare with `>=` and `<`.
                    at += kPieceBytes;
                    ++no;
                }
                // The swap goes in with the last pieces: one commit and one sync fewer.
                if (at >= data.size()) last(stage);
            });
            made = stage;
        }
    } catch (...) {
        // Also reached when `last` throws `StaleUpload`. The pieces of earlier rounds are
        // committed by then and nothing points at them, so the dropper gets them.
        if (made) drop_later(made);
        throw;
    }
    return made;
}

// For stages that no user's row points at any more; a reader already inside its transaction still
// sees their pieces.
void Store::drop_later(int64_t stage) {
    {
        std::lock_guard lock(drops_mutex_);
        drops_.push_back(stage);
    }
    drops_cv_.notify_all();
}

void Store::drop_loop() {
    std::unique_lock lock(drops_mutex_);
    while (true) {
        drops_cv_.wait(lock, [&] { return drops_closing_ || !drops_.empty(); });
        // Tested before the queue is, so closing does not wait for the remaining stages.
        if (drops_closing_) return;
        const int64_t stage = drops_.front();
        drops_.erase(drops_.begin());
        // `drop_stage` takes this mutex itself and waits for writes, so it has to run unlocked.
        lock.unlock();
        drop_stage(stage);
        lock.lock();
    }
}

// Runs on the dropper's thread, where an exception that got out would end the process.
void Store::drop_stage(int64_t stage) noexcept {
    // In pieces, as they were written. What a failure or a stop leaves here goes at the next
    // start.
    try {
        for (bool more = true; more;) {
            {
                std::lock_guard lock(drops_mutex_);
                if (drops_closing_) return;
            }
            write([&] {
                // Removes the piece with the lowest number. When none is left MIN gives NULL, no
                // row matches, and the change count of 0 ends the loops: five pieces take six
                // runs.
                Stmt drop(db_, "DELETE FROM data_pieces WHERE stage_id = ?1 AND piece_no = "
                               "(SELECT MIN(piece_no) FROM data_pieces WHERE stage_id = ?1)");
                for (int n = 0; more && n < kPiecesPerWrite && (n == 0 || !writes_waiting()); ++n) {
                    drop.bind(1, stage).run();
                    // Read right after the delete, since it tells the count of the latest change
                    // on the connection.
                    more = sqlite3_changes(db_) > 0;
                    drop.reset();
                }
            });
        }
        write([&] { Stmt(db_, "DELETE FROM data_stages WHERE stage_id = ?1").bind(1, stage).run(); });
    } catch (...) {
    }
}

// Called from inside a running work. The current batch has already left the queue, so what is
// found here arrived later; other writes of the same batch are not counted.
bool Store::writes_waiting() {
    std::lock_guard queue(queue_mutex_);
    return !queue_.empty();
}

bool Store::update_data(
    int64_t user_id,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& change, int64_t now,
    const UploadMark* mark) {
    // The change reads and builds the whole object, which can be large: it runs under the
    // user's own lock only, and the database is locked just to write the result.
    UserGuard user(*this, user_id);
    if (mark) {
        // Uploads can arrive out of order (a slow one after its resend): an older one is late.
        Reader r(*this);
        // An early refusal that saves building and writing the object. `put_data` tests again in
        // the transaction that stores it.
        check_mark(r.db, user_id, *mark);
    }
    // `change` gets nothing when the user has no data, and returns nothing to leave it as it is.
    // The guard is held from this read to the write, so no other change to this user's data falls
    // between.
    std::optional<std::string> next = change(data(user_id));
    if (!next) return false;
    write_whole(user_id, *next, now, mark);
    return true;
}

void Store::replace_data(int64_t user_id, const std::string& data, int64_t now, const UploadMark* mark) {
    // Needed although nothing is read here: an `update_data` running beside it could otherwise
    // write back a result built from the older object.
    UserGuard user(*this, user_id);
    if (mark) {
        Reader r(*this);
        check_mark(r.db, user_id, *mark);
    }
    write_whole(user_id, data, now, mark);
}

// The caller holds the user's guard, and `next` must stay unchanged until the return, as its bytes
// are bound without a copy.
void Store::write_whole(int64_t user_id, const std::string& next, int64_t now, const UploadMark* mark) {
    std::optional<int64_t> old_stage;
    // A large object is swapped in whole by pointing the row at its pieces.
    auto swap = [&](std::optional<int64_t> stage) {
        // Exactly one place holds the object: the row when there is no stage, the pieces when
        // there is one.
        old_stage =
            put_data(user_id, stage ? std::string_view("") : std::string_view(next), stage, now, mark);
    };
    // Strictly more than the limit: 1,048,576 bytes still go into the row, one byte more goes into
    // pieces.
    if (next.size() > kStagedBytes)
        stage_pieces(user_id, next, now, [&](int64_t stage) { swap(stage); });
    else
        write([&] { swap(std::nullopt); });
    // The old pieces go after the answer: nothing points at them any more.
    if (old_stage) drop_later(*old_stage);
}

// The upload mark stays, so a late upload sent before the clearing is still refused under the same
// token. The result tells whether there was a row.
bool Store::clear_data(int64_t user_id) {
    UserGuard user(*this, user_id);
    bool removed = false;
    std::optional<int64_t> old_stage;
    write([&] {
        Stmt held(db_, "SELECT stage_id FROM userdata WHERE user_id = ?1");
        held.bind(1, user_id);
        // Taken before the row goes, as nothing else ties the pieces to this user's data
        // afterwards.
        if (held.step()) old_stage = held.opt_i64(0);
        Stmt(db_, "DELETE FROM userdata WHERE user_id = ?1").bind(1, user_id).run();
        removed = sqlite3_changes(db_) > 0;
    });
    if (old_stage) drop_later(*old_stage);
    return removed;
}

// Returns the new mail's number, or 0 when its `seed_key` is already present. Adding a seeded mail
// again is thus harmless.
int64_t Store::add_mail(const NewMail& mail, int64_t now) {
    int64_t no = 0;
    write([&] {
        Stmt(db_, "INSERT OR IGNORE INTO mails (user_id, info, start_at, end_at, seed_key, created_at) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
            .bind(1, mail.user_id)
            .bind(2, mail.info)
            .bind(3, mail.start_at)
            .bind(4, mail.end_at)
            .bind(5, mail.seed_key)
            .bind(6, now)
            .run();
        // After an ignored insert the last row number is still that of an earlier one, so the
        // change count decides first.
        no = sqlite3_changes(db_) > 0 ? sqlite3_last_insert_rowid(db_) : 0;
    });
    return no;
}

std::vector<Mail> Store::mails(int64_t user_id, int64_t now) {
    Reader r(*this);
    // The outer join keeps mails that have no state row for this user; they count as unread and
    // not deleted. The start is inclusive and the end exclusive: a mail ending at 100 shows at 99
    // and is gone at 100.
    Stmt s(r.db,
           (std::string("SELECT m.mail_no, m.info, m.start_at, m.end_at, COALESCE(s.is_read, 0) "
                        "FROM mails m LEFT JOIN mail_state s ON s.mail_no = m.mail_no AND s.user_id = ?1 "
                        "WHERE") +
            kVisibleMail + "ORDER BY m.mail_no")
               .c_str());
    s.bind(1, user_id).bind(2, now);
    std::vector<Mail> out;
    while (s.step())
        out.push_back({s.i64(0), s.text(1), s.i64(2), s.opt_i64(3), s.i64(4) != 0});
    return out;
}

// Sets the deleted flag or the read flag and returns how many mails changed. Reading unread mail 5
// with the numbers 5, 5 gives 1.
int Store::mark_mails(int64_t user_id, const std::vector<int64_t>& numbers, bool deleted, int64_t now) {
    int marked = 0;
    write([&] {
        marked = 0;
        const std::string visible =
            std::string("SELECT 1 FROM mails m LEFT JOIN mail_state s "
                        "ON s.mail_no = m.mail_no AND s.user_id = ?1 WHERE m.mail_no = ?3 AND") +
            kVisibleMail;
        for (int64_t no : numbers) {
            Stmt check(db_, visible.c_str());
            check.bind(1, user_id).bind(2, now).bind(3, no);
            // Numbers of other users' mails, and of expired or deleted ones, are passed over
            // without an error.
            if (!check.step()) continue;
            // A mail counts once: reading it again, or naming it twice, changes nothing.
            Stmt(db_, deleted
                          ? "INSERT INTO mail_state (mail_no, user_id, is_deleted) VALUES (?1, ?2, 1) "
                            "ON CONFLICT (mail_no, user_id) DO UPDATE SET is_deleted = 1 WHERE is_deleted = 0"
                          : "INSERT INTO mail_state (mail_no, user_id, is_read) VALUES (?1, ?2, 1) "
                            "ON CONFLICT (mail_no, user_id) DO UPDATE SET is_read = 1 WHERE is_read = 0")
                .bind(1, no)
                .bind(2, user_id)
                .run();
            // The count is 0 when the flag was already set, because the condition on the conflict
            // then skips the update.
            marked += sqlite3_changes(db_) > 0 ? 1 : 0;
        }
    });
    return marked;
}

// The old list goes and the new one comes in one transaction, so a reader sees one or the other
// and no mixture. `pos` keeps the order given.
void Store::replace_events(const std::vector<EventRow>& events) {
    write([&] {
        Stmt(db_, "DELETE FROM events").run();
        int64_t pos = 0;
        for (const EventRow& e : events) {
            Stmt(db_, "INSERT INTO events (pos, event_key, event_start, event_end) VALUES (?1, ?2, ?3, ?4)")
                .bind(1, pos++)
                .bind(2, e.key)
                .bind(3, e.start)
                .bind(4, e.end)
                .run();
        }
    });
}

std::vector<EventRow> Store::events() {
    Reader r(*this);
    Stmt s(r.db, "SELECT event_key, event_start, event_end FROM events ORDER BY pos");
    std::vector<EventRow> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.text(2)});
    return out;
}

void Store::add_chat(const ChatRow& r) {
    write([&] {
        Stmt(db_,
             "INSERT INTO chat (user_id, nick, message_type, message, veviv_point, guild_id, created_at) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .bind(1, r.user_id)
            .bind(2, r.nick)
            .bind(3, r.message_type)
            .bind(4, r.message)
            .bind(5, r.veviv_point)
            .bind(6, r.guild_id)
            .bind(7, r.created_at)
            .run();
    });
}

// The newest message comes first. SQLite takes a negative limit as no limit.
std::vector<ChatRow> Store::recent_chat(const std::string& guild_id, int limit) {
    Reader r(*this);
    Stmt s(r.db, "SELECT user_id, nick, message_type, message, veviv_point, guild_id, created_at FROM chat "
                 "WHERE guild_id = ?1 ORDER BY id DESC LIMIT ?2");
    s.bind(1, guild_id).bind(2, int64_t(limit));
    std::vector<ChatRow> out;
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.i64(6)});
    return out;
}

void Store::put_coupon(const Coupon& c) {
    write([&] {
        // Changing a coupon keeps its recorded uses, so a new `max_uses` is measured against those
        // already made.
        Stmt(db_, "INSERT INTO coupons (coupon_id, info, max_uses, end_at) VALUES (?1, ?2, ?3, ?4) "
                  "ON CONFLICT (coupon_id) DO UPDATE SET info = excluded.info, max_uses = excluded.max_uses, "
                  "end_at = excluded.end_at")
            .bind(1, c.id)
            .bind(2, c.info)
            .bind(3, c.max_uses)
            .bind(4, c.end_at)
            .run();
    });
}

// Takes the connection as a parameter so that the same test serves a plain read and the
// transaction of `use_coupon`.
std::pair<CouponState, std::optional<Coupon>> Store::check_coupon_on(sqlite3* db, const std::string& id,
                                                                     int64_t user_id, int64_t now) {
    Stmt s(db, "SELECT coupon_id, info, max_uses, end_at, "
               "(SELECT COUNT(*) FROM coupon_uses u WHERE u.coupon_id = c.coupon_id) FROM coupons c "
               "WHERE coupon_id = ?1");
    s.bind(1, id);
    if (!s.step()) return {CouponState::Unknown, std::nullopt};
    Coupon c{s.text(0), s.text(1), s.opt_i64(2), s.opt_i64(3), s.i64(4)};
    Stmt used(db, "SELECT 1 FROM coupon_uses WHERE coupon_id = ?1 AND user_id = ?2");
    used.bind(1, id).bind(2, user_id);
    // The order decides the answer when several apply: a player's own use comes before expiry, and
    // expiry before the limit.
    if (used.step()) return {CouponState::AlreadyUsed, c};
    if (c.end_at && *c.end_at <= now) return {CouponState::Expired, c};
    // With a limit of 100, 99 uses leave the coupon usable and 100 exhaust it. No limit means it
    // cannot run out.
    if (c.max_uses && c.uses >= *c.max_uses) return {CouponState::Exhausted, c};
    return {CouponState::Usable, c};
}

// The answer holds for the moment of the read, so `use_coupon` tests again and does not rely on
// it.
std::pair<CouponState, std::optional<Coupon>> Store::check_coupon(const std::string& id, int64_t user_id,
                                                                  int64_t now) {
    Reader r(*this);
    return check_coupon_on(r.db, id, user_id, now);
}

// Gives the state found and the number of the mail made, which is 0 when the coupon could not be
// used.
std::pair<CouponState, int64_t> Store::use_coupon(const std::string& id, int64_t user_id, int64_t now) {
    std::pair<CouponState, int64_t> out{CouponState::Unknown, 0};
    write([&] {
        // Checked and used in one transaction: a use sent many times gives one mail.
        auto [state, coupon] = check_coupon_on(db_, id, user_id, now);
        out = {state, 0};
        if (state != CouponState::Usable) return;
        // The key over coupon and user also refuses a second row, which would undo this whole
        // write.
        Stmt(db_, "INSERT INTO coupon_uses (coupon_id, user_id, used_at) VALUES (?1, ?2, ?3)")
            .bind(1, id)
            .bind(2, user_id)
            .bind(3, now)
            .run();
        // The third parameter serves as both start and creation time. The mail lasts 30 days, or
        // 2,592,000 seconds: made at 1,000 it ends at 2,593,000.
        Stmt(db_,
             "INSERT INTO mails (user_id, info, start_at, end_at, created_at) VALUES (?1, ?2, ?3, ?4, ?3)")
            .bind(1, user_id)
            .bind(2, coupon->info)
            .bind(3, now)
            .bind(4, now + 30 * 86400)
            .run();
        // Refers to the mail because that was the last insert; read earlier, it would give the row
        // of the use.
        out.second = sqlite3_last_insert_rowid(db_);
    });
    return out;
}

// Keeps the better result, a higher floor or the same floor in less time. Against floor 50 in 300,
// a 50 in 280 replaces it, while a 49 in 100 or another 50 in 300 changes nothing. The unchanged
// `updated_at` keeps the earlier place in `top_ranks`.
void Store::record_rank(int64_t season, const std::string& kind, int64_t user_id, int64_t floor, int64_t time,
                        int64_t now) {
    write([&] {
        Stmt(*write_cache_,
             "INSERT INTO ranks (season, kind, user_id, floor, time_sec, updated_at) VALUES (?1, ?2, ?3, "
             "?4, ?5, ?6) "
             "ON CONFLICT (season, kind, user_id) DO UPDATE SET floor = excluded.floor, "
             "time_sec = excluded.time_sec, updated_at = excluded.updated_at "
             "WHERE excluded.floor > ranks.floor OR (excluded.floor = ranks.floor AND excluded.time_sec < "
             "ranks.time_sec)")
            .bind(1, season)
            .bind(2, kind)
            .bind(3, user_id)
            .bind(4, floor)
            .bind(5, time)
            .bind(6, now)
            .run();
    });
}

std::optional<RankPos> Store::rank_of(int64_t season, const std::string& kind, int64_t user_id) {
    Reader r(*this);
    Stmt s(r.db, "SELECT r.floor, r.time_sec, "
                 "(SELECT COUNT(*) FROM ranks b WHERE b.season = r.season AND b.kind = r.kind AND "
                 " (b.floor > r.floor OR (b.floor = r.floor AND b.time_sec < r.time_sec))), "
                 "(SELECT COUNT(*) FROM ranks t WHERE t.season = r.season AND t.kind = r.kind) "
                 "FROM ranks r WHERE r.season = ?1 AND r.kind = ?2 AND r.user_id = ?3");
    s.bind(1, season).bind(2, kind).bind(3, user_id);
    if (!s.step()) return std::nullopt;
    // The place is one more than the number of strictly better results, so equals share it: two
    // equal leaders are both 1 and the next is 3.
    return RankPos{s.i64(2) + 1, s.i64(3), s.i64(0), s.i64(1)};
}

std::vector<RankRow> Store::top_ranks(int64_t season, const std::string& kind, int limit) {
    Reader r(*this);
    // Equal results are ordered by who reached them first and then by user number, so the list is
    // stable. The join leaves out ranks whose user has no row.
    Stmt s(r.db, "SELECT r.user_id, r.floor, r.time_sec, u.nick, u.leader, u.leader_bg FROM ranks r "
                 "JOIN users u ON u.user_id = r.user_id WHERE r.season = ?1 AND r.kind = ?2 "
                 "ORDER BY r.floor DESC, r.time_sec ASC, r.updated_at ASC, r.user_id ASC LIMIT ?3");
    s.bind(1, season).bind(2, kind).bind(3, int64_t(limit));
    std::vector<RankRow> out;
    while (s.step())
        out.push_back({s.i64(0), s.i64(1), s.i64(2), s.text(3), s.text(4), s.text(5)});
    return out;
}

// Adds the record first and then trims, so the new one counts towards both limits and goes too if
// it alone exceeds the bytes.
void Store::add_log(std::optional<int64_t> user_id, const std::string& type, const std::string& text,
                    int64_t now) {
    write([&] {
        const int64_t bytes = static_cast<int64_t>(type.size() + text.size());
        Stmt(db_,
             "INSERT INTO client_logs (user_id, type, text, created_at, bytes) VALUES (?1, ?2, ?3, ?4, ?5)")
            .bind(1, user_id)
            .bind(2, type)
            .bind(3, text)
            .bind(4, now)
            .bind(5, bytes)
            .run();
        int64_t rows = log_rows_ + 1, total = log_bytes_ + bytes;
        if (rows > kMaxLogRows || total > kMaxLogBytes) {
            // The oldest records go, until both the count and the bytes fit.
            int64_t cut = 0;
            // Numbers rise with age, so deleting up to `cut` removes just the rows subtracted
            // here. With 10,000 small records stored, one more makes 10,001 and a single old one
            // goes.
            Stmt oldest(db_, "SELECT id, bytes FROM client_logs ORDER BY id");
            while ((rows > kMaxLogRows || total > kMaxLogBytes) && oldest.step()) {
                cut = oldest.i64(0);
                --rows;
                total -= oldest.i64(1);
            }
            Stmt(db_, "DELETE FROM client_logs WHERE id <= ?1").bind(1, cut).run();
        }
        // Set after the last statement, so one that fails above leaves the counters matching the
        // rows.
        log_rows_ = rows;
        log_bytes_ = total;
    });
}

int64_t Store::log_bytes() {
    // The counters change inside a batch, so this waits for a running one and does not see its
    // half-done sums.
    std::lock_guard lock(mutex_);
    return log_bytes_;
}

// Counts the committed rows on a read connection, without waiting for the writer as `log_bytes`
// does.
int64_t Store::log_count() {
    Reader r(*this);
    Stmt s(r.db, "SELECT COUNT(*) FROM client_logs");
    s.step();
    return s.i64(0);
}

} // namespace gs
