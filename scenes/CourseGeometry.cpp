// Samples a course's centreline and builds its road, markings, finish stripes and grass.
#include "scenes/CourseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace courier {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kDeg = engine::Math::Deg2Rad;

// Heading 0 looks along +z and 90 along +x. Both vectors are flat and of unit length, so a
// multiple of them is a horizontal distance in world units.
Vector3 HeadingForward(float headingDeg) { return Vector3(std::sin(headingDeg * kDeg), 0, std::cos(headingDeg * kDeg)); }
Vector3 HeadingRight(float headingDeg) { return Vector3(std::cos(headingDeg * kDeg), 0, -std::sin(headingDeg * kDeg)); }

// A small, fixed pseudo-random value in [0, 1) for colour variation.
float Hash(int a, int b) {
    // Unsigned arithmetic, because its overflow wraps by definition. The low 16 bits over 65536
    // give at most 65535/65536, which keeps the result below 1.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// Mesh sizes come from floats: clamped to [1, max] before the cast, which is undefined for a value an
// int can't hold (and for NaN). Course files are bounded when read; this bounds the code's own input.
int CountOf(float x, int max) {
    // Written as a negated test so that NaN, which fails each comparison, also ends up as 1.
    if (!(x >= 1.0f)) return 1;
    return x < static_cast<float>(max) ? static_cast<int>(x) : max;
}

constexpr int kMaxSamplesPerSegment = 1 << 16;
constexpr int kMaxGroundCells = 256;  // along each side; the cells grow beyond that
constexpr int kMaxStripeCells = 256;

const Color kAsphalt{0.24f, 0.25f, 0.27f, 1.0f};
const Color kShoulder{0.36f, 0.52f, 0.22f, 1.0f};
const Color kGrassA{0.34f, 0.58f, 0.24f, 1.0f};
const Color kGrassB{0.42f, 0.64f, 0.27f, 1.0f};
const Color kLine{0.93f, 0.93f, 0.90f, 1.0f};
const Color kCentre{0.96f, 0.82f, 0.22f, 1.0f};

}  // namespace

// Walks the segments from the origin, each starting where the last one ended, and stores samples
// in order of distance. At() searches them and the Build methods turn them into meshes, so the
// order and the running total must hold.
CourseGeometry::CourseGeometry(const CourseLayout& layout, float step) : layout_(layout) {
    Vector3 pos = layout.origin;
    pos.y += kRoadLift;
    float heading = layout.heading;
    float distance = 0.0f;
    // This first sample is there even if each segment is skipped, so front() and back() can be
    // relied on.
    samples_.push_back({0.0f, pos, heading, 0.0f, 0.0f});
    for (const CourseSegment& seg : layout.segments) {
        const bool curve = seg.kind == CourseSegment::Kind::Curve;
        // Arc length is radius times the angle in radians: radius 50 and 90 degrees give about
        // 78.5.
        const float len = curve ? seg.radius * std::fabs(seg.angle) * kDeg : seg.length;
        // Also catches NaN. A length of zero would be divided by below.
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        // Rounded up, so samples lie no further apart than `step` until the cap is reached: 78.5
        // at a step of 2 gives 40 samples about 1.96 apart.
        const int n = CountOf(std::ceil(len / step), kMaxSamplesPerSegment);
        const float ds = len / static_cast<float>(n);
        const float turn = curve ? (seg.angle > 0 ? 1.0f : -1.0f) : 0.0f;
        // The turning circle's centre lies one radius to the right for a right turn, to the left
        // for a left one. Straights don't use it.
        const Vector3 centre = pos + HeadingRight(heading) * (seg.radius * turn);
        const float startHeading = heading;
        const float baseY = pos.y;
        // Starts at 1 because the segment's first point is already stored as the previous sample.
        for (int i = 1; i <= n; ++i) {
            const float s = ds * static_cast<float>(i);
            // Ramps ease in and out, so the slope has no kink for the suspension to hit.
            const float y = baseY + seg.rise * 0.5f * (1.0f - std::cos(engine::Math::PI * s / len));
            CourseSample smp;
            if (curve) {
                heading = startHeading + turn * (s / seg.radius) / kDeg;
                smp.curvature = turn / seg.radius;
                // The bank grows over bankBlend at both ends. With 15, it is half there at s =
                // 7.5; a curve 20 long peaks at 10/15 of its bank. The max below absorbs a `len -
                // s` that rounding makes slightly negative.
                const float blend = std::min({1.0f, s / layout.bankBlend, (len - s) / layout.bankBlend});
                // The turn alone decides the sign, so -10 and 10 in the course file bank alike.
                smp.bank = turn * std::fabs(seg.bank) * std::max(0.0f, blend);
                pos = centre - HeadingRight(heading) * (seg.radius * turn);
            } else {
                pos += HeadingForward(heading) * ds;
            }
            pos.y = y;
            smp.distance = distance + s;
            smp.center = pos;
            // Bumps go on the sample and not on `pos`, so they don't carry into the next segment's
            // base height. With spacing 4 and height 0.2 the crest of 0.2 is at s = 2 and the road
            // is level again at 4.
            if (seg.bumpSpacing > 0.0f)
                smp.center.y += seg.bumpHeight * 0.5f * (1.0f - std::cos(2.0f * engine::Math::PI * s / seg.bumpSpacing));
            smp.heading = heading;
            samples_.push_back(smp);
        }
        pos.y = baseY + seg.rise;
        distance += len;
    }

    const CourseSample& first = samples_.front();
    const CourseSample& last = samples_.back();
    // A loop must meet in place, height and direction; DeltaAngle lets headings 0 and 360 match.
    // The distance test rules out a course of one sample, which would meet itself.
    closed_ = last.distance > 0.0f && glm::length(last.center - first.center) < 0.5f &&
              std::fabs(engine::Math::DeltaAngle(first.heading, last.heading)) < 1.0f;

    const float outer = layout_.roadHalfWidth + layout_.shoulderWidth;
    Vector3 lo(1e30f), hi(-1e30f);
    for (const CourseSample& s : samples_)
        for (float u : {-outer, -layout_.roadHalfWidth, layout_.roadHalfWidth, outer}) {
            // Road edges are included because a bank or ramp can make them higher than the
            // embankment's foot. BuildGround relies on the resulting box.
            const Vector3 p = PointOn(s, u, 0.0f);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    bounds_ = engine::Bounds((lo + hi) * 0.5f, hi - lo);
}

CourseSample CourseGeometry::At(float distance) const {
    // NaN would pass every test below and leave the search before the first sample.
    if (std::isnan(distance)) distance = 0.0f;
    // On a loop of length 400, 410 becomes 10 and -10 becomes 390. An open course is clamped to
    // its ends instead.
    if (closed_) distance = std::isfinite(distance) ? engine::Math::Repeat(distance, length()) : 0.0f;
    if (distance <= 0.0f) return samples_.front();
    if (distance >= length()) return samples_.back();
    // The two returns above leave a distance strictly between the first and last sample, so the
    // result is neither begin nor end and `it - 1` exists.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                               [](const CourseSample& s, float d) { return s.distance < d; });
    const CourseSample& b = *it;
    const CourseSample& a = *(it - 1);
    const float t = (distance - a.distance) / std::max(1e-6f, b.distance - a.distance);
    CourseSample r = a;
    r.distance = distance;
    r.center = glm::mix(a.center, b.center, t);
    r.heading = engine::Math::MixAngle(a.heading, b.heading, t);
    r.bank = a.bank + (b.bank - a.bank) * t;
    // Taken from the nearer sample, not blended, so it changes in a step.
    r.curvature = t < 0.5f ? a.curvature : b.curvature;
    return r;
}

Vector3 CourseGeometry::Forward(float distance) const { return HeadingForward(At(distance).heading); }
Vector3 CourseGeometry::Right(float distance) const { return HeadingRight(At(distance).heading); }

float CourseGeometry::SurfaceHeight(const CourseSample& s, float offset) const {
    const float w = layout_.roadHalfWidth;
    const float u = std::clamp(offset, -w, w);
    // The bank pivots on the inside edge, so the road never dips below the grass.
    const float side = s.bank >= 0.0f ? 1.0f : -1.0f;
    // Right turn, bank 10, half width 5: the right edge stays at the centreline's height, the
    // middle gains 0.88 and the left edge 1.76.
    float h = s.center.y + std::tan(std::fabs(s.bank) * kDeg) * (w - side * u);
    const float beyond = std::fabs(offset) - w;
    if (beyond > 0.0f) {
        // Embankment: from the road edge down to just under the grass.
        const float t = std::min(1.0f, beyond / layout_.shoulderWidth);
        // The foot is at an absolute height of -0.02, and stays there beyond the shoulder. Halfway
        // down, an edge at 1 has come to 0.49.
        h = h + (-0.02f - h) * t;
    }
    return h;
}

Vector3 CourseGeometry::PointOn(const CourseSample& s, float offset, float lift) const {
    Vector3 p = s.center + HeadingRight(s.heading) * offset;
    // Replaces the centreline height, which SurfaceHeight already includes. The lift is straight
    // up, even on a bank.
    p.y = SurfaceHeight(s, offset) + lift;
    return p;
}

Vector3 CourseGeometry::SurfacePoint(float distance, float offset, float height) const {
    return PointOn(At(distance), offset, height);
}

void CourseGeometry::BuildRoad(MeshBuilder& out) const {
    const float w = layout_.roadHalfWidth;
    const float outer = w + layout_.shoulderWidth;
    const float cols[] = {-outer, -w, 0.0f, w, outer};
    constexpr int kCols = 5;
    std::vector<Vector3> rows[kCols];
    std::vector<Color> colours[kCols];
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const CourseSample& s = samples_[i];
        // Integer division gives six samples in a row the same shade, between 0.94 and 1.02.
        const float grain = 0.94f + 0.08f * Hash(static_cast<int>(i / 6), 7);
        for (int c = 0; c < kCols; ++c) {
            rows[c].push_back(PointOn(s, cols[c], 0.0f));
            const bool road = c >= 1 && c <= 3;
            colours[c].push_back(road ? Shade(kAsphalt, grain) : Shade(kShoulder, grain));
        }
    }
    // The road's edge vertices belong to the road band; the embankment bands get their own.
    for (int c = 0; c + 1 < kCols; ++c) {
        const bool roadBand = c == 1 || c == 2;
        // Copies, because neighbouring bands share a column. Without the fill, the road's asphalt
        // would fade across the embankment.
        std::vector<Color> a = colours[c], b = colours[c + 1];
        if (!roadBand) {
            std::fill(a.begin(), a.end(), kShoulder);
            std::fill(b.begin(), b.end(), kShoulder);
        }
        out.AddStrip(rows[c], rows[c + 1], a, b);
    }
}

void CourseGeometry::BuildMarkings(MeshBuilder& out) const {
    const float w = layout_.roadHalfWidth;
    const float lift = 0.012f;
    const Vector3 up(0, 1, 0);
    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
        const CourseSample& a = samples_[i];
        const CourseSample& b = samples_[i + 1];
        // Each line is 0.2 wide and ends 0.25 short of its road edge: with half width 5, from
        // -4.75 to -4.55 and from 4.55 to 4.75.
        for (float edge : {-w + 0.25f, w - 0.45f}) {
            out.AddQuad(PointOn(a, edge, lift), PointOn(b, edge, lift), PointOn(b, edge + 0.2f, lift),
                        PointOn(a, edge + 0.2f, lift), kLine, up);
        }
        // Three units on, three off. The quad's starting sample decides, so dashes begin and end
        // on samples.
        if (std::fmod(a.distance, 6.0f) < 3.0f)
            out.AddQuad(PointOn(a, -0.1f, lift), PointOn(b, -0.1f, lift), PointOn(b, 0.1f, lift),
                        PointOn(a, 0.1f, lift), kCentre, up);
    }
}

void CourseGeometry::BuildFinishStripes(MeshBuilder& out, float distance, float depth) const {
    const float w = layout_.roadHalfWidth;
    // At least two columns, so both colours show on a narrow road. Cells are then stretched to
    // fit: a depth of 2.4 makes two rows of 1.2.
    const int across = std::max(2, CountOf(std::round(2.0f * w), kMaxStripeCells));
    const int along = CountOf(std::round(depth), kMaxStripeCells);
    const float cw = 2.0f * w / static_cast<float>(across);
    const float cd = depth / static_cast<float>(along);
    const Color white{0.95f, 0.95f, 0.95f, 1.0f}, black{0.06f, 0.06f, 0.07f, 1.0f};
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            const float d0 = distance + cd * static_cast<float>(j), d1 = d0 + cd;
            const float u0 = -w + cw * static_cast<float>(i), u1 = u0 + cw;
            out.AddQuad(SurfacePoint(d0, u0, 0.015f), SurfacePoint(d1, u0, 0.015f), SurfacePoint(d1, u1, 0.015f),
                        SurfacePoint(d0, u1, 0.015f), ((i + j) % 2) ? black : white, Vector3(0, 1, 0));
        }
}

void CourseGeometry::BuildGround(MeshBuilder& out) const {
    const float m = layout_.groundMargin;
    const float x0 = bounds_.min().x - m, x1 = bounds_.max().x + m;
    const float z0 = bounds_.min().z - m, z1 = bounds_.max().z + m;
    // Cells are about 20 wide up to a side of 5120 (256 cells); a side of 10240 makes them 40.
    const float cell = std::max(20.0f, std::max(x1 - x0, z1 - z0) / static_cast<float>(kMaxGroundCells));
    const int nx = CountOf(std::ceil((x1 - x0) / cell), kMaxGroundCells);
    const int nz = CountOf(std::ceil((z1 - z0) / cell), kMaxGroundCells);
    for (int j = 0; j < nz; ++j) {
        std::vector<Vector3> a, b;
        std::vector<Color> ca, cb;
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
            a.emplace_back(x, 0.0f, z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(nz));
            b.emplace_back(x, 0.0f, z0 + (z1 - z0) * static_cast<float>(j + 1) / static_cast<float>(nz));
            ca.push_back(Color::Lerp(kGrassA, kGrassB, Hash(i, j)));
            // Hashed with j + 1, as the next strip's first row will be, so the colours match along
            // the seam.
            cb.push_back(Color::Lerp(kGrassA, kGrassB, Hash(i, j + 1)));
        }
        out.AddStrip(a, b, ca, cb);
    }
}

}  // namespace courier
