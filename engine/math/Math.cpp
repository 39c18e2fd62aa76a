// Scalar helpers and rotation conversions.
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::Math {

// Interpolates, wraps and compares floats, and converts between degrees, directions and
// quaternions, holding no state. Angle interpolation goes through DeltaAngle and Repeat to cross
// 360 the short way, while angles read from a quaternion end in Wrap360. QuaternionToEuler undoes
// EulerToQuaternion's axis order, so the two must change together.
Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }

float Repeat(float t, float length) {
    // floor, unlike fmod, also lifts negative t: -90 with length 360 gives -90 + 360 = 270.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 350 to 10, Repeat(-340) gives 20; from 10 to 350 it gives 340, which becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MixAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Approximately(float a, float b) {
    // The Epsilon term keeps the bound above zero, so that 0 equals 0 under the strict comparison.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion EulerToQuaternion(const Vector3& d) {
    return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
float Wrap360(float deg) {
    // Within one turn either way fmod returns its argument unchanged.
    float r = deg > -360.0f && deg < 360.0f ? deg : std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above; this brings it to
    // 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Vector3 QuaternionToEuler(const Quaternion& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
    // For R = Ry Rx Rz: R(1,2) = -sin x.
    const float sx = Clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        z = 0.0f;
        // With z = 0 the first column is (cos y, 0, -sin y). At x = 90, y = 30 and z = 10 read
        // back as y = 20.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

float QuaternionYaw(const Quaternion& q) {
    // QuaternionToEuler's y, without the other two angles.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = Clamp(-m[2][1], -1.0f, 1.0f);
    // The threshold and both branches must match QuaternionToEuler's, or the two yaws diverge near
    // the poles.
    const float y = std::fabs(sx) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    return Wrap360(y * Rad2Deg);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {  // up parallel to forward: pick any perpendicular
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    // Already unit length, since f and r are perpendicular unit vectors.
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence fabs; min keeps rounding from taking acos out of its
    // domain.
    const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    // Angle returns 0 below roughly 0.16 degrees, so this snaps to the target and avoids dividing
    // by zero.
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine::Math
