// The key–value store on SQLite: loading and checking the file, moving bad files aside, commits.
#include "engine/store/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/store/PrefsCheckpointer.h"
#include "engine/store/SqliteFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {

namespace fs = std::filesystem;

// These names are stored in the file's kind column and repeated in the CHECK of kCreateTable. A
// name changed here alone would make commits of that kind fail and stored rows of that kind be
// skipped on load.
std::string_view PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int: return "int";
        case PrefKind::Float: return "float";
        case PrefKind::String: return "string";
    }
    // Reached only by a value cast from outside the enum; the cases above cover every enumerator.
    return "int";
}

// Compares with PrefKindName's own results, so writing and parsing can't drift apart. The match is
// exact: "int" is accepted, "Int" is not. On false, kind keeps what it held.
bool ParsePrefKind(std::string_view text, PrefKind& kind) {
    for (PrefKind k : {PrefKind::Int, PrefKind::Float, PrefKind::String}) {
        if (text == PrefKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

const char* PrefsOpenResultName(PrefsOpenResult result) {
    switch (result) {
        case PrefsOpenResult::Opened: return "Opened";
        case PrefsOpenResult::MovedAsideCorrupt: return "MovedAsideCorrupt";
        case PrefsOpenResult::InMemoryReadOnly: return "InMemoryReadOnly";
        case PrefsOpenResult::Failed: return "Failed";
    }
    return "Failed";
}

namespace {

// Marks our files, so a database that merely lacks the prefs table is told from a foreign one.
constexpr int kApplicationId = 0x43447276;  // "CDrv"
// A commit waits this long for another process (the command line tool) to finish its own.
constexpr int kBusyTimeoutMs = 100;

// The value column has no declared type, so SQLite keeps the storage class each value was bound
// with, and Load can check that class against kind. The column names and their order are also
// spelled out in CheckTableShape and have to change together with it.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
    "value NOT NULL)";

// Variant index order matches PrefKind.
using Value = std::variant<int, float, std::string>;

// The is_transparent marker, together with equal_to<>, lets find take a string_view, so a lookup
// builds no temporary string. It relies on a string and a view of the same characters hashing
// alike, which the standard guarantees.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class V>
using KeyMap = std::unordered_map<std::string, V, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// Decides whether Put has anything to commit. The kind counts as part of the value: int 1 and
// float 1.0f have the indexes 0 and 1, so replacing one with the other is a change.
bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Bits, not ==: -0.0f must be written when it replaces 0.0f.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// Without a precision, to_chars gives the shortest text that reads back as the same float,
// whatever the locale: 0.1f becomes "0.1", not "0.100000001".
std::string FloatText(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

using Verdict = SqliteFile::Verdict;
using Check = SqliteFile::Check;

Check Fail(sqlite3* db, int rc) { return SqliteFile::Fail(db, rc); }
std::string SqliteReason(sqlite3* db, int rc) { return SqliteFile::Reason(db, rc); }

// Owns a prepared statement.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    // Copying is off because two owners of one handle would finalize it twice.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { Reset(); }
    void Reset() {
        if (s) sqlite3_finalize(s);
        s = nullptr;
    }
    // Any statement already held is finalized first, so an object can be prepared again for a new
    // connection. When preparing fails, SQLite sets the handle to null, and Reset then has nothing
    // to free.
    int Prepare(sqlite3* db, const char* sql) {
        Reset();
        return sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
};

// Runs a statement; the text of the first column of its first row (if any) goes to *out.
int QueryText(sqlite3* db, const char* sql, std::string* out) {
    Stmt st;
    int rc = st.Prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st.s, 0);
        *out = t ? reinterpret_cast<const char*>(t) : "";
        return SQLITE_OK;
    }
    // Finishing without a row is a success that leaves *out as it was. Validate depends on this:
    // its prefsType stays empty when the schema has no entry called prefs.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The prefs table must have exactly our columns, with key as a text primary key.
Check CheckTableShape(sqlite3* db) {
    // Ordering by cid returns the columns as declared, so one vector comparison checks their
    // names, number and order. The key must be the whole primary key because INSERT OR REPLACE
    // finds the row to replace through its uniqueness.
    Stmt st;
    int rc = st.Prepare(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid");
    if (rc != SQLITE_OK) return Fail(db, rc);
    std::vector<std::string> names;
    bool keyOk = false;
    bool otherPk = false;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        const unsigned char* type = sqlite3_column_text(st.s, 1);
        // pk is the column's position within the primary key, counted from 1, and 0 for a column
        // outside it. PRIMARY KEY(key, kind) gives 1 and 2, so keyOk holds but otherPk rejects the
        // table.
        int pk = sqlite3_column_int(st.s, 2);
        if (name == "key")
            keyOk = pk == 1 && type && Lower(reinterpret_cast<const char*>(type)) == "text";
        else if (pk != 0)
            otherPk = true;
        names.push_back(std::move(name));
    }
    // A read that broke off gets its verdict from Fail; it must not be taken for a wrong shape,
    // since a Bad verdict makes Open move the file aside.
    if (rc != SQLITE_DONE) return Fail(db, rc);
    std::vector<std::string> want = {"key", "kind", "value"};
    if (names != want || !keyOk || otherPk) return {Verdict::Bad, "its prefs table has the wrong shape"};
    return {};
}

bool Exists(const std::string& p) { return SqliteFile::Exists(p); }

}  // namespace

// The state behind PrefsStore. Reads are answered from values alone; dirty and clearAll record how
// the file differs from it, and Commit writes that difference in one transaction. With db null
// everything still works in memory, and the difference simply stays pending. The methods here take
// no lock themselves: the PrefsStore methods that change or commit hold guard around them.
struct PrefsStore::Impl {
    KeyMap<Value> values;
    KeySet dirty;          // keys written or deleted since the last commit
    bool clearAll = false;  // DeleteAll since the last commit

    std::string path;  // "" unless a file takes the commits
    // Atomic because SaveFromAnotherThread reads it before it has obtained guard.
    std::atomic<sqlite3*> db = nullptr;
    // Taken by every change and commit, so that a commit from another thread (a signal's last
    // commit while the main thread is stuck) never meets a change half made.
    std::timed_mutex guard;
    std::atomic<bool> committing = false;  // the main thread is inside a commit's statements
    // Prepared once per connection by Prepare and reset after each use, so a frame's commit parses
    // no SQL.
    Stmt upsert, remove, removeAll, begin, commit, rollback;
    std::unique_ptr<PrefsCheckpointer> checkpointer;
    // The checkpoint failure logged last, kept so that the same text coming back is not logged
    // again.
    std::string lastCheckpointFailure;

    // Commit failures are logged once per run of failures with the same error.
    int failedCommits = 0;
    int lastFailure = SQLITE_OK;

    ~Impl() { CloseDb(); }

    // The order matters: the checkpointer goes first because its destructor still uses db to
    // remove its hook, then the statements, because sqlite3_close_v2 keeps a connection alive
    // until its last statement is finalized. Calling it with nothing open does nothing harmful, so
    // the destructor can run it after Close already has.
    void CloseDb() {
        PrefsCheckpointer::Stop(std::move(checkpointer));
        lastCheckpointFailure.clear();
        upsert.Reset();
        remove.Reset();
        removeAll.Reset();
        begin.Reset();
        commit.Reset();
        rollback.Reset();
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }

    // Resets the memory side, as CloseDb does the file side. Pending changes are dropped here, so
    // Close commits first.
    void Clear() {
        values.clear();
        dirty.clear();
        clearAll = false;
        failedCommits = 0;
        lastFailure = SQLITE_OK;
    }

    // Looks the key up before building a string, so a key written many times between commits is
    // copied once and costs one row in the next commit.
    void MarkDirty(std::string_view key) {
        if (dirty.find(key) == dirty.end()) dirty.emplace(key);
    }

    void Put(std::string_view key, Value v) {
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), std::move(v));
        } else {
            // Writing the value a key already has marks nothing, so a game that sets the same
            // setting every frame causes no commits. A key changed from 1 to 2 and back to 1 does
            // stay dirty and is written once more.
            if (SameValue(it->second, v)) return;
            it->second = std::move(v);
        }
        MarkDirty(key);
    }

    // Reads the prefs rows into memory. Rows whose value doesn't fit their kind are skipped.
    Check Load(sqlite3* conn, int& skipped) {
        // Rows are gathered in a local map and moved into values only after the last one was read,
        // so a read that fails halfway leaves no partial settings behind.
        KeyMap<Value> loaded;
        skipped = 0;
        Stmt st;
        int rc = st.Prepare(conn, "SELECT key, kind, value FROM prefs");
        if (rc != SQLITE_OK) return Fail(conn, rc);
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
            // The length comes from SQLite rather than from the terminator, so a key containing a
            // zero byte is kept whole. A NULL key has length 0 and becomes the empty key.
            std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
            const char* kindText = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 1));
            PrefKind kind;
            // The storage class has to be asked for before any call that could convert the column,
            // after which SQLite no longer defines the answer.
            int type = sqlite3_column_type(st.s, 2);
            if (!kindText || !ParsePrefKind(kindText, kind)) {
                ++skipped;
                continue;
            }
            if (kind == PrefKind::Int && type == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(st.s, 2);
                // SQLite integers have 64 bits. 2147483647 still fits an int; 2147483648 would
                // change its value in the cast, so its row is skipped instead.
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    ++skipped;
                    continue;
                }
                loaded[key] = static_cast<int>(v);
            } else if (kind == PrefKind::Float && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                // Floats are stored as doubles, which hold every float exactly, so narrowing gives
                // back the value that was written. An integer is accepted too: a stored 2 reads as
                // 2.0f.
                loaded[key] = static_cast<float>(sqlite3_column_double(st.s, 2));
            } else if (kind == PrefKind::String && type == SQLITE_TEXT) {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
                loaded[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st.s, 2)));
            } else {
                // A skipped row stays in the file, as nothing is marked dirty for it. It reads as
                // a missing key until the key is written again, which replaces the row, or
                // DeleteAll removes it.
                ++skipped;
            }
        }
        if (rc != SQLITE_DONE) return Fail(conn, rc);
        values = std::move(loaded);
        return {};
    }

    // Everything short of loading: the file is a sound prefs database when Ok. The checks read
    // only; a writable file is then put in WAL mode and given the table if it lacks it.
    Check Validate(sqlite3* conn, bool writable) {
        Check c = SqliteFile::CheckIntegrity(conn);
        // Before anything is written: a trigger or a view of a hostile file never runs.
        if (c.verdict == Verdict::Ok) c = SqliteFile::CheckSchema(conn, {{"table", "prefs"}});
        if (c.verdict != Verdict::Ok) return c;

        std::string appIdText, prefsType, objects;
        int rc = QueryText(conn, "PRAGMA application_id", &appIdText);
        if (rc == SQLITE_OK) rc = QueryText(conn, "SELECT type FROM sqlite_schema WHERE name = 'prefs'", &prefsType);
        if (rc == SQLITE_OK) rc = QueryText(conn, "SELECT count(*) FROM sqlite_schema", &objects);
        if (rc != SQLITE_OK) return Fail(conn, rc);
        int appId = std::atoi(appIdText.c_str());
        // 0 is what SQLite reports for a database that never had an id set, so it is not evidence
        // of another owner; the tables decide then. A new file has id 0 and no objects, and
        // passes.
        if (appId != 0 && appId != kApplicationId) return {Verdict::Bad, "it belongs to another application"};
        if (prefsType.empty()) {
            // An empty database, or one of ours whose table went missing, gets the table;
            // anything else is somebody else's file.
            if (appId != kApplicationId && objects != "0")
                return {Verdict::Bad, "it holds other tables and no prefs table"};
        } else if (prefsType != "table") {
            return {Verdict::Bad, "its prefs is a " + prefsType + ", not a table"};
        } else {
            Check shape = CheckTableShape(conn);
            if (shape.verdict != Verdict::Ok) return shape;
        }
        // A read-only caller stops before the first statement that writes. If the table is
        // missing, its Load then fails when it prepares its query.
        if (!writable) return {};

        std::string mode;
        rc = QueryText(conn, "PRAGMA journal_mode=WAL", &mode);
        if (rc != SQLITE_OK) return Fail(conn, rc);
        if (Lower(mode) != "wal") return {Verdict::Error, "it can't be put in WAL mode (" + mode + ")"};
        // NORMAL: a commit is in the OS when it returns, so a killed process loses nothing; only a
        // power cut can take the last commits back (never the file's consistency). PrefsCheckpointer
        // syncs the log in the background soon after each commit, which bounds what that takes.
        rc = sqlite3_exec(conn, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && prefsType.empty()) rc = sqlite3_exec(conn, kCreateTable, nullptr, nullptr, nullptr);
        // Should the process end after the table is made but before the id is set, the next open
        // finds id 0 with a well-shaped table, accepts it and sets the id then.
        if (rc == SQLITE_OK && appId != kApplicationId)
            rc = sqlite3_exec(conn, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr,
                              nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(conn, rc);
        return {};
    }

    // Opens the file for reading and writing, checks and loads it. On Ok, db is open.
    Check TryOpen(const std::string& file, int& skipped) {
        skipped = 0;
        Check place = SqliteFile::CheckPlace(file);
        if (place.verdict != Verdict::Ok) return place;

        sqlite3* conn = nullptr;
        Check c = SqliteFile::Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kBusyTimeoutMs, &conn);
        if (c.verdict != Verdict::Ok) return c;
        // SQLite may open a write-protected file for reading only even when asked for both, and
        // still report success. Asking here finds that out before Validate tries to write.
        if (sqlite3_db_readonly(conn, "main") == 1) c = {Verdict::ReadOnly, "the file is read-only"};
        if (c.verdict == Verdict::Ok) c = Validate(conn, true);
        if (c.verdict == Verdict::Ok) c = Load(conn, skipped);
        if (c.verdict == Verdict::Ok) c = Prepare(conn);
        // Prepare may have filled some of the statements before failing, and they would keep conn
        // alive past its close. values is emptied because Load may already have succeeded, and a
        // failed open must not leave settings from a file that isn't in use.
        if (c.verdict != Verdict::Ok) {
            upsert.Reset();
            remove.Reset();
            removeAll.Reset();
            begin.Reset();
            commit.Reset();
            rollback.Reset();
            sqlite3_close_v2(conn);
            values.clear();
            return c;
        }
        SqliteFile::Trust(conn);
        // Set only once every step has succeeded, so isPersistent never reports a file that was
        // not loaded.
        db = conn;
        path = file;
        // Comes last because it installs a hook on conn and starts a thread; the failure path
        // above closes conn without having to stop either.
        checkpointer = std::make_unique<PrefsCheckpointer>(conn, file);
        return c;
    }

    // BEGIN IMMEDIATE takes the write lock at once, so another process that is writing is met
    // before the first row rather than in the middle of the changes.
    Check Prepare(sqlite3* conn) {
        struct {
            Stmt* stmt;
            const char* sql;
        } all[] = {
            {&upsert, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES (?1, ?2, ?3)"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&removeAll, "DELETE FROM prefs"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (auto& a : all) {
            int rc = a.stmt->Prepare(conn, a.sql);
            if (rc != SQLITE_OK) return Fail(conn, rc);
        }
        return {};
    }

    // Best effort for a directory we can't write: read what an existing file holds.
    // Returns how the attempt went, for the one warning line.
    std::string LoadReadOnly(const std::string& file) {
        // Used both when the directory can't be written and when only the file can't. db stays
        // null either way, so the values found are a starting point and later writes stay in
        // memory. Even a Bad file is left in place here.
        if (!Exists(file)) return "starting empty";
        if (Check place = SqliteFile::CheckPlace(file); place.verdict != Verdict::Ok)
            return "its prefs file can't be used (" + place.reason + "); starting empty";
        Check c = ReadOnlyAttempt(file, SQLITE_OPEN_READONLY);
        // A WAL file can't be read where its -shm can't be made; without a -wal nothing else
        // can be in flight, so reading it as immutable gives the same rows.
        if (c.verdict != Verdict::Ok && c.verdict != Verdict::Bad && !Exists(file + "-wal"))
            c = ReadOnlyAttempt("file:" + UriPath(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (c.verdict != Verdict::Ok) {
            values.clear();
            return "its prefs file can't be read (" + c.reason + "); starting empty";
        }
        return "starting from the " + std::to_string(values.size()) + " saved settings";
    }

    Check ReadOnlyAttempt(const std::string& name, int flags) {
        sqlite3* conn = nullptr;
        Check c = SqliteFile::Open(name, flags, kBusyTimeoutMs, &conn);
        if (c.verdict == Verdict::Ok) c = Validate(conn, false);
        // The count is needed for Load's signature only; this path does not report skipped rows.
        int skipped = 0;
        if (c.verdict == Verdict::Ok) c = Load(conn, skipped);
        sqlite3_close_v2(conn);
        return c;
    }

    // Percent-encodes a path for a file: URI, where a bare '?' or '#' would end the path and a '%'
    // would start an escape. "/a b?" becomes "/a%20b%3F": '?' is 0x3F, whose high half gives '3'
    // and low half 'F'.
    static std::string UriPath(const std::string& path) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char ch : path) {
            // The test for 0 is needed because strchr also finds the string's terminator, which
            // would let a zero byte through unescaped.
            if (std::isalnum(ch) || (ch != 0 && std::strchr("/-._~", ch))) {
                out += static_cast<char>(ch);
            } else {
                out += '%';
                out += hex[ch >> 4];
                out += hex[ch & 15];
            }
        }
        return out;
    }

    bool MoveAside(const std::string& file, std::string& movedTo, std::string& error) {
        return SqliteFile::MoveAside(file, movedTo, error);
    }

    // `quiet`: from a thread other than the main one, which must not write the log.
    bool Commit(bool quiet = false, std::string* failure = nullptr) {
        // With nothing pending this succeeds even without a file; with changes pending and no
        // file, the next line returns false and leaves them marked.
        if (dirty.empty() && !clearAll) return true;
        if (!db) return false;
        // Clears the flag on every way out, including the early returns. SaveFromAnotherThread
        // interrupts the connection only while it is set.
        struct Committing {
            std::atomic<bool>& flag;
            explicit Committing(std::atomic<bool>& f) : flag(f) { flag = true; }
            ~Committing() { flag = false; }
        } during(committing);
        int rc = sqlite3_step(begin.s);
        sqlite3_reset(begin.s);
        // The whole-table delete has to run before the single keys: after DeleteAll and then
        // SetInt("a", 1), the other order would delete the new row as well.
        if (rc == SQLITE_DONE && clearAll) {
            rc = sqlite3_step(removeAll.s);
            sqlite3_reset(removeAll.s);
        }
        // Stops at the first statement that fails; the rollback below then undoes the rows already
        // written, so the file never holds half a commit.
        for (auto it = dirty.begin(); rc == SQLITE_DONE && it != dirty.end(); ++it) {
            const std::string& key = *it;
            auto v = values.find(key);
            // A dirty key that is absent from values was deleted. Deleting a key that never
            // reached the file matches no row and still succeeds.
            sqlite3_stmt* s = v == values.end() ? remove.s : upsert.s;
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying. They stay valid
            // through the step because guard keeps other writers out, and the bindings are cleared
            // before the loop moves on.
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (v != values.end()) {
                std::string_view kind = PrefKindName(static_cast<PrefKind>(v->second.index()));
                sqlite3_bind_text(s, 2, kind.data(), static_cast<int>(kind.size()), SQLITE_STATIC);
                if (const int* i = std::get_if<int>(&v->second)) sqlite3_bind_int(s, 3, *i);
                else if (const float* f = std::get_if<float>(&v->second)) sqlite3_bind_double(s, 3, *f);
                else {
                    const std::string& str = std::get<std::string>(v->second);
                    sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
                }
            }
            rc = sqlite3_step(s);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
        if (rc == SQLITE_DONE) {
            rc = sqlite3_step(commit.s);
            sqlite3_reset(commit.s);
        }
        if (rc != SQLITE_DONE) {
            // Taken before the rollback, which would replace the connection's error message with
            // its own result.
            std::string reason = SqliteReason(db, rc);
            // Autocommit is on when no transaction is open: BEGIN itself failed, or SQLite has
            // already rolled back. A ROLLBACK would then be an error. dirty and clearAll are
            // untouched on failure, so the next commit tries the same changes again.
            if (!sqlite3_get_autocommit(db)) {
                sqlite3_step(rollback.s);
                sqlite3_reset(rollback.s);
            }
            if (failure) *failure = reason;
            if (quiet) return false;
            // EndFrame retries every frame, so only the first failure of a run, or a change of
            // error code, is logged. 300 frames failing with the same code give one line and a
            // count of 300, which the success message then reports.
            if (failedCommits == 0 || rc != lastFailure)
                Log::Error("store: can't save settings to " + path + " (" + reason + "); " +
                           std::to_string(dirty.size()) + " changed keys are kept in memory and retried");
            ++failedCommits;
            lastFailure = rc;
            return false;
        }
        if (failedCommits > 0 && !quiet)
            Log::Info("store: settings saved to " + path + " after " + std::to_string(failedCommits) +
                      " failed attempts");
        failedCommits = 0;
        lastFailure = SQLITE_OK;
        dirty.clear();
        clearAll = false;
        // Returns before TakeFailure, which would empty the checkpointer's message without logging
        // it; it stays there for the main thread's next commit.
        if (quiet) return true;
        std::string failed = checkpointer ? checkpointer->TakeFailure() : std::string();
        if (!failed.empty() && failed != lastCheckpointFailure) {
            Log::Warning("store: a background checkpoint of " + path + " failed (" + failed +
                         "); commits go on, and the log is copied back once one succeeds");
            lastCheckpointFailure = failed;
        }
        return true;
    }

    // Checks the directory first, then the file. A directory or file that can't be written falls
    // back to LoadReadOnly, a Bad file is moved aside and replaced, and other errors leave the
    // file alone. Every path that returns something other than Opened or MovedAsideCorrupt leaves
    // db null.
    PrefsOpenResult Open(const std::string& dir) {
        if (dir.empty()) {
            Log::Warning("store: no data directory; settings are kept in memory for this run");
            return PrefsOpenResult::InMemoryReadOnly;
        }
        std::string file = (fs::path(dir) / kFileName).string();
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string why;
        // Write and search permission on the directory itself is required, not just on the file,
        // because SQLite creates its -wal and -shm files next to the database.
        if (ec) why = ec.message();
        else if (!fs::is_directory(dir, ec)) why = "not a directory";
        else if (::access(dir.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
        if (!why.empty()) {
            std::string loaded = LoadReadOnly(file);
            Log::Warning("store: data directory " + dir + " can't be written (" + why +
                         "); settings are kept in memory for this run, " + loaded);
            return PrefsOpenResult::InMemoryReadOnly;
        }

        int skipped = 0;
        Check c;
        c = TryOpen(file, skipped);

        PrefsOpenResult result = PrefsOpenResult::Opened;
        if (c.verdict == Verdict::Bad) {
            std::string movedTo, error;
            if (!MoveAside(file, movedTo, error)) {
                Log::Error("store: " + file + " is unusable (" + c.reason + ") and " + error +
                           "; settings are kept in memory for this run");
                return PrefsOpenResult::Failed;
            }
            // The second attempt runs on a path that is now free, so SQLite creates a new database
            // there. It also resets skipped, so rows counted in the old file don't show up in the
            // warning below. There is no third attempt.
            Check fresh = TryOpen(file, skipped);
            if (fresh.verdict != Verdict::Ok) {
                Log::Error("store: " + file + " was unusable (" + c.reason + ") and moved aside to " + movedTo +
                           ", but a new file can't be made (" + fresh.reason +
                           "); settings are kept in memory for this run");
                return PrefsOpenResult::Failed;
            }
            Log::Error("store: " + file + " is unusable (" + c.reason + "); moved aside to " + movedTo +
                       " and starting with empty settings");
            result = PrefsOpenResult::MovedAsideCorrupt;
        } else if (c.verdict == Verdict::ReadOnly) {
            std::string loaded = LoadReadOnly(file);
            Log::Warning("store: " + file + " can't be written (" + c.reason +
                         "); settings are kept in memory for this run, " + loaded);
            return PrefsOpenResult::InMemoryReadOnly;
        } else if (c.verdict == Verdict::Error) {
            Log::Error("store: can't open " + file + " (" + c.reason +
                       "); settings are kept in memory for this run, starting empty");
            return PrefsOpenResult::Failed;
        }
        if (skipped > 0)
            Log::Warning("store: " + std::to_string(skipped) + " rows of " + file +
                         " hold a value that doesn't match their kind and are ignored");
        return result;
    }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() { Close(); }

namespace {
// One counter for all stores in the process, not one per store. Relaxed order is enough for
// counting, but seeing a new number does not by itself make other data visible to another thread.
std::atomic<std::uint64_t> storeRevision{0};
void Changed() { storeRevision.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

// A caller can keep the number and compare it later to learn whether to read again. A new number
// doesn't prove a difference: setting a key to the value it already has counts too.
std::uint64_t PrefsStore::revision() { return storeRevision.load(std::memory_order_relaxed); }

PrefsOpenResult PrefsStore::Open(const std::string& dir) {
    // Must come before the lock: Close takes guard itself, and a timed_mutex can't be locked twice
    // by one thread. It also commits pending changes to the previous file before the new one is
    // loaded.
    Close();
    std::lock_guard lock(impl_->guard);
    Changed();
    return impl_->Open(dir);
}

bool PrefsStore::Close() {
    std::lock_guard lock(impl_->guard);
    // Without a file, unsaved writes are lost here; the warning was given at Open.
    bool ok = !hasUnsavedChanges();
    if (impl_->db) {
        // Counted before the commit; a DeleteAll counts as one change, so three dirty keys after
        // it make 4.
        size_t pending = impl_->dirty.size() + (impl_->clearAll ? 1 : 0);
        ok = impl_->Commit();
        if (!ok)
            Log::Error("store: " + std::to_string(pending) + " changed settings couldn't be saved to " + impl_->path +
                       " before closing and are lost");
    }
    // Runs even when the commit failed, so the store always ends up empty and without a file. The
    // error above has to be logged before this, since CloseDb clears path.
    impl_->CloseDb();
    impl_->Clear();
    Changed();
    return ok;
}

bool PrefsStore::isPersistent() const { return impl_->db != nullptr; }
const std::string& PrefsStore::path() const { return impl_->path; }

// Reads take no lock. The only work meant for another thread, SaveFromAnotherThread, never changes
// values, so reads on the main thread can't meet a change there.
bool PrefsStore::HasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

int PrefsStore::GetInt(std::string_view key, int fallback) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

float PrefsStore::GetFloat(std::string_view key, float fallback) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

// Tells a missing key from one of another kind, which the getters' fallbacks can't. kind is left
// alone when the key is missing.
bool PrefsStore::GetKind(std::string_view key, PrefKind& kind) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return false;
    kind = static_cast<PrefKind>(it->second.index());
    return true;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(impl_->guard);
    impl_->Put(key, value);
    Changed();
}

bool PrefsStore::SetFloat(std::string_view key, float value) {
    // SQLite stores a NaN as NULL, which the table's NOT NULL refuses. A single NaN let into
    // memory would therefore fail every later commit, along with all the other changes in it.
    if (std::isnan(value)) {
        Log::Error("store: SetFloat(\"" + std::string(key) + "\") was given NaN, which can't be stored; the key keeps its value");
        return false;
    }
    std::lock_guard lock(impl_->guard);
    impl_->Put(key, value);
    Changed();
    return true;
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(impl_->guard);
    impl_->Put(key, std::string(value));
    Changed();
}

bool PrefsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->guard);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return false;
    impl_->values.erase(it);
    // The key is marked even though it is gone from values; that combination is what tells Commit
    // to delete its row.
    impl_->MarkDirty(key);
    Changed();
    return true;
}

void PrefsStore::DeleteAll() {
    std::lock_guard lock(impl_->guard);
    impl_->values.clear();
    // Earlier single changes are covered by the whole-table delete, so their marks can go. Keys
    // written afterwards are marked again and are inserted after that delete.
    impl_->dirty.clear();
    impl_->clearAll = true;
    Changed();
}

bool PrefsStore::Save() {
    std::lock_guard lock(impl_->guard);
    return impl_->Commit();
}

// Returns "" on success and otherwise the reason, as this thread must not log. It waits for guard
// at most twice, so a wait of 500 ms can block for about one second before the commit starts.
std::string PrefsStore::SaveFromAnotherThread(std::chrono::milliseconds wait) {
    std::unique_lock lock(impl_->guard, std::defer_lock);
    if (!lock.try_lock_for(wait)) {
        // The main thread holds the store: stop its statement, then wait once more.
        if (sqlite3* db = impl_->db.load(); db && impl_->committing) sqlite3_interrupt(db);
        // An interrupted statement makes the main thread's Commit fail, roll back and release
        // guard with its changes still marked, so the commit below can write them.
        if (!lock.try_lock_for(wait)) return "the store stayed busy";
    }
    std::string failure;
    if (!impl_->db.load()) return hasUnsavedChanges() ? "no file takes the settings" : "";
    if (!impl_->Commit(/*quiet=*/true, &failure)) return failure.empty() ? "the commit failed" : failure;
    return "";
}

// clearAll has to be checked as well, because DeleteAll empties dirty and may be the only change
// pending.
bool PrefsStore::hasUnsavedChanges() const { return !impl_->dirty.empty() || impl_->clearAll; }

std::vector<PrefEntry> PrefsStore::Keys() const {
    std::vector<PrefEntry> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, v] : impl_->values) {
        PrefEntry e{key, static_cast<PrefKind>(v.index()), {}};
        if (const int* i = std::get_if<int>(&v)) e.value = std::to_string(*i);
        else if (const float* f = std::get_if<float>(&v)) e.value = FloatText(*f);
        else e.value = std::get<std::string>(v);
        out.push_back(std::move(e));
    }
    // The map has no defined order, so sorting makes the listing repeatable. Keys compare byte by
    // byte, which puts "B" before "a".
    std::sort(out.begin(), out.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
