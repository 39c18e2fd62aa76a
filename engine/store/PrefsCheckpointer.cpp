// Background checkpoints of the store's write-ahead log, with a bound the committing thread enforces.
#include "engine/store/PrefsCheckpointer.h"

#include <sqlite3.h>
#include <unistd.h>

#include <utility>

namespace engine {

PrefsCheckpointer::PrefsCheckpointer(sqlite3* db, std::string file)
    : db_(db), file_(std::move(file)), ownerPid_(static_cast<int>(getpid())) {
    // Replaces SQLite's automatic checkpoint, which would run inside the frame's commit.
    sqlite3_wal_hook(db_, &PrefsCheckpointer::OnCommit, this);
    thread_ = std::thread([this] { Run(); });
}

void PrefsCheckpointer::Stop(std::unique_ptr<PrefsCheckpointer> checkpointer) {
    if (checkpointer && static_cast<int>(getpid()) != checkpointer->ownerPid_) (void)checkpointer.release();
}

PrefsCheckpointer::~PrefsCheckpointer() {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

std::string PrefsCheckpointer::TakeFailure() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failure_, std::string());
}

int PrefsCheckpointer::OnCommit(void* self, sqlite3* db, const char* schema, int walPages) {
    auto* me = static_cast<PrefsCheckpointer*>(self);
    if (walPages >= kForcePages) {
        // The thread can't catch up (commits come without a gap for its checkpoint to finish in):
        // wait for the one under way, then copy the rest back here, so the next commit starts the
        // log afresh.
        std::lock_guard<std::mutex> one(me->checkpointing_);
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        return SQLITE_OK;
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(me->mutex_);
        if (!me->pending_) me->due_ = std::chrono::steady_clock::now() + kSyncDelay;
        me->pending_ = true;
        if (walPages >= kCheckpointPages && !me->urgent_) me->urgent_ = wake = true;
    }
    if (wake) me->wake_.notify_one();
    return SQLITE_OK;
}

void PrefsCheckpointer::Run() {
    sqlite3* conn = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // Closing this connection must never checkpoint or remove the log: the owner's close does.
        sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(conn, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (rc != SQLITE_OK) {
        failure_ = std::string("can't open a second connection (") + sqlite3_errstr(rc) + ")";
        sqlite3_close_v2(conn);
        wake_.wait(lock, [this] { return stop_; });
        return;
    }
    while (true) {
        if (pending_ && !urgent_)
            wake_.wait_until(lock, due_, [this] { return stop_ || urgent_; });
        else
            wake_.wait(lock, [this] { return stop_ || urgent_ || pending_; });
        if (stop_) break;
        if (!urgent_ && std::chrono::steady_clock::now() < due_) continue;
        urgent_ = pending_ = false;
        lock.unlock();
        {
            std::lock_guard<std::mutex> one(checkpointing_);
            rc = sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        lock.lock();
        // Busy only means another connection checkpoints or holds the log: the next one catches up.
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) failure_ = sqlite3_errmsg(conn);
    }
    lock.unlock();
    sqlite3_close_v2(conn);
}

}  // namespace engine
