// A course's centreline sampled along its length, and the road, marking and ground meshes built from it.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "scenes/CourseData.h"
#include "scenes/MeshBuilder.h"

#include <vector>

namespace courier {

struct CourseSample {
    float distance = 0.0f;   // from the course's start, world units
    engine::Vector3 center{0};  // the road's centre, at road height (rise and bumps included)
    float heading = 0.0f;    // degrees about y; 0 = +z
    float bank = 0.0f;       // degrees; positive lowers the right-hand side
    float curvature = 0.0f;  // 1 / radius, positive turning right; 0 on straights
};

class CourseGeometry {
public:
    // The road surface sits this far above the grass, so the two never fight on screen.
    static constexpr float kRoadLift = 0.03f;

    explicit CourseGeometry(const CourseLayout& layout, float step = 0.5f);

    const CourseLayout& layout() const { return layout_; }
    const std::vector<CourseSample>& samples() const { return samples_; }
    float length() const { return samples_.back().distance; }
    // A circuit: the centreline ends where and as it began, and distances go round and round.
    bool closed() const { return closed_; }

    // The centreline at a distance (clamped to the course, or taken round a circuit), interpolated
    // between samples.
    CourseSample At(float distance) const;
    engine::Vector3 Forward(float distance) const;
    engine::Vector3 Right(float distance) const;
    // The road surface (or its embankment beyond the edge) at a distance and sideways offset,
    // plus `height` along world up.
    engine::Vector3 SurfacePoint(float distance, float offset, float height = 0.0f) const;

    // The course's box: road and embankments.
    const engine::Bounds& bounds() const { return bounds_; }

    // Road and embankments: the driving surface (collider and render mesh alike).
    void BuildRoad(MeshBuilder& out) const;
    // Edge lines and the dashed centre line, a hair above the road (render only).
    void BuildMarkings(MeshBuilder& out) const;
    // A chequered band across the road at a distance, `depth` long.
    void BuildFinishStripes(MeshBuilder& out, float distance, float depth) const;
    // Flat grass over the course's box widened by its ground margin.
    void BuildGround(MeshBuilder& out) const;

private:
    float SurfaceHeight(const CourseSample& s, float offset) const;
    engine::Vector3 PointOn(const CourseSample& s, float offset, float lift) const;

    CourseLayout layout_;
    std::vector<CourseSample> samples_;
    engine::Bounds bounds_;
    bool closed_ = false;
};

}  // namespace courier
