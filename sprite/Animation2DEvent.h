// One animation sequence: its rate, its play flags and its frames.
#pragma once

#include "sprite/Animation2DFrame.h"
#include "sprite/AnimationFlags.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace courier {

class Animation2DEvent {
public:
    Animation2DEvent() = default;
    Animation2DEvent(float fps, AnimationFlags flags, std::vector<Animation2DFrame> frames)
        : Fps(fps), Flags(flags), Frames(std::move(frames)) {}
    // framesNo empty slots, filled by SetFrame.
    Animation2DEvent(float fps, std::int32_t flags, std::int32_t framesNo)
        : Fps(fps), Flags(static_cast<AnimationFlags>(flags)),
          Frames(static_cast<std::size_t>(framesNo > 0 ? framesNo : 0)) {}

    // Callers pass an index within the slots.
    void SetFrame(std::int32_t idx, const Animation2DFrame& frame) { Frames.at(static_cast<std::size_t>(idx)) = frame; }

    bool Loop() const { return HasFlag(Flags, AnimationFlags::EVENT_LOOP); }
    bool HideAfterStop() const { return HasFlag(Flags, AnimationFlags::EVENT_HIDE_AFTER_STOPPED); }
    bool DontStopWav() const { return HasFlag(Flags, AnimationFlags::EVENT_DONT_STOP_WAV); }

    int frameCount() const { return static_cast<int>(Frames.size()); }

    float Fps = 0;  // frames per second; the frame period is 1 / Fps seconds
    AnimationFlags Flags = AnimationFlags::EVENT_ONCE;
    std::vector<Animation2DFrame> Frames;
};

}  // namespace courier
