// Axis-aligned rectangle: x, y, width, height; the maximum is minimum + size, and sizes may be negative.
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    // Moving a maximum changes the size, not the origin.
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }
    // Moving a minimum keeps the maximum where it is.
    void SetXMin(float v) { const float m = xMax(); x = v; width = m - x; }
    void SetYMin(float v) { const float m = yMax(); y = v; height = m - y; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 position() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    // Inside when between the two edges, whichever order a negative size puts them in.
    bool Contains(const Vector2& p) const;
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
