// The drivability checks: self-crossing on a grid of road samples, the finish's place and the
// obstacles' gaps, the exit volume round the start.
#include "content/CourseCheck.h"

#include "engine/core/DataReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace courier {

using engine::Vector3;

namespace {

// Rounds to one decimal so fault messages stay readable: 3.14159 is shown as 3.1. The checks
// themselves compare the unrounded values.
std::string N(double v) { return engine::DataReader::NumberText(std::round(v * 10.0) / 10.0); }

// Distance between two places along the road (round a circuit, the shorter way).
float Along(const CourseGeometry& c, float a, float b) {
    const float d = std::fabs(a - b);
    // On a circuit 1000 long, places at 20 and 980 are 960 apart one way but 40 across the joint,
    // and 40 is returned.
    return c.closed() ? std::min(d, c.length() - d) : d;
}

// Walks the segments in order, keeping in `start` where each one begins, because the road's width
// is asked for by distance along the whole centreline.
std::string FoldedCurve(const CourseGeometry& c) {
    float start = 0.0f;
    const auto& segs = c.layout().segments;
    for (std::size_t i = 0; i < segs.size(); ++i) {
        const CourseSegment& s = segs[i];
        const bool curve = s.kind == CourseSegment::Kind::Curve;
        const float len = curve ? s.radius * std::fabs(s.angle) * engine::Math::Deg2Rad : s.length;
        // Written as a negated test so that NaN fails it too. A skipped segment, such as a curve
        // of angle 0, adds nothing to `start`.
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        if (curve) {
            float reach = 0.0f;
            // The width can change along the curve, so it is sampled every unit and the widest
            // value counts.
            for (float d = start; d <= start + len; d += 1.0f) reach = std::max(reach, c.OuterHalfWidthAt(d));
            // The inner edge lies radius minus reach from the curve's centre. Below zero it would
            // pass the centre and run backwards: radius 8 with a reach of 10 is a fault, while
            // radius 10 just passes.
            if (s.radius < reach)
                return "the road folds over itself in segments[" + std::to_string(i) + "]: its curve's radius " + N(s.radius) +
                       " is tighter than the road and its verge reach, " + N(reach);
        }
        start += len;
    }
    return {};
}

// Compares positions on the ground plane only. Height plays no part, so a road passing over itself
// counts as crossing.
std::string Crossing(const CourseGeometry& c) {
    // Samples about two units apart, hashed into cells as wide as the widest road band.
    struct P {
        float d, x, z, w;
    };
    std::vector<P> pts;
    float cell = 1.0f;
    // Far below any real distance, so the first sample is kept.
    float last = -1e9f;
    for (const CourseSample& s : c.samples()) {
        // Thins out the finely sampled stretches, but keeps the last sample however close it is,
        // so the road's end is tested too.
        if (s.distance - last < 2.0f && &s != &c.samples().back()) continue;
        last = s.distance;
        const float w = c.OuterHalfWidthAt(s.distance);
        pts.push_back({s.distance, s.center.x, s.center.z, w});
        // A cell is at least as wide as the sum of any two half-widths. Two samples near enough to
        // overlap are then in the same cell or in neighbouring ones, which is what makes the 3 by
        // 3 search below sufficient.
        cell = std::max(cell, 2.0f * w);
    }
    const auto key = [cell](float x, float z) {
        const auto ix = static_cast<std::int64_t>(std::floor(x / cell)), iz = static_cast<std::int64_t>(std::floor(z / cell));
        // Packs both cell indices into one key. The mask keeps a negative `iz` from spreading its
        // sign bits over `ix`: -1 becomes 0xffffffff in the low half.
        return (ix << 32) ^ (iz & 0xffffffff);
    };
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
    for (std::size_t i = 0; i < pts.size(); ++i) grid[key(pts[i].x, pts[i].z)].push_back(i);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const P& a = pts[i];
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = grid.find(key(a.x + static_cast<float>(dx) * cell, a.z + static_cast<float>(dz) * cell));
                if (it == grid.end()) continue;
                for (std::size_t j : it->second) {
                    // Takes each pair once and never a sample with itself.
                    if (j <= i) continue;
                    const P& b = pts[j];
                    const float reach = a.w + b.w;
                    // Along a curve no tighter than the road's reach, stretches this far apart
                    // never come this close: only a crossing or an overlap does.
                    if (Along(c, a.d, b.d) <= engine::Math::PI * std::max(a.w, b.w)) continue;
                    const float gx = a.x - b.x, gz = a.z - b.z;
                    // Compares squares, which saves a root. The 0.98 leaves about one percent of
                    // slack in distance: with a reach of 12, centres must be closer than about
                    // 11.88 to count.
                    if (gx * gx + gz * gz < reach * reach * 0.98f)
                        return "the road crosses itself: its stretches at " + N(a.d) + " and " + N(b.d) + " overlap";
                }
            }
    }
    return {};
}

// Being inside one box is enough; with no boxes the answer is false.
bool InExit(const std::vector<ExitBox>& boxes, const Vector3& p, float margin) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const ExitBox& b) { return CourseGeometry::Inside(b, p, margin); });
}

std::string Start(const CourseGeometry& c, const std::vector<ExitBox>& exit) {
    const CourseSpot& s = c.layout().vehicleStart;
    // Only an open road has ends to fall off, so a circuit skips this test.
    if (!c.closed() && (s.distance < 0.0f || s.distance > c.length()))
        return "the start at " + N(s.distance) + " lies off the road, which runs from 0 to " + N(c.length());
    const Vector3 at = c.SurfacePoint(s.distance, s.offset, s.height);
    if (!InExit(exit, at, 1.0f))
        return "the exit volume does not enclose the start (distance " + N(s.distance) + ", offset " + N(s.offset) +
               ", height " + N(s.height) + ")";
    if (std::fabs(s.offset) > c.HalfWidthAt(s.distance))
        return "the start lies off the road: offset " + N(s.offset) + ", the road's half-width " + N(c.HalfWidthAt(s.distance));
    return {};
}

// Half the diagonal of an obstacle's footprint: the most it reaches whichever way it turns.
float Reach(const CourseObstacle& o) {
    // A car, 1.9 by 4.2, reaches about 2.3; a cone, 0.6 by 0.6, about 0.42. The obstacle's yaw can
    // therefore be ignored.
    const Vector3 size = ObstacleSize(o.kind);
    return 0.5f * std::hypot(size.x, size.z);
}

// The widest free gap across the road beside an obstacle, counting every obstacle near enough
// along the road that a vehicle couldn't weave between them.
float WidestGap(const CourseGeometry& c, const CourseObstacle& at) {
    const float w = c.HalfWidthAt(at.at.distance);
    std::vector<std::pair<float, float>> taken;
    for (const CourseObstacle& o : c.layout().obstacles) {
        const float r = Reach(o);
        // The obstacle asked about is in the list too and passes this test at distance 0, so
        // `taken` is never empty. Two cones count together up to about 2.85 apart.
        if (Along(c, o.at.distance, at.at.distance) > r + Reach(at) + 2.0f) continue;
        taken.emplace_back(o.at.offset - r, o.at.offset + r);
    }
    // The sweep below relies on the stretches coming in order of their left ends.
    std::sort(taken.begin(), taken.end());
    float edge = -w, best = 0.0f;
    for (const auto& [lo, hi] : taken) {
        best = std::max(best, lo - edge);
        // The maximum matters when a narrow obstacle lies within a wider one's stretch: the edge
        // must not move back to the narrow one's end.
        edge = std::max(edge, hi);
    }
    best = std::max(best, w - edge);
    return best;
}

std::string Finish(const CourseGeometry& c, const std::vector<ExitBox>& exit) {
    const CourseLayout& l = c.layout();
    const CourseSpot& s = l.vehicleStart;
    const CourseSpot& f = l.finishLine;
    // Distances only grow along an open road, so a finish level with the start is refused as well.
    if (!c.closed() && f.distance <= s.distance)
        return "the finish line at " + N(f.distance) + " lies behind the start at " + N(s.distance) + ": it can't be reached";
    if (!c.closed() && f.distance > c.length())
        return "the finish line at " + N(f.distance) + " lies past the road's end at " + N(c.length()) + ": it can't be reached";
    if (c.closed() && Along(c, f.distance, s.distance) < 10.0f)
        return "the finish line at " + N(f.distance) + " stands on the start at " + N(s.distance) + ": it can't be reached";
    if (std::fabs(f.offset) > c.HalfWidthAt(f.distance))
        return "the finish line lies off the road (offset " + N(f.offset) + "): it can't be reached";
    if (!InExit(exit, c.SurfacePoint(f.distance, f.offset, 1.0f), 0.0f))
        return "the finish line lies outside the exit volume: it can't be reached";
    // Every obstacle between start and finish must leave a way past.
    const float from = s.distance, to = c.closed() && f.distance < s.distance ? f.distance + c.length() : f.distance;
    for (const CourseObstacle& o : l.obstacles) {
        float d = o.at.distance;
        if (c.closed() && d < from) d += c.length();
        if (d < from || d > to) continue;
        const float gap = WidestGap(c, o);
        // A gap of exactly kCoursePassage still lets a vehicle through.
        if (gap < kCoursePassage)
            return "obstacles close the road at " + N(o.at.distance) + " (the widest gap is " + N(gap) + ", a vehicle needs " +
                   N(kCoursePassage) + "): the finish line can't be reached";
    }
    return {};
}

}  // namespace

// Runs the road's shape checks first, then the places on it. The exit boxes are built once, after
// the shape has passed, and serve both remaining checks.
std::string FindCourseFault(const CourseGeometry& course) {
    if (std::string f = FoldedCurve(course); !f.empty()) return f;
    if (std::string f = Crossing(course); !f.empty()) return f;
    const std::vector<ExitBox> exit = course.ExitBoxes();
    if (std::string f = Start(course, exit); !f.empty()) return f;
    return Finish(course, exit);
}

}  // namespace courier
