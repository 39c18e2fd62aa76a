// SIGINT and SIGTERM during a run: acted on within a second whatever the game is doing.
#pragma once

#include <chrono>
#include <memory>

namespace courier {

// While one exists, SIGINT and SIGTERM are caught. The main loop sees received() at the end of
// its frame and quits as usual (its exit path commits the save). Should the main thread be busy
// (a long load, a stuck call) and not have got through its exit path within kGrace, a watcher
// thread commits the store itself and ends the process with 128+N: a signal is never ignored.
class StopSignals {
public:
    static constexpr std::chrono::milliseconds kGrace{500};

    StopSignals();
    ~StopSignals();  // the run is over: the watcher stands down and the old handlers come back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received (0 while none).
    static int received();

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

}  // namespace courier
