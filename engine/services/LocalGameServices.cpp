// The local game services on SQLite: the player's id and every reported score, by leaderboard.
#include "engine/services/LocalGameServices.h"

#include "engine/core/Log.h"
#include "engine/store/SqliteFile.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Marks our files, so a foreign database is told from ours.
constexpr int kApplicationId = 0x43447376;  // "CDsv"
// A write waits this long for another process holding the file.
constexpr int kBusyTimeoutMs = 100;

// Column names and order must match the lists Prepare compares, and the object names those TryOpen
// gives to CheckSchema. Changed here alone, a file written by this code would be rejected at its
// next opening. The index fits the filter and order of the query in Top.
constexpr const char* kSchema =
    "CREATE TABLE player(id TEXT NOT NULL);"
    "CREATE TABLE scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, reported_at INTEGER NOT NULL);"
    "CREATE INDEX scores_by_board ON scores(leaderboard, score DESC);";

// Owns one prepared statement, so the many early returns below still finalize it. Copying is
// deleted because two owners would finalize the same statement twice. Call Prepare once per
// object: a second call would overwrite `s` without finalizing it.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() {
        if (s) sqlite3_finalize(s);
    }
    int Prepare(sqlite3* db, const char* sql) { return sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
};

std::string Reason(sqlite3* db, int rc) { return SqliteFile::Reason(db, rc); }

// Only a Bad verdict lets Open move the file aside; other errors leave it where it is.
bool Damaged(int rc) { return SqliteFile::Classify(rc) == SqliteFile::Verdict::Bad; }

// Gives the names in declaration order. A missing table or a failed prepare gives an empty list,
// which equals no expected shape. The table name is pasted into the SQL text, so pass literals
// only.
std::vector<std::string> Columns(sqlite3* db, const char* table) {
    std::vector<std::string> names;
    Stmt st;
    if (st.Prepare(db, (std::string("SELECT name FROM pragma_table_info('") + table + "') ORDER BY cid").c_str()) !=
        SQLITE_OK)
        return names;
    while (sqlite3_step(st.s) == SQLITE_ROW) names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
    return names;
}

// Tries the effective user's account name, then USER, then a fixed name, so the result is never
// empty. getpwuid_r also returns 0 when there is no such account, hence the test of `found`. The
// name lies in `buf` and is copied out by the return.
std::string SystemUserName() {
    char buf[4096];
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name && *found->pw_name)
        return found->pw_name;
    if (const char* u = std::getenv("USER"); u && *u) return u;
    return "Player";
}

// Four random draws give eight hex digits each, 32 in all, lowest digit first: a draw of
// 0x1234abcd is written as "dcba4321".
std::string NewPlayerId() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        const unsigned v = rd();
        for (int b = 0; b < 8; ++b) id += hex[(v >> (4 * b)) & 15];
    }
    return id;
}

struct Score {
    std::string leaderboard;
    std::int64_t value;
    std::int64_t reportedAt;
};

}  // namespace

// Holds scores in one of two places: in the file while `db` is set, in `memory` while it is null.
// TryOpen sets `db` and `path` together once a file has passed its checks, and CloseDb clears them
// together, so `db` alone tells which place is in use.
struct LocalGameServices::Impl {
    sqlite3* db = nullptr;
    std::string path;
    std::string playerId = NewPlayerId();  // replaced by the file's
    std::string userName = SystemUserName();
    std::vector<Score> memory;              // the scores while no file takes them
    // Keeps a lasting failure from logging at every score: Insert logs the first one, and the next
    // successful write arms the message again.
    bool reportedWriteFailure = false;

    ~Impl() { CloseDb(); }

    void CloseDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        path.clear();
    }

    // Opens, checks and prepares the file, as the store opens its own. On failure the connection
    // is closed and `damaged` says whether the file itself is bad (and worth moving aside).
    bool TryOpen(const std::string& file, std::string& why, bool& damaged) {
        // Each step runs only while the verdict is still Ok, so the first failure is the one
        // reported. The connection stays in `conn` until everything has passed; `db` never points
        // at a file that was only partly checked.
        damaged = false;
        SqliteFile::Check c = SqliteFile::CheckPlace(file);
        sqlite3* conn = nullptr;
        if (c.verdict == SqliteFile::Verdict::Ok)
            c = SqliteFile::Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kBusyTimeoutMs, &conn);
        // SQLite may open a write-protected file for reading only, even when asked for read and
        // write, so success above doesn't prove that scores can be saved. ReadOnly isn't Bad, so
        // such a file is not moved aside.
        if (c.verdict == SqliteFile::Verdict::Ok && sqlite3_db_readonly(conn, "main") == 1)
            c = {SqliteFile::Verdict::ReadOnly, "the file is read-only"};
        if (c.verdict == SqliteFile::Verdict::Ok) c = SqliteFile::CheckIntegrity(conn);
        // Before anything is written: a trigger or a view of a hostile file never runs.
        if (c.verdict == SqliteFile::Verdict::Ok)
            c = SqliteFile::CheckSchema(conn, {{"table", "player"}, {"table", "scores"}, {"index", "scores_by_board"}});
        if (c.verdict == SqliteFile::Verdict::Ok) {
            // `why` must be empty on entry: text left in it would be reported in place of SQLite's
            // own reason when Prepare sets none.
            const int rc = Prepare(conn, why, damaged);
            if (rc != SQLITE_OK)
                c = SqliteFile::Check{damaged || Damaged(rc) ? SqliteFile::Verdict::Bad : SqliteFile::Verdict::Error,
                                      why.empty() ? Reason(conn, rc) : why};
        }
        if (c.verdict != SqliteFile::Verdict::Ok) {
            why = c.reason;
            damaged = c.verdict == SqliteFile::Verdict::Bad;
            if (conn) sqlite3_close_v2(conn);
            return false;
        }
        SqliteFile::Trust(conn);
        db = conn;
        path = file;
        return true;
    }

    // A file without tables is set up as new, one of ours yields its player id, and one with a
    // foreign id or other columns is refused with `damaged` set. Returns an SQLite result code.
    int Prepare(sqlite3* conn, std::string& why, bool& damaged) {
        int rc = SQLITE_OK;
        int appId = 0, tables = 0;
        {
            // The block finalizes this statement, and the next block its own, so neither read is
            // still open when the journal mode changes and the transaction starts.
            Stmt st;
            if ((rc = st.Prepare(conn, "PRAGMA application_id")) != SQLITE_OK) return rc;
            if (sqlite3_step(st.s) == SQLITE_ROW) appId = sqlite3_column_int(st.s, 0);
        }
        {
            Stmt st;
            if ((rc = st.Prepare(conn, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'")) != SQLITE_OK) return rc;
            if (sqlite3_step(st.s) == SQLITE_ROW) tables = sqlite3_column_int(st.s, 0);
        }
        if (tables == 0) {
            // The journal mode can't switch to WAL inside a transaction, so this precedes BEGIN.
            // IMMEDIATE takes the write lock up front. Tables, application id and player are then
            // committed together, so a failure partway leaves no half-made schema behind.
            rc = sqlite3_exec(conn, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_exec(conn, kSchema, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(conn, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(), nullptr,
                                  nullptr, nullptr);
            if (rc == SQLITE_OK) rc = InsertPlayer(conn);
            if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
            // If BEGIN itself failed there is nothing to roll back; that error is ignored and `rc`
            // keeps the first failure.
            if (rc != SQLITE_OK) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
            return rc;
        }
        // A database that has tables but an application_id of 0, for example, ends here. With
        // `damaged` set, Open moves it aside rather than adding scores to it.
        if (appId != kApplicationId) {
            why = "it is another program's database";
            damaged = true;
            return SQLITE_NOTADB;
        }
        if (Columns(conn, "player") != std::vector<std::string>{"id"} ||
            Columns(conn, "scores") != std::vector<std::string>{"leaderboard", "score", "reported_at"}) {
            why = "its tables have the wrong shape";
            damaged = true;
            return SQLITE_CORRUPT;
        }
        Stmt st;
        if ((rc = st.Prepare(conn, "SELECT id FROM player LIMIT 1")) != SQLITE_OK) return rc;
        rc = sqlite3_step(st.s);
        if (rc == SQLITE_ROW && sqlite3_column_type(st.s, 0) == SQLITE_TEXT) {
            playerId = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
            return SQLITE_OK;
        }
        // SQLITE_DONE means the player table is empty, which is no error; other codes besides a
        // row go back to the caller.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
        return InsertPlayer(conn);  // a file that lost its player gets a new one
    }

    // Stores the current playerId, so a player who signed in before a new file was made keeps the
    // same id. A finished step is turned into SQLITE_OK to fit the chain of checks in Prepare.
    int InsertPlayer(sqlite3* conn) {
        Stmt st;
        int rc = st.Prepare(conn, "INSERT INTO player(id) VALUES (?1)");
        if (rc != SQLITE_OK) return rc;
        sqlite3_bind_text(st.s, 1, playerId.c_str(), static_cast<int>(playerId.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st.s);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // False means scores go to memory, not that the object is unusable: the old connection is
    // closed first, so every failure leaves `db` null. A damaged file is moved aside and a new one
    // tried once, with no further retry.
    bool Open(const std::string& dir) {
        CloseDb();
        if (dir.empty()) {
            Log::Warning("game services: no data directory; scores are kept in memory for this run");
            return false;
        }
        std::error_code ec;
        fs::create_directories(dir, ec);
        std::string why;
        // The first failing test gives the reason. Making files in a directory takes both write
        // and search rights, and SQLite puts its WAL files beside the database.
        if (ec) why = ec.message();
        else if (!fs::is_directory(dir, ec)) why = "not a directory";
        else if (::access(dir.c_str(), W_OK | X_OK) != 0) why = std::strerror(errno);
        if (!why.empty()) {
            Log::Warning("game services: data directory " + dir + " can't be written (" + why +
                         "); scores are kept in memory for this run");
            return false;
        }
        const std::string file = (fs::path(dir) / kFileName).string();
        bool damaged = false;
        if (TryOpen(file, why, damaged)) return true;
        // Trouble that isn't damage, such as a read-only file, leaves the file in place so that
        // its scores can be used on a later run.
        if (!damaged) {
            Log::Error("game services: can't open " + file + " (" + why + "); scores are kept in memory for this run");
            return false;
        }
        std::string movedTo, error;
        if (!SqliteFile::MoveAside(file, movedTo, error)) {
            Log::Error("game services: " + file + " is unusable (" + why + ") and " + error +
                       "; scores are kept in memory for this run");
            return false;
        }
        // A separate string starts empty, as TryOpen needs, and keeps the first reason in `why`
        // for the messages below.
        std::string again;
        if (!TryOpen(file, again, damaged)) {
            Log::Error("game services: " + file + " was unusable (" + why + ") and moved aside to " + movedTo +
                       ", but a new file can't be made (" + again + "); scores are kept in memory for this run");
            return false;
        }
        Log::Error("game services: " + file + " is unusable (" + why + "); moved aside to " + movedTo +
                   " and starting with no scores");
        return true;
    }

    bool Insert(std::string_view board, std::int64_t score, std::int64_t at) {
        if (!db) {
            memory.push_back({std::string(board), score, at});
            return true;
        }
        Stmt st;
        int rc = st.Prepare(db, "INSERT INTO scores(leaderboard, score, reported_at) VALUES (?1, ?2, ?3)");
        if (rc == SQLITE_OK) {
            // A string_view need not end in a zero byte, so its length is passed. SQLITE_TRANSIENT
            // makes SQLite take its own copy.
            sqlite3_bind_text(st.s, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st.s, 2, score);
            sqlite3_bind_int64(st.s, 3, at);
            rc = sqlite3_step(st.s);
        }
        if (rc == SQLITE_DONE) {
            reportedWriteFailure = false;
            return true;
        }
        if (!reportedWriteFailure)
            Log::Error("game services: can't save a score to " + path + " (" + Reason(db, rc) + ")");
        reportedWriteFailure = true;
        return false;
    }

    // Ranks are positions, so equal scores get different ones, the earlier report first: reports
    // of 50, 70 and 70 come back as 70, 70, 50 with ranks 1, 2, 3. A count of zero or less
    // succeeds with an empty list. Each entry carries the current userName, since names aren't
    // stored with scores.
    bool Top(std::string_view board, int count, std::vector<LeaderboardScore>& out) {
        out.clear();
        if (count <= 0) return true;
        if (!db) {
            std::vector<Score> mine;
            for (const Score& s : memory)
                if (s.leaderboard == board) mine.push_back(s);
            // `memory` is in report order, and a stable sort keeps that order among equal values,
            // matching the query's rowid ASC.
            std::stable_sort(mine.begin(), mine.end(), [](const Score& a, const Score& b) { return a.value > b.value; });
            for (const Score& s : mine) {
                if (static_cast<int>(out.size()) == count) break;
                out.push_back({static_cast<int>(out.size()) + 1, userName, s.value, s.reportedAt});
            }
            return true;
        }
        Stmt st;
        int rc = st.Prepare(db, "SELECT score, reported_at FROM scores WHERE leaderboard = ?1 "
                                "ORDER BY score DESC, rowid ASC LIMIT ?2");
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st.s, 1, board.data(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st.s, 2, count);
            while ((rc = sqlite3_step(st.s)) == SQLITE_ROW)
                out.push_back({static_cast<int>(out.size()) + 1, userName, sqlite3_column_int64(st.s, 0),
                               sqlite3_column_int64(st.s, 1)});
        }
        // The loop ends on SQLITE_DONE or on an error. After an error the rows already read are
        // dropped, so a partial list is never returned.
        if (rc == SQLITE_DONE) return true;
        Log::Error("game services: can't read the scores of " + path + " (" + Reason(db, rc) + ")");
        out.clear();
        return false;
    }
};

LocalGameServices::LocalGameServices() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because destroying impl_ needs its full type.
LocalGameServices::~LocalGameServices() = default;

bool LocalGameServices::Open(const std::string& dir) { return impl_->Open(dir); }
bool LocalGameServices::isPersistent() const { return impl_->db != nullptr; }
// Empty while scores are kept in memory.
const std::string& LocalGameServices::path() const { return impl_->path; }

// Succeeds without asking anyone. The player is copied now, so an Open before the answer arrives
// doesn't change what it carries.
void LocalGameServices::Authenticate(SignInDone done) {
    LocalPlayer player{impl_->userName, impl_->playerId, false};
    Answer([done = std::move(done), player] {
        if (done) done(true, player);
    });
}

// The score is stored during the call and only the answer waits for a later frame, so dropping the
// answer doesn't undo the score. An empty id stores nothing but is still answered, with false.
void LocalGameServices::ReportScore(std::int64_t score, std::string_view leaderboardId, ReportDone done) {
    bool ok = false;
    if (leaderboardId.empty())
        Log::Error("game services: a score was reported to a leaderboard with no id");
    else
        ok = impl_->Insert(leaderboardId, score, static_cast<std::int64_t>(std::time(nullptr)));
    Answer([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

// The list is read now: a score reported after this call but before its answer is not in it.
void LocalGameServices::LoadTopScores(std::string_view leaderboardId, int count, ScoresDone done) {
    std::vector<LeaderboardScore> best;
    const bool ok = impl_->Top(leaderboardId, count, best);
    Answer([done = std::move(done), ok, best = std::move(best)] {
        if (done) done(ok, best);
    });
}

// Runs leaderboardScreen within the call itself; unlike the other requests, nothing is queued
// through Answer.
void LocalGameServices::ShowLeaderboardUI() {
    if (leaderboardScreen)
        leaderboardScreen();
    else
        Log::Warning("game services: this build has no leaderboard screen to show");
}

}  // namespace engine
