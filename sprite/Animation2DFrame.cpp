// The frame-building rule, in single precision with the rotation done as a 4 x 4 transform.
#include "sprite/Animation2DFrame.h"

#include <cmath>

namespace courier {

namespace {

constexpr float kScale = 0.1f;       // world units per authoring pixel (ScreenScaleX = ScreenScaleY)
constexpr float kScreenHeight = 32;  // authoring screen height in world units
constexpr float kPi = 3.1415927f;

// The point (x, y, 0) through the identity with its upper-left 2 x 2 block the rotation by `a`.
engine::Vector2 Rotate(const engine::Matrix4x4& m, float x, float y) {
    const engine::Vector4 p = m * engine::Vector4(x, y, 0.0f, 1.0f);
    return {p.x, p.y};
}

}  // namespace

Animation2DFrame::Animation2DFrame(std::int32_t materialIdx, const std::string& /*name*/, std::int32_t /*opacity*/,
                                   float scaleX, float scaleY, float angle, std::int32_t anchorX,
                                   std::int32_t anchorY, const std::string& /*wavName*/, std::int32_t positionX,
                                   std::int32_t positionY, std::int32_t frameWidth, std::int32_t frameHeight,
                                   float oryginalWidth, float oryginalHeight, float left, float top) {
    MaterialIndex = materialIdx;
    const float w = scaleX * oryginalWidth * kScale;
    const float h = scaleY * oryginalHeight * kScale;
    const float px = static_cast<float>(positionX) * kScale;
    const float py = static_cast<float>(positionY) * kScale;
    const float ax = static_cast<float>(anchorX) * kScale;
    const float ay = static_cast<float>(anchorY) * kScale;
    const float theta = angle * kPi / 180.0f;
    const float dx = (oryginalWidth * 0.5f - static_cast<float>(anchorX)) * scaleX * kScale;
    const float dy = (static_cast<float>(anchorY) - oryginalHeight * 0.5f) * scaleY * kScale;

    // R(-theta): cos, -sin / sin, cos of -theta in the upper-left block (glm is column-major).
    const float c = std::cos(-theta), s = std::sin(-theta);
    engine::Matrix4x4 rot(1.0f);
    rot[0][0] = c;
    rot[1][0] = -s;
    rot[0][1] = s;
    rot[1][1] = c;

    Correct = Rotate(rot, dx, dy);
    FramePos = {px + Correct.x - ax, py - Correct.y - ay};

    const engine::Vector2 size{oryginalWidth / static_cast<float>(frameWidth),
                               oryginalHeight / static_cast<float>(frameHeight)};
    const engine::Vector2 origin{left / static_cast<float>(frameWidth),
                                 1.0f - size.y - top / static_cast<float>(frameHeight)};
    uvRect.x = origin.x;
    uvRect.y = origin.y;
    uvRect.SetXMax(origin.x + size.x);
    uvRect.SetYMax(origin.y + size.y);

    FrameFlags winding = FrameFlags::WindingCW;
    if (w < 0) {
        uvRect.x = origin.x + size.x;
        uvRect.SetXMax(origin.x);
        winding = FrameFlags::WindingCCW;
    }
    FramePos.y = kScreenHeight - FramePos.y;
    Flags |= winding;

    const engine::Vector2 p = Rotate(rot, -w / 2, -h / 2);
    const engine::Vector2 q = Rotate(rot, w / 2, -h / 2);
    ptRect.x = p.x;
    ptRect.y = p.y;
    ptRect.SetXMax(q.x);
    ptRect.SetYMax(q.y);
}

}  // namespace courier
