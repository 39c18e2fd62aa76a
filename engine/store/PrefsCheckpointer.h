// Copies a store's write-ahead log back into its database file on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

// The store commits with synchronous=NORMAL: a commit is in the OS once it returns, which a killed
// process can't undo, and only a checkpoint waits for the disk (it syncs the log, then the
// database). This class runs those checkpoints off the main thread, on its own connection: one
// soon after the log passes kCheckpointPages, and one at most kSyncDelay after any commit, so a
// power cut loses at most about that much. Should the thread fall behind (or fail), the committing
// thread checkpoints itself once the log passes kForcePages, so the log stays bounded either way.
class PrefsCheckpointer {
public:
    static constexpr int kCheckpointPages = 1000;  // SQLite's own automatic checkpoint size
    static constexpr int kForcePages = 4 * kCheckpointPages;
    static constexpr std::chrono::milliseconds kSyncDelay{1000};

    // Takes over the checkpoints of `db` (the committing connection of `file`) and starts the thread.
    PrefsCheckpointer(sqlite3* db, std::string file);
    // Stops the thread; the owner closes `db` afterwards, whose close makes the last checkpoint.
    ~PrefsCheckpointer();
    // Stops and frees it. In a forked child its thread does not exist and its lock and wait state are
    // copies frozen at the fork, so there it is let go untouched instead.
    static void Stop(std::unique_ptr<PrefsCheckpointer> checkpointer);
    PrefsCheckpointer(const PrefsCheckpointer&) = delete;
    PrefsCheckpointer& operator=(const PrefsCheckpointer&) = delete;

    // The last failure of a background checkpoint ("" when none since the last call): the owner
    // logs it on its own thread.
    std::string TakeFailure();

private:
    static int OnCommit(void* self, sqlite3* db, const char* schema, int walPages);
    void Run();

    sqlite3* db_;
    std::string file_;
    int ownerPid_;

    std::mutex checkpointing_;  // one checkpoint at a time, the thread's or the forced one
    std::mutex mutex_;          // the fields below
    std::condition_variable wake_;
    bool stop_ = false;
    bool urgent_ = false;   // the log passed kCheckpointPages
    bool pending_ = false;  // commits since the last checkpoint
    std::chrono::steady_clock::time_point due_;
    std::string failure_;
    std::thread thread_;
};

}  // namespace engine
