// The simulated SDKs' background work: jobs due after a delay on the unscaled clock, run by the
// frame loop on a later frame, never inside the call that scheduled them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class AdScheduler {
public:
    // Runs `job` in the first tick at least `delay` seconds of unscaled time from now, and never
    // in the frame that scheduled it.
    static void Schedule(float delay, std::function<void()> job);
    // Runs the due jobs in the order they fell due (ties in scheduling order).
    static void Tick();
    static std::size_t pendingCount();
    // Drops every job without running it.
    static void Reset();

private:
    struct Job {
        double due;
        std::int64_t frame;
        std::uint64_t sequence;
        std::function<void()> run;
    };
    static inline std::vector<Job> jobs_;
    static inline std::uint64_t sequence_ = 0;
};

}  // namespace engine
