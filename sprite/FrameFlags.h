// The winding flag set of a frame: exactly one of the two is set by the frame-building rule.
#pragma once

#include <cstdint>

namespace courier {

enum class FrameFlags : std::int32_t {
    None = 0,
    WindingCCW = 1,  // mirrored horizontally, drawn with the counter-clockwise order
    WindingCW = 2,
};

constexpr FrameFlags operator|(FrameFlags a, FrameFlags b) {
    return static_cast<FrameFlags>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr FrameFlags operator&(FrameFlags a, FrameFlags b) {
    return static_cast<FrameFlags>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
constexpr FrameFlags& operator|=(FrameFlags& a, FrameFlags b) { return a = a | b; }

}  // namespace courier
