// The play flags of an animation event and of a play call.
#pragma once

#include <cstdint>

namespace courier {

enum class AnimationFlags : std::int32_t {
    EVENT_ONCE = 0,
    EVENT_LOOP = 1,
    EVENT_HIDE_AFTER_STOPPED = 2,
    EVENT_DONT_STOP_WAV = 4,  // exposed as DontStopWav; the player does not act on it
    EVENT_PING_PONG = 8,      // stored only
    EVENT_REWIND = 16,        // stored only
    EVENT_REVERSE = 4096,     // play backwards (read from the play call's flags)
};

constexpr AnimationFlags operator|(AnimationFlags a, AnimationFlags b) {
    return static_cast<AnimationFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr AnimationFlags operator&(AnimationFlags a, AnimationFlags b) {
    return static_cast<AnimationFlags>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr AnimationFlags& operator|=(AnimationFlags& a, AnimationFlags b) { return a = a | b; }
constexpr bool HasFlag(AnimationFlags set, AnimationFlags bit) { return (set & bit) != AnimationFlags::EVENT_ONCE; }

}  // namespace courier
