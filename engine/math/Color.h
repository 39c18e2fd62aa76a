// RGBA colour with float channels in [0, 1].
#pragma once

#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Holds a colour as four floats and combines colours channel by channel, alpha included. Nothing
// clamps the channels, so sums and scaled colours can leave [0, 1]. A default colour is opaque
// black, not transparent.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Channel-wise Mix with t clamped.
    static Color Lerp(const Color& a, const Color& b, float t);
    Vector4 ToVector() const { return {r, g, b, a}; }
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha too: white times 0.5 is half-transparent grey.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Exact float comparison, so colours that differ by rounding are unequal.
    bool operator==(const Color&) const = default;
};

// RGBA colour with byte channels (0..255): a vertex colour as an 8-bit picture shows it, in a
// quarter of Color's bytes.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1] and rounded to the nearest step.
    explicit Color32(const Color& c) : r(Byte(c.r)), g(Byte(c.g)), b(Byte(c.b)), a(Byte(c.a)) {}
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    bool operator==(const Color32&) const = default;

    static std::uint8_t Byte(float x) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
    }
};

// Alpha is blended separately, without premultiplying: white to clear at 0.25 gives 0.75 in all
// four channels.
inline Color Color::Lerp(const Color& x, const Color& y, float t) {
    return {Math::Mix(x.r, y.r, t), Math::Mix(x.g, y.g, t), Math::Mix(x.b, y.b, t), Math::Mix(x.a, y.a, t)};
}

}  // namespace engine
