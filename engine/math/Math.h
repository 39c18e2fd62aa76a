// Vector types and the scalar helpers the game uses (clamped interpolation, angles, comparisons).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

namespace Math {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a + (b - a) * t with t clamped to [0, 1].
inline float Mix(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Mix(const Vector3& a, const Vector3& b, float t);
// Like Mix, for degrees, along the shorter arc.
float MixAngle(float a, float b, float t);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// t wrapped into [0, length).
float Repeat(float t, float length);
// Equal within a relative tolerance, as float noise allows.
bool Approximately(float a, float b);
float Sign(float v);  // 1 for v >= 0, else -1
float MoveTowards(float current, float target, float maxDelta);

// Euler angles in degrees, applied z, then x, then y (R = Ry * Rx * Rz).
Quaternion EulerToQuaternion(const Vector3& degrees);
// Read back in [0, 360) on every axis.
Vector3 QuaternionToEuler(const Quaternion& q);
// QuaternionToEuler(q).y, for less.
float QuaternionYaw(const Quaternion& q);
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose +z points along `forward` and whose +y is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped

}  // namespace Math
}  // namespace engine
