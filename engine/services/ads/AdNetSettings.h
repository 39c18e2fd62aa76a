// How one simulated ad network behaves: on or off, whether its loads fill, and how long they take.
#pragma once

namespace engine {

struct AdNetSettings {
    bool enabled = true;  // off: every load fails and nothing is ever ready
    bool fill = true;     // loads end ready (true) or failed (false)
    float delay = 1.0f;   // seconds of unscaled time from a load to its outcome

    // The longest delay a setting may ask for, seconds.
    static constexpr float kMaxDelay = 3600.0f;
};

}  // namespace engine
