// One drawable frame of a sprite animation, built from the authoring tool's values.
#pragma once

#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "sprite/FrameFlags.h"

#include <cstdint>
#include <string>

namespace courier {

class Animation2DFrame {
public:
    // An empty slot: every field zero.
    Animation2DFrame() = default;

    // Builds a frame from authoring pixels: the sprite's size (oryginalWidth x oryginalHeight) at
    // (left, top) of a frameWidth x frameHeight sheet, its anchor inside the sprite, its position on
    // the 480 x 320 authoring screen, its scale (negative scaleX mirrors it) and its angle in degrees.
    // name, opacity and wavName are accepted and not kept. A sheet size of 0 gives non-finite
    // texture coordinates: loaders check the values before they get here.
    Animation2DFrame(std::int32_t materialIdx, const std::string& name, std::int32_t opacity, float scaleX,
                     float scaleY, float angle, std::int32_t anchorX, std::int32_t anchorY,
                     const std::string& wavName, std::int32_t positionX, std::int32_t positionY,
                     std::int32_t frameWidth, std::int32_t frameHeight, float oryginalWidth, float oryginalHeight,
                     float left, float top);

    FrameFlags Flags = FrameFlags::None;
    engine::Vector2 FramePos{0};  // world units: where the quad's centre goes when placed by its own position
    engine::Vector2 Correct{0};   // the quad centre's offset from the sprite's anchor, rotated and scaled
    engine::Rect uvRect;          // normalised, v up; x and xMax exchanged for a mirrored frame
    // Not a plain rectangle: (x, y) is the offset P of the quad's lower-left corner from its centre,
    // (xMax, yMax) the offset Q of its lower-right corner, both rotated.
    engine::Rect ptRect;
    std::int32_t MaterialIndex = 0;

    bool WindingCCW() const { return (Flags & FrameFlags::WindingCCW) == FrameFlags::WindingCCW; }

    bool operator==(const Animation2DFrame&) const = default;
};

}  // namespace courier
