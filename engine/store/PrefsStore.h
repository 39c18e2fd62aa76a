// One key–value store backed by <dir>/prefs.sqlite3; PlayerPrefs is the engine-wide instance.
#pragma once

#include "engine/store/PrefTypes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads come from memory. Writes change memory at once and are committed by Save(); a key
// whose commit fails stays pending and is retried by the next Save(). Used from the main thread
// only, apart from SaveFromAnotherThread.
class PrefsStore {
public:
    // Name of the file inside the data directory.
    static constexpr const char* kFileName = "prefs.sqlite3";

    PrefsStore();
    ~PrefsStore();  // commits what is pending, then closes
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Closes any open file, then opens <dir>/prefs.sqlite3 (creating dir and file as needed)
    // and loads it. Values held in memory before are replaced by the file's.
    PrefsOpenResult Open(const std::string& dir);
    // Commits what is pending, closes the file and empties the store (an in-memory store
    // again). Returns false when pending writes could not be committed and are lost.
    bool Close();

    // True while a file takes the commits (Opened or MovedAsideCorrupt).
    bool isPersistent() const;
    // The file's path, or "" when none is open.
    const std::string& path() const;

    bool HasKey(std::string_view key) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    // The kind a key holds; false when the key is missing.
    bool GetKind(std::string_view key, PrefKind& kind) const;

    void SetInt(std::string_view key, int value);
    // NaN can't be stored (SQLite keeps it as NULL): it is refused with a log line, the
    // key keeps its value and the call returns false.
    bool SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Returns whether the key existed.
    bool DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every pending write now. True when nothing written is left uncommitted;
    // false on a failed commit (logged; the writes stay pending) or with no file open.
    bool Save();
    bool hasUnsavedChanges() const;
    // The one call safe from another thread: commits what is pending, waiting at most about
    // 2 x `wait` for the main thread to let go of the store (a statement of its own is
    // interrupted). Writes nothing to the log; returns "" or why the commit failed. For a signal's
    // last commit while the main thread is busy.
    std::string SaveFromAnotherThread(std::chrono::milliseconds wait);

    // Every key with its kind and value as text, sorted by key. Floats print in the
    // shortest form that reads back to the same float.
    std::vector<PrefEntry> Keys() const;

    // Moves on whenever a value may have changed (a write, a delete, an open or a close) in any
    // store of the process, so a reader may keep a value it read until this moves.
    static std::uint64_t revision();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
