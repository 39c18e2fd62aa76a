// A course's centreline sampled along its length, and the road, marking and ground meshes built from it.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"
#include "content/CourseData.h"
#include "content/MeshBuilder.h"

#include <vector>

namespace courier {

struct CourseSample {
    float distance = 0.0f;   // from the course's start, world units
    engine::Vector3 center{0};  // the road's centre, at road height (rise and bumps included)
    float heading = 0.0f;    // degrees about y; 0 = +z
    float bank = 0.0f;       // degrees; positive lowers the right-hand side
    float curvature = 0.0f;  // 1 / radius, positive turning right; 0 on straights
    float halfWidth = 5.0f;  // the road's half-width here
    float verge = 6.0f;      // the embankment's width beyond the road's edge (wider where the road is high)
    bool bridge = false;     // on a bridge deck: railings, no embankment
};

// One box of the exit volume: centred on a stretch of road, turned to its heading.
struct ExitBox {
    engine::Vector3 center{0};
    engine::Vector3 size{1};  // across, up, along
    float heading = 0.0f;     // degrees about y
};

class CourseGeometry {
public:
    // The road surface sits this far above the grass, so the two never fight on screen.
    static constexpr float kRoadLift = 0.03f;

    // Samples every `step` units; with a `coarseStep` above it, flat straights are sampled that
    // sparsely and gentle curves in between (their chords stay within a hair of the arc), which
    // keeps the road's meshes and collider small. Bump fields keep `step`.
    explicit CourseGeometry(const CourseLayout& layout, float step = 0.5f, float coarseStep = 0.0f);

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
    // The road's half-width at a distance; road, embankment and bridge deck together.
    float HalfWidthAt(float distance) const { return At(distance).halfWidth; }
    float OuterHalfWidthAt(float distance) const;

    // The course's box: road and embankments.
    const engine::Bounds& bounds() const { return bounds_; }

    // Road and embankments: the driving surface (collider and render mesh alike).
    void BuildRoad(MeshBuilder& out) const;
    // Edge lines and the dashed centre line, a hair above the road (render only).
    void BuildMarkings(MeshBuilder& out) const;
    // A chequered band across the road at a distance, `depth` long.
    void BuildFinishStripes(MeshBuilder& out, float distance, float depth) const;
    // Flat grass over the course's box widened by its ground margin, in the theme's colours.
    void BuildGround(MeshBuilder& out) const;
    // Railings, fascia and piers of the bridge decks (render only; see RailingBoxes).
    void BuildBridges(MeshBuilder& out) const;
    // The railings' solid boxes, in world space, for their colliders.
    std::vector<ExitBox> RailingBoxes() const;

    // The exit volume: boxes along the whole road that reach `exitMargin` beyond the embankments
    // on either side, from below the road to well above it. Neighbouring boxes overlap, so the
    // volume has no gap on the outside of a curve.
    std::vector<ExitBox> ExitBoxes() const;
    static bool Inside(const ExitBox& box, const engine::Vector3& point, float margin = 0.0f);

private:
    float SurfaceHeight(const CourseSample& s, float offset) const;
    // The same, with the sample's outer columns: road edge, embankment foot or the deck's fascia.
    float OuterOffset(const CourseSample& s) const;
    engine::Vector3 PointOn(const CourseSample& s, float offset, float lift) const;

    CourseLayout layout_;
    std::vector<CourseSample> samples_;
    engine::Bounds bounds_;
    bool closed_ = false;
};

}  // namespace courier
