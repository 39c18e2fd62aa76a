// Axis-aligned box by centre and extents (half the size).
#pragma once

#include "engine/math/Math.h"

#include <cmath>

namespace engine {

// Stores a box as centre and half size, and derives its corners on demand. Growing goes through
// the corners and back, while the tests compare corners axis by axis. A default box is a point at
// the origin, so encapsulating into it keeps the origin inside.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& mn, const Vector3& mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // Points on the faces count as inside.
    bool Contains(const Vector3& p) const {
        const Vector3 a = min(), b = max();
        return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
    }
    // Boxes that only touch also intersect.
    bool Intersects(const Bounds& o) const {
        const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
    }
    // The box that holds this one after `m` moves it.
    Bounds Transformed(const Matrix4x4& m) const;
};

inline Bounds Bounds::Transformed(const Matrix4x4& m) const {
    const Vector3 c = Vector3(m * Vector4(center, 1.0f));
    Vector3 e(0);
    // Absolute values make each old axis add its full reach, whatever its sign. Extents (1, 2, 3)
    // turned 90 degrees about z become (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
    Bounds b;
    b.center = c;
    b.extents = e;
    return b;
}

}  // namespace engine
