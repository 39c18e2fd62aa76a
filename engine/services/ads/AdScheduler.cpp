// Delayed jobs of the simulated SDKs.
#include "engine/services/ads/AdScheduler.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void AdScheduler::Schedule(float delay, std::function<void()> job) {
    if (!(delay >= 0.0f)) delay = 0.0f;
    jobs_.push_back(Job{Time::unscaledTime() + delay, Time::frameCount(), sequence_++, std::move(job)});
}

void AdScheduler::Tick() {
    // The same hair of slack as the script's waits, so 60 frames of 1/60 s make a delay of 1 s.
    const double now = Time::unscaledTime() + 1e-6;
    std::vector<Job> due;
    for (std::size_t i = 0; i < jobs_.size();) {
        if (jobs_[i].due <= now && jobs_[i].frame < Time::frameCount()) {
            due.push_back(std::move(jobs_[i]));
            jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    // A job may schedule more; those wait for a later frame.
    for (Job& j : due) j.run();
}

std::size_t AdScheduler::pendingCount() { return jobs_.size(); }

void AdScheduler::Reset() {
    jobs_.clear();
    sequence_ = 0;
}

}  // namespace engine
