// The checks and steps every SQLite file of the save folder goes through, for both stores.
#pragma once

#include <initializer_list>
#include <string>

struct sqlite3;

namespace engine {

// A save file is opened only when it and its -wal and -shm are regular files (or missing): no
// symlink is followed, and a FIFO, device or folder is never opened (it would block or misbehave).
// The schema is not trusted: no function runs from it, and a file whose schema holds anything the
// game never makes (a trigger, a view, another table) is foreign, refused before any write, so no
// trigger of a hostile save can run.
class SqliteFile {
public:
    // How an attempt to use a file went: Bad files are moved aside, ReadOnly ones read only.
    enum class Verdict { Ok, Bad, ReadOnly, Error };
    struct Check {
        Verdict verdict = Verdict::Ok;
        std::string reason;  // "it is not a SQLite database"; "" when Ok
    };
    // One object a store's schema may hold: its type ("table", "index") and name.
    struct Object {
        const char* type;
        const char* name;
    };

    // The file and its -wal and -shm, before SQLite sees them: each missing or a regular file,
    // and the file empty or starting with SQLite's header. Reads nothing that could block.
    static Check CheckPlace(const std::string& file);
    // Opens a connection with the settings both stores use: symlinks refused, extended result
    // codes, a busy timeout, trusted_schema off, defensive mode, and no checkpoint on close (a bad
    // file is moved aside with its -wal as it is; Trust() turns checkpoints back on).
    static Check Open(const std::string& name, int flags, int busyTimeoutMs, sqlite3** out);
    static void Trust(sqlite3* db);
    // PRAGMA quick_check.
    static Check CheckIntegrity(sqlite3* db);
    // Every object of the schema is one of `allowed` (SQLite's own automatic indexes count as
    // their table's); an empty schema passes.
    static Check CheckSchema(sqlite3* db, std::initializer_list<Object> allowed);
    // Renames the file and its -wal, -shm and -journal to <file>.corrupt-<UTC time>[-n]<suffix>.
    static bool MoveAside(const std::string& file, std::string& movedTo, std::string& error);

    static Verdict Classify(int rc);
    // SQLite's message and its code's text, for log lines.
    static std::string Reason(sqlite3* db, int rc);
    // For an rc that is not a success.
    static Check Fail(sqlite3* db, int rc);
    // Whether anything (a dangling symlink included) is at the path.
    static bool Exists(const std::string& path);

    // Runs SQL on a file as it stands, with none of the checks: tests build damaged saves with it.
    // Returns "" or SQLite's message.
    static std::string RunUnchecked(const std::string& file, const std::string& sql);
};

}  // namespace engine
