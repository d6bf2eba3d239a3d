/*
 * Stores typed preferences in one SQLite table and holds changes in memory while the database
 * cannot be written. Construction opens the file, moving a damaged one aside or falling back to
 * reading alone; Save retries the open and, once it succeeds, replays the held changes. Getters
 * ask pending_ first, then clearAll_, then the table, so callers see their own changes before they
 * are stored. Cached statements belong to the open connection and go with it in Close.
 */
#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/core/Log.h"
#include "platform/store/Files.h"

namespace emberloft {

namespace {
PreferenceStore* gCurrent = nullptr;

// A cached prepared statement, reset and unbound when the call is done. Preparing
// costs far more than running these one-row statements.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3_stmt* cached) : s(cached) {}
    ~Stmt() {
        // A SELECT stopped at its first row keeps its read transaction open until it is reset,
        // which would hold up checkpoints. The statement itself stays alive, because the cache
        // owns it and Close finalizes it.
        if (s) {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
    explicit operator bool() const { return s != nullptr; }
    void Text(int i, std::string_view t) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call. A
        // view with a null data pointer is bound as SQL NULL.
        sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
};
}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& path) : path_(path), previous_(gCurrent) {
    gCurrent = this;
    OpenAtStart();
}

void PreferenceStore::OpenAtStart() {
    const bool memory = path_ == ":memory:";
    std::error_code ec;
    if (!memory && std::filesystem::is_regular_file(path_, ec)) {
        // SQLite takes a file shorter than its header for a new database and starts it
        // empty; whatever was there is gone, so say so.
        auto size = std::filesystem::file_size(path_, ec);
        // SQLite's header takes 100 bytes, hence the bound; an empty file is reported too.
        if (!ec && size < 100)
            Log::Warning("PreferenceStore: " + path_.string() + " holds only " + std::to_string(size) +
                         " bytes, no saved preferences; starting with fresh ones");
    }
    OpenResult r = Open();
    if (r == OpenResult::Damaged) {
        // Keep the damaged file for inspection and start afresh.
        Close();
        // Seconds since the epoch keep file names from different incidents apart: "prefs" becomes
        // "prefs.damaged-1700000000".
        auto stamp = std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
        auto aside = path_;
        aside += ".damaged-" + stamp;
        std::filesystem::rename(path_, aside, ec);
        // Side files left by the damaged database would be taken for those of the new one, so they
        // go before Open runs again.
        for (const char* suffix : {"-wal", "-shm"}) {
            auto side = path_;
            side += suffix;
            std::filesystem::remove(side, ec);
        }
        Log::Error("PreferenceStore: damaged database " + path_.string() + " kept as " + aside.string() +
                   "; starting with fresh preferences");
        r = Open();
    }
    // A second failure after the move, even Damaged, ends here too, so a file is set aside at most
    // once per start.
    if (r != OpenResult::Ok) {
        // Busy, unreadable or unwritable: never move a good file aside for that.
        const int code = db_ ? sqlite3_errcode(db_) & 0xff : SQLITE_CANTOPEN;
        // The message lives in the connection, so it is copied before Close.
        std::string why = code == SQLITE_OK ? "it opens read-only" : ErrorText();
        Close();
        // A busy file is being written by someone else: reading it as if frozen is unsafe.
        const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        if (!memory && !busy && OpenReadOnly()) {
            Log::Error("PreferenceStore: cannot open " + path_.string() + " for writing (" + why +
                       "); its preferences are used, and changes are kept until it can be written");
        } else {
            // SQLite may hand back a handle even when opening fails, so it is released here. With
            // db_ null, getters answer from pending_ or with the default.
            Close();
            Log::Error("PreferenceStore: cannot open " + path_.string() + " (" + why +
                       "); preferences are kept in memory and stored once it can be opened");
        }
    }
}

// Reads a database that cannot be written (a read-only folder or disk): immutable, so
// SQLite needs neither a lock nor its side files.
bool PreferenceStore::OpenReadOnly() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path_, ec)) return false;
    std::string uri = "file:";
    for (char c : path_.string()) {
        // These characters have a meaning in a URI and would cut or alter the path. '?' is 0x3F,
        // so it becomes "%3F".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* st = nullptr;
    // Opening alone does not read the file, so a query proves that the prefs table is there and
    // readable. count(*) gives a row even when the table is empty.
    bool ok = sqlite3_prepare_v2(db_, "SELECT count(*) FROM prefs;", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!ok) {
        Close();
        return false;
    }
    readOnly_ = true;
    return true;
}

// Open overwrites db_, so the old connection and its statements must go first. Damage found here
// counts as a plain failure; only the start moves a file aside.
void PreferenceStore::RetryOpen() {
    Close();
    readOnly_ = false;
    if (Open() == OpenResult::Ok) {
        Log::Message("PreferenceStore: " + path_.string() + " can be written again; " +
                     std::to_string(pending_.size()) + " changed preferences are stored");
        StorePending();
        retryFailureLogged_ = false;
        return;
    }
    std::string why = ErrorText();
    Close();
    // Logged once per run of failures, since each Save may come through here; a successful open
    // arms the message again.
    if (!retryFailureLogged_)
        Log::Error("PreferenceStore: still cannot open " + path_.string() + " (" + why + "); trying again at the next save");
    retryFailureLogged_ = true;
    OpenReadOnly();
}

// Replays held changes through the normal setters. The map is moved to a local first because those
// setters may write to pending_ themselves. The clear comes before the values, which were set
// after it: a=1, DeleteAll, b=2 leaves clearAll_ and b, so the table is emptied and then receives
// b.
void PreferenceStore::StorePending() {
    auto pending = std::move(pending_);
    pending_.clear();
    if (clearAll_) DeleteAll();
    clearAll_ = false;
    for (const auto& [key, v] : pending) {
        if (v.deleted) DeleteKey(key);
        else SetValue(key, v.kind, v.i, v.f, v.s);
    }
}

const PreferenceStore::PendingValue* PreferenceStore::PendingOf(std::string_view key) const {
    auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

// Changes still in pending_ are dropped here; only Save tries to store them. Stores must be
// destroyed in reverse order of construction, or a later store's previous_ would point at one
// already gone.
PreferenceStore::~PreferenceStore() {
    Close();
    if (gCurrent == this) gCurrent = previous_;
}

PreferenceStore* PreferenceStore::Current() { return gCurrent; }

// Returns null without a connection or when preparing fails; a failure is not cached, so the next
// call tries again. The cache keeps ownership, so callers must not finalize the result.
sqlite3_stmt* PreferenceStore::Prepared(const char* sql) const {
    if (!db_) return nullptr;
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK) return nullptr;
    statements_.emplace(sql, st);
    return st;
}

std::string PreferenceStore::ErrorText() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

void PreferenceStore::Close() {
    // Statements go before the connection, because sqlite3_close_v2 keeps a connection alive until
    // its last statement is finalized. readOnly_ is left as it is, which is why RetryOpen resets
    // it.
    for (auto& [sql, st] : statements_) sqlite3_finalize(st);
    statements_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

namespace {
bool IsDamage(int rc) {
    // The low byte of an extended code is its primary code: 267 (SQLITE_CORRUPT_VTAB) & 0xff gives
    // 11, SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}
}  // namespace

// Expects no open connection. On failure db_ may stay set so that the caller can read the error;
// the caller then has to Close.
PreferenceStore::OpenResult PreferenceStore::Open() {
    bool memory = path_ == ":memory:";
    if (!memory && path_.has_parent_path()) Files::CreateDirectories(path_.parent_path());
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;

    // Waits up to two seconds for another connection's lock before a call gives up as busy.
    sqlite3_busy_timeout(db_, 2000);
    // quick_check: a file that is not a database fails to prepare or step with NOTADB;
    // a damaged one answers something other than "ok".
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            // The text belongs to the statement, so it is compared before the finalize.
            const unsigned char* r = sqlite3_column_text(st, 0);
            bool ok = r && std::string_view(reinterpret_cast<const char*>(r)) == "ok";
            sqlite3_finalize(st);
            if (!ok) return OpenResult::Damaged;
            rc = SQLITE_OK;
        } else {
            // rc keeps the step's result, so the test below can tell damage from a lock or an I/O
            // error.
            sqlite3_finalize(st);
        }
    }
    if (rc != SQLITE_OK) return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    // The header is read by the check above; SQLite may then fall back to reading alone
    // (a version it may not write, a file it may not write): every write would fail one
    // key at a time, so name the file once.
    if (!memory && sqlite3_db_readonly(db_, "main") == 1) {
        Log::Error("PreferenceStore: SQLite opened " + path_.string() + " read-only");
        return OpenResult::Failed;
    }
    // In WAL mode, synchronous=NORMAL leaves syncing to checkpoints: a power loss may undo the
    // latest writes but does not corrupt the file. Save forces such a checkpoint. Each row fills
    // the value column that its kind names.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
        "ival INTEGER, fval REAL, sval TEXT);";
    char* err = nullptr;
    rc = sqlite3_exec(db_, setup, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        Log::Warning(std::string("PreferenceStore: ") + (err ? err : "setup failed"));
        sqlite3_free(err);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

// A key of another kind gives def, without conversion: after SetFloat("x", 1), GetInt("x", 7) is
// 7. The kind numbers written into the getters' SQL must match what SetValue stores from Kind.
int PreferenceStore::GetInt(std::string_view key, int def) const {
    if (const PendingValue* p = PendingOf(key)) return !p->deleted && p->kind == Kind::Int ? p->i : def;
    // A held DeleteAll hides rows that are still in the table. pending_ is asked first, because
    // its values were set after that clear.
    if (clearAll_) return def;
    Stmt st(Prepared("SELECT ival FROM prefs WHERE key=?1 AND kind=0;"));
    if (!st) return def;
    st.Text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    return static_cast<int>(sqlite3_column_int64(st.s, 0));
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    if (const PendingValue* p = PendingOf(key)) return !p->deleted && p->kind == Kind::Float ? static_cast<float>(p->f) : def;
    if (clearAll_) return def;
    Stmt st(Prepared("SELECT fval FROM prefs WHERE key=?1 AND kind=1;"));
    if (!st) return def;
    st.Text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return def;
    return static_cast<float>(sqlite3_column_double(st.s, 0));
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    if (const PendingValue* p = PendingOf(key)) return !p->deleted && p->kind == Kind::String ? p->s : std::string(def);
    if (clearAll_) return std::string(def);
    Stmt st(Prepared("SELECT sval FROM prefs WHERE key=?1 AND kind=2;"));
    if (!st) return std::string(def);
    st.Text(1, key);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::string(def);
    const unsigned char* t = sqlite3_column_text(st.s, 0);
    // The byte count is taken after the text, so it matches the UTF-8 form, and it preserves
    // embedded zero bytes.
    int n = sqlite3_column_bytes(st.s, 0);
    // An empty string may have been stored as NULL, so a row with NULL reads as empty rather than
    // as def.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(n)) : std::string();
}

void PreferenceStore::SetValue(std::string_view key, Kind kind, int i, double f, std::string_view s) {
    if (!IsWritable()) {
        PendingValue& p = pending_[std::string(key)];
        // Replacing the whole entry also resets deleted, so setting a key after a held delete
        // brings it back.
        p = {kind, i, f, std::string(s), false};
        return;
    }
    // The upsert rewrites every value column, so a key can change kind without keeping its old
    // value.
    Stmt st(Prepared("INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, ival=excluded.ival, fval=excluded.fval, "
                 "sval=excluded.sval;"));
    if (!st) return;
    st.Text(1, key);
    sqlite3_bind_int(st.s, 2, static_cast<int>(kind));
    sqlite3_bind_int64(st.s, 3, i);
    sqlite3_bind_double(st.s, 4, f);
    st.Text(5, s);
    if (sqlite3_step(st.s) != SQLITE_DONE)
        Log::Warning("PreferenceStore: cannot write \"" + std::string(key) + "\": " + sqlite3_errmsg(db_));
}

void PreferenceStore::SetInt(std::string_view key, int v) { SetValue(key, Kind::Int, v, 0, {}); }
void PreferenceStore::SetFloat(std::string_view key, float v) { SetValue(key, Kind::Float, 0, v, {}); }
void PreferenceStore::SetString(std::string_view key, std::string_view v) { SetValue(key, Kind::String, 0, 0, v); }

// Any kind counts, so this can be true while a getter of another kind still returns its default.
bool PreferenceStore::HasKey(std::string_view key) const {
    if (const PendingValue* p = PendingOf(key)) return !p->deleted;
    if (clearAll_) return false;
    Stmt st(Prepared("SELECT 1 FROM prefs WHERE key=?1;"));
    if (!st) return false;
    st.Text(1, key);
    return sqlite3_step(st.s) == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    if (!IsWritable()) {
        // The entry is kept as a marker rather than erased: it hides the row in the table and lets
        // StorePending repeat the delete.
        pending_[std::string(key)].deleted = true;
        return;
    }
    Stmt st(Prepared("DELETE FROM prefs WHERE key=?1;"));
    if (!st) return;
    st.Text(1, key);
    sqlite3_step(st.s);
}

void PreferenceStore::DeleteAll() {
    if (!IsWritable()) {
        // Changes made before the clear are void, so only those that follow it are collected from
        // here on.
        pending_.clear();
        clearAll_ = true;
        return;
    }
    sqlite3_exec(db_, "DELETE FROM prefs;", nullptr, nullptr, nullptr);
}

void PreferenceStore::Save() {
    // An in-memory store is never reopened, since closing it would lose its contents.
    if (path_ != ":memory:" && !IsWritable()) RetryOpen();
    // Checked again because the retry may have failed; the changes then stay in pending_ until a
    // later Save.
    if (!IsWritable()) return;
    // A full checkpoint moves the journal into the database file and syncs it.
    sqlite3_exec(db_, "PRAGMA synchronous=FULL; PRAGMA wal_checkpoint(FULL); PRAGMA synchronous=NORMAL;", nullptr,
                 nullptr, nullptr);
}

}  // namespace emberloft
