// Opening, checking and moving aside the save folder's SQLite files.
#include "engine/store/SqliteFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// UTC in a form with no colons or spaces, so it fits in a file name: 20240131T235959Z is 16
// characters, well inside the buffer.
std::string Timestamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Completes a sentence its callers begin, as in "it is a FIFO, not a regular file"; a type not
// listed gets only the last part.
std::string NotRegular(mode_t mode) {
    const char* kind = S_ISLNK(mode)                    ? "a symbolic link"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISFIFO(mode)                 ? "a FIFO"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : nullptr;
    return kind ? std::string(kind) + ", not a regular file" : "not a regular file";
}

}  // namespace

// lstat looks at the entry itself, so MoveAside won't choose a name that a dangling symlink
// already holds.
bool SqliteFile::Exists(const std::string& p) {
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0;
}

// The companions come first because a missing or empty main file returns Ok early, which would
// leave a bad -wal or -shm unnoticed.
SqliteFile::Check SqliteFile::CheckPlace(const std::string& file) {
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string companion = file + suffix;
        struct stat st{};
        if (::lstat(companion.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return {Verdict::Bad, "its " + std::string(suffix) + " " + companion + " is " + NotRegular(st.st_mode)};
    }
    struct stat st{};
    if (::lstat(file.c_str(), &st) != 0) return {};  // missing (or unreachable: SQLite says which)
    if (!S_ISREG(st.st_mode)) return {Verdict::Bad, "it is " + NotRegular(st.st_mode)};
    // O_NONBLOCK and O_NOFOLLOW: should it have been swapped for a FIFO or a link since, this
    // neither blocks nor follows; fstat then says what was opened.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return {};  // unreadable: SQLite says why
    // Zeroed so that a failed fstat leaves a mode that isn't regular, and the check after the
    // close refuses the file.
    struct stat opened{};
    char header[16] = {};
    // -1 stands for no successful read and must differ from 0, which means an empty file and
    // passes.
    ssize_t n = -1;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (!S_ISREG(opened.st_mode)) return {Verdict::Bad, "it is not a regular file"};
    if (n == 0) return {};  // empty: a new database
    // The 16 bytes compared are the 15 visible characters plus the terminating zero, which is part
    // of the header. A 10-byte file gives n = 10 and is refused without comparing.
    if (n != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return {Verdict::Bad, "it is not a SQLite database"};
    return {};
}

// On Ok the caller owns *out and must close it; on failure it is null. SQLite reads little or
// nothing of the file here, so a damaged one can still open and be found out only by
// CheckIntegrity or CheckSchema.
SqliteFile::Check SqliteFile::Open(const std::string& name, int flags, int busyTimeoutMs, sqlite3** out) {
    *out = nullptr;
    sqlite3* conn = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &conn, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close. A failed open
        // usually still hands back a connection that has to be closed.
        Check c = Fail(conn, rc);
        sqlite3_close_v2(conn);
        return c;
    }
    sqlite3_extended_result_codes(conn, 1);
    // Until the file is known to be good, closing must not checkpoint or delete its -wal.
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Nothing of the file's schema runs as code, and the schema itself can't be written.
    sqlite3_db_config(conn, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(conn, busyTimeoutMs);
    *out = conn;
    return {};
}

// Call it only once the checks have passed: from then on, closing the last connection may write
// the -wal into the file and delete it.
void SqliteFile::Trust(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr); }

SqliteFile::Check SqliteFile::CheckIntegrity(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    // The argument 1 stops the check at the first problem, so the single step below gets the whole
    // answer: "ok" or one description.
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    std::string result;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        result = t ? reinterpret_cast<const char*>(t) : "";
    }
    sqlite3_finalize(st);
    // ROW is a normal end here, as the statement is stepped only once. DONE without a row leaves
    // result empty, which counts as Bad below.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail(db, rc);
    if (result != "ok") {
        for (char& c : result)
            if (c == '\n' || c == '\r') c = ' ';  // one log line
        return {Verdict::Bad, "its integrity check failed: " + result};
    }
    return {};
}

SqliteFile::Check SqliteFile::CheckSchema(sqlite3* db, std::initializer_list<Object> allowed) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name FROM sqlite_schema", -1, &st, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    Check c;
    // Stops at the first object not allowed. rc is then still ROW, which is why the check after
    // the loop looks at the verdict before rc.
    while (c.verdict == Verdict::Ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto text = [st](int i) {
            const unsigned char* t = sqlite3_column_text(st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string type = text(0), name = text(1), table = text(2);
        bool ours = false;
        for (const Object& o : allowed) {
            // Type and name must both match exactly. With a table "t" allowed, the index
            // "sqlite_autoindex_t_1" on t passes through the second test, while an index "x" on t
            // needs its own entry.
            ours = ours || (type == o.type && name == o.name);
            // SQLite names the index of a table's primary key or unique column itself.
            ours = ours || (type == "index" && std::string_view(o.type) == "table" && table == o.name &&
                            name.rfind("sqlite_autoindex_" + table + "_", 0) == 0);
        }
        if (!ours) {
            std::string shown;
            // Control characters in the name become '?', so a line break in it can't split the log
            // line.
            for (const char ch : name) shown += static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
            c = {Verdict::Bad, "its schema holds a " + type + " \"" + shown + "\" the game never makes"};
        }
    }
    sqlite3_finalize(st);
    if (c.verdict == Verdict::Ok && rc != SQLITE_DONE) return Fail(db, rc);
    return c;
}

bool SqliteFile::MoveAside(const std::string& file, std::string& movedTo, std::string& error) {
    const std::string base = file + ".corrupt-" + Timestamp();
    movedTo = base;
    // One free stem is chosen for the whole set, since SQLite finds a -wal by its database's name.
    // If the base is taken, "-1" is tried, then "-2", and so on.
    for (int n = 1; Exists(movedTo) || Exists(movedTo + "-wal") || Exists(movedTo + "-shm"); ++n)
        movedTo = base + "-" + std::to_string(n);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string from = file + suffix;
        // Companions are often absent, so a missing one is no error.
        if (!Exists(from)) continue;
        std::error_code ec;
        fs::rename(from, movedTo + suffix, ec);
        if (ec) {
            // A -wal left behind would be replayed into the fresh file: stop here.
            error = "can't rename " + from + ": " + ec.message();
            return false;
        }
    }
    return true;
}

SqliteFile::Verdict SqliteFile::Classify(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_ROW:
        case SQLITE_DONE: return Verdict::Ok;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Verdict::Bad;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return Verdict::ReadOnly;
        // Busy, full disk or I/O errors don't prove the content is damaged, so they must not yield
        // Bad, which gets a file moved aside.
        default: return Verdict::Error;
    }
}

std::string SqliteFile::Reason(sqlite3* db, int rc) {
    std::string reason = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        // Joins the two only when they differ, as in "no such table: t (SQL logic error)". With no
        // connection, the code's text stands alone.
        if (msg && reason != msg) reason = std::string(msg) + " (" + reason + ")";
    }
    return reason;
}

SqliteFile::Check SqliteFile::Fail(sqlite3* db, int rc) {
    const Verdict v = Classify(rc);
    // A caller reporting a failure never gets Ok back, even if rc is a success code such as DONE.
    return {v == Verdict::Ok ? Verdict::Error : v, Reason(db, rc)};
}

std::string SqliteFile::RunUnchecked(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc == SQLITE_OK) {
        char* msg = nullptr;
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
        // sqlite3_exec may leave msg null, in which case the code's text is used; freeing null
        // does nothing.
        if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
    } else {
        error = Reason(db, rc);
    }
    // Reached after a failed open too, and only once the error text has been copied out.
    sqlite3_close_v2(db);
    return error;
}

}  // namespace engine
