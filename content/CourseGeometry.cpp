// Samples a course's centreline and builds its road, markings, finish stripes, grass, bridges and exit volume.
#include "content/CourseGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace courier {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float kDeg = engine::Math::Deg2Rad;

// Heading 0 points along +z and 90 along +x, so turning right raises the heading. The right-hand
// vector at 0 is +x and at 90 is -z.
Vector3 HeadingForward(float headingDeg) { return Vector3(std::sin(headingDeg * kDeg), 0, std::cos(headingDeg * kDeg)); }
Vector3 HeadingRight(float headingDeg) { return Vector3(std::cos(headingDeg * kDeg), 0, -std::sin(headingDeg * kDeg)); }

// A small, fixed pseudo-random value in [0, 1) for colour variation.
float Hash(int a, int b) {
    // The mixing is done in unsigned arithmetic, where overflow wraps by definition; the same
    // multiplications on ints would be undefined once they overflow.
    std::uint32_t h = static_cast<std::uint32_t>(a) * 73856093u ^ static_cast<std::uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only the low 16 bits are kept, so the largest result is 65535 / 65536, which a float holds
    // exactly. The value therefore never rounds up to 1.
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

Color Shade(const Color& c, float f) { return Color(c.r * f, c.g * f, c.b * f, c.a); }

// Mesh sizes come from floats: clamped to [1, max] before the cast, which is undefined for a value an
// int can't hold (and for NaN). Course files are bounded when read; this bounds the code's own input.
int CountOf(float x, int max) {
    // The test is negated so that NaN, which fails every comparison, also lands here. The result
    // is at least 1, so callers may divide by it.
    if (!(x >= 1.0f)) return 1;
    return x < static_cast<float>(max) ? static_cast<int>(x) : max;
}

// A segment that hits this cap still spans its full length, because the spacing is worked out
// again from the clamped count; its samples just lie further apart.
constexpr int kMaxSamplesPerSegment = 1 << 16;
constexpr int kMaxGroundCells = 256;  // along each side; the cells grow beyond that
constexpr int kMaxStripeCells = 256;

const Color kLine{0.93f, 0.93f, 0.90f, 1.0f};
const Color kCentre{0.96f, 0.82f, 0.22f, 1.0f};
const Color kConcrete{0.62f, 0.61f, 0.58f, 1.0f};
const Color kRail{0.82f, 0.84f, 0.86f, 1.0f};

// The surroundings' colours by theme. Fields: a few crop colours the ground's patches take.
struct Palette {
    Color asphalt, verge, grassA, grassB;
    Color fields[4];
    // With 0 the crop colours are never read: BuildGround returns plain grass before it takes a
    // remainder by this count.
    int fieldCount = 0;
    float cell = 20.0f;  // the ground's grid, world units: its colours vary cell by cell
};

// The palettes are function statics, so the returned reference stays valid for callers to hold.
// Meadow names no cell size and keeps the default of 20, while the others use 40.
const Palette& PaletteOf(CourseTheme theme) {
    static const Palette meadow{{0.24f, 0.25f, 0.27f, 1}, {0.36f, 0.52f, 0.22f, 1}, {0.34f, 0.58f, 0.24f, 1},
                                {0.42f, 0.64f, 0.27f, 1}, {}, 0};
    // Pavements beside the road; parkland beyond.
    static const Palette town{{0.22f, 0.23f, 0.25f, 1}, {0.66f, 0.65f, 0.62f, 1}, {0.33f, 0.55f, 0.26f, 1},
                              {0.38f, 0.60f, 0.28f, 1}, {}, 0, 40.0f};
    // Grass verges and a patchwork of fields: wheat, ploughed earth, pasture, rape.
    static const Palette country{{0.26f, 0.26f, 0.27f, 1},
                                 {0.40f, 0.56f, 0.24f, 1},
                                 {0.36f, 0.60f, 0.25f, 1},
                                 {0.44f, 0.66f, 0.28f, 1},
                                 {{0.86f, 0.74f, 0.38f, 1}, {0.52f, 0.38f, 0.24f, 1}, {0.30f, 0.55f, 0.22f, 1}, {0.78f, 0.74f, 0.34f, 1}},
                                 4, 40.0f};
    // Sandy verges, dry grass and heath.
    static const Palette coast{{0.25f, 0.25f, 0.27f, 1},
                               {0.80f, 0.72f, 0.52f, 1},
                               {0.44f, 0.58f, 0.30f, 1},
                               {0.56f, 0.62f, 0.36f, 1},
                               {{0.62f, 0.60f, 0.34f, 1}, {0.40f, 0.52f, 0.28f, 1}, {0.84f, 0.76f, 0.56f, 1}, {}},
                               3, 40.0f};
    switch (theme) {
        case CourseTheme::Town: return town;
        case CourseTheme::Country: return country;
        case CourseTheme::Coast: return coast;
        // Meadow leaves the switch and shares the final return with any value outside the
        // enumerators.
        case CourseTheme::Meadow: break;
    }
    return meadow;
}

// Embankments are no steeper than one in this many, so a high road stands on a broad bank.
constexpr float kEmbankmentSlope = 1.8f;
// A half-width change eases in over this much of the segment that makes it.
constexpr float kWidthEase = 12.0f;
// A bridge deck: its edge overhangs by the lip, and its fascia drops this far below the road.
constexpr float kDeckLip = 0.35f;
constexpr float kFascia = 1.1f;
// Shared by the drawn railings and by RailingBoxes, so what is seen and what is solid change
// height together.
constexpr float kRailHeight = 1.0f;
constexpr float kPierSpacing = 16.0f;
// The exit volume's reach below the lowest and above the highest road of each of its boxes.
constexpr float kExitBelow = 4.0f;
constexpr float kExitAbove = 20.0f;
constexpr float kExitBoxLength = 12.0f;

// Runs from 0 to 1 with zero slope at both ends, so a blend made with it starts and stops without
// a corner. Input outside the range is held at the ends.
float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

// Position, heading, distance and width are carried from segment to segment while samples are
// appended. Verges, the circuit flag and the bounds follow in later passes, and their order
// matters: the bounds use the verges through OuterOffset.
CourseGeometry::CourseGeometry(const CourseLayout& layout, float step, float coarseStep) : layout_(layout) {
    Vector3 pos = layout.origin;
    pos.y += kRoadLift;
    float heading = layout.heading;
    float distance = 0.0f;
    float width = layout.roadHalfWidth;
    CourseSample origin{0.0f, pos, heading, 0.0f, 0.0f};
    origin.halfWidth = width;
    // This first sample goes in unconditionally, so the list is never empty and front(), back()
    // and length() hold even when every segment is skipped.
    samples_.push_back(origin);
    for (const CourseSegment& seg : layout.segments) {
        const bool curve = seg.kind == CourseSegment::Kind::Curve;
        // Arc length is radius times angle in radians: radius 50 through 90 degrees gives about
        // 78.5 units.
        const float len = curve ? seg.radius * std::fabs(seg.angle) * kDeg : seg.length;
        // Zero, negative, NaN and infinite lengths are skipped before anything is carried forward,
        // so the next segment starts exactly where the previous usable one ended. It also keeps
        // the divisions by len below valid.
        if (!(len > 0.0f) || !std::isfinite(len)) continue;
        float segStep = step;
        // Bump fields stay at the fine step, since sparse samples could step right over the
        // crests.
        if (coarseStep > step && !(seg.bumpSpacing > 0.0f)) {
            // A chord of c on a radius r strays c² / 8r from the arc: 0.35 √r keeps it near 0.015.
            if (curve) segStep = std::clamp(0.35f * std::sqrt(seg.radius), step, coarseStep);
            else if (seg.rise != 0.0f) segStep = std::clamp(2.0f, step, coarseStep);
            else segStep = coarseStep;
        }
        // Rounding up keeps the spacing at or below the wanted step unless the cap applies, and
        // the last sample lands on the segment's end. For 78.5 units at a step of 0.5 that makes
        // 158 samples, about 0.497 apart.
        const int n = CountOf(std::ceil(len / segStep), kMaxSamplesPerSegment);
        const float ds = len / static_cast<float>(n);
        const float turn = curve ? (seg.angle > 0 ? 1.0f : -1.0f) : 0.0f;
        // The turning centre lies one radius to the right for a right turn and to the left for a
        // left turn. On a straight, turn is 0 and the centre is not used.
        const Vector3 centre = pos + HeadingRight(heading) * (seg.radius * turn);
        const float startHeading = heading;
        const float baseY = pos.y;
        // A segment without its own width returns to the course's width, not to that of the
        // segment before it, so one narrow stretch does not narrow the rest of the road.
        const float w0 = width, w1 = seg.halfWidth > 0.0f ? seg.halfWidth : layout.roadHalfWidth;
        // Capped at half the segment, so the new width is fully reached before the segment ends
        // and w1 can be handed on as the next starting width.
        const float ease = std::min(kWidthEase, len * 0.5f);
        // Starting at 1 avoids a duplicate at each seam, where the previous segment's last sample
        // already stands. That shared sample keeps the earlier segment's bridge flag and
        // curvature.
        for (int i = 1; i <= n; ++i) {
            const float s = ds * static_cast<float>(i);
            // Ramps ease in and out, so the slope has no kink for the suspension to hit.
            const float y = baseY + seg.rise * 0.5f * (1.0f - std::cos(engine::Math::PI * s / len));
            CourseSample smp;
            if (curve) {
                heading = startHeading + turn * (s / seg.radius) / kDeg;
                smp.curvature = turn / seg.radius;
                // The bank rises from zero at the start and falls back to zero at the end. A short
                // curve never reaches full bank: with a blend of 15 and a length of 20, the middle
                // gets 10 / 15, or two thirds.
                const float blend = std::min({1.0f, s / layout.bankBlend, (len - s) / layout.bankBlend});
                // The sign comes from the turn alone and the segment gives only the size, so the
                // inside edge is the lower one whichever sign the data carries.
                smp.bank = turn * std::fabs(seg.bank) * std::max(0.0f, blend);
                // Each point is placed from the fixed centre rather than stepped from the last
                // one, so rounding does not build up round the arc.
                pos = centre - HeadingRight(heading) * (seg.radius * turn);
            } else {
                pos += HeadingForward(heading) * ds;
            }
            pos.y = y;
            smp.distance = distance + s;
            smp.center = pos;
            // The bump is added to the sample only, never to pos, so the next segment starts from
            // the smooth ramp height. It is zero at the segment's start and peaks at half the
            // spacing: with a spacing of 4 and a height of 0.2, the road is 0.2 higher at 2 units
            // and level again at 4.
            if (seg.bumpSpacing > 0.0f)
                smp.center.y += seg.bumpHeight * 0.5f * (1.0f - std::cos(2.0f * engine::Math::PI * s / seg.bumpSpacing));
            smp.heading = heading;
            smp.halfWidth = w0 + (w1 - w0) * SmoothStep(s / ease);
            smp.bridge = seg.bridge;
            samples_.push_back(smp);
        }
        // Sets the end height directly, so a rounding error in the cosine is not passed on to
        // later segments.
        pos.y = baseY + seg.rise;
        distance += len;
        width = w1;
    }
    // A high road stands on a broad embankment.
    for (CourseSample& smp : samples_) {
        // A provisional value: the next line measures only at the road's edges, where
        // SurfaceHeight does not read the verge. The final width needs those heights first.
        smp.verge = layout_.shoulderWidth;
        const float edge = std::max(SurfaceHeight(smp, -smp.halfWidth), SurfaceHeight(smp, smp.halfWidth));
        // The higher of the two edges sets the width for both sides. An edge 5 units up needs 1.8
        // * 5 = 9 units of bank, while one 3 units up needs 5.4 and keeps a shoulder of 6.
        smp.verge = std::max(layout_.shoulderWidth, kEmbankmentSlope * edge);
    }

    const CourseSample& first = samples_.front();
    const CourseSample& last = samples_.back();
    // Position is compared in all three dimensions, so a road that ends directly above its start
    // is not a circuit. The length test rules out a course of a single sample, which would
    // otherwise match itself.
    closed_ = last.distance > 0.0f && glm::length(last.center - first.center) < 0.5f &&
              std::fabs(engine::Math::DeltaAngle(first.heading, last.heading)) < 1.0f;

    // Starting inside out lets the first point set both corners.
    Vector3 lo(1e30f), hi(-1e30f);
    for (const CourseSample& s : samples_)
        for (float u : {-OuterOffset(s), -s.halfWidth, s.halfWidth, OuterOffset(s)}) {
            const Vector3 p = PointOn(s, u, 0.0f);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    bounds_ = engine::Bounds((lo + hi) * 0.5f, hi - lo);
}

CourseSample CourseGeometry::At(float distance) const {
    // NaN would pass every test below and leave the search before the first sample.
    if (std::isnan(distance)) distance = 0.0f;
    // Only a circuit turns infinity into 0; on an open course the two tests below clamp it to the
    // nearer end.
    if (closed_) distance = std::isfinite(distance) ? engine::Math::Repeat(distance, length()) : 0.0f;
    if (distance <= 0.0f) return samples_.front();
    if (distance >= length()) return samples_.back();
    // The distance now lies strictly between the first and last samples, so the search can return
    // neither begin() nor end(), and both the found sample and the one before it exist.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), distance,
                               [](const CourseSample& s, float d) { return s.distance < d; });
    const CourseSample& b = *it;
    const CourseSample& a = *(it - 1);
    // The floor on the divisor covers two samples whose distances round to the same value.
    const float t = (distance - a.distance) / std::max(1e-6f, b.distance - a.distance);
    CourseSample r = a;
    r.distance = distance;
    r.center = glm::mix(a.center, b.center, t);
    r.heading = engine::Math::MixAngle(a.heading, b.heading, t);
    r.bank = a.bank + (b.bank - a.bank) * t;
    // Curvature and the bridge flag change in steps between segments, so they come from the nearer
    // sample instead of being blended.
    r.curvature = t < 0.5f ? a.curvature : b.curvature;
    r.halfWidth = a.halfWidth + (b.halfWidth - a.halfWidth) * t;
    r.verge = a.verge + (b.verge - a.verge) * t;
    r.bridge = t < 0.5f ? a.bridge : b.bridge;
    return r;
}

// With a half-width of 5 and a verge of 9 this gives 14; on a bridge it gives 5.35, whatever the
// verge.
float CourseGeometry::OuterOffset(const CourseSample& s) const { return s.halfWidth + (s.bridge ? kDeckLip : s.verge); }

float CourseGeometry::OuterHalfWidthAt(float distance) const { return OuterOffset(At(distance)); }

Vector3 CourseGeometry::Forward(float distance) const { return HeadingForward(At(distance).heading); }
Vector3 CourseGeometry::Right(float distance) const { return HeadingRight(At(distance).heading); }

float CourseGeometry::SurfaceHeight(const CourseSample& s, float offset) const {
    const float w = s.halfWidth;
    // Past the edge the offset is held at the edge, so the bank stops there and the height below
    // starts from the road's edge.
    const float u = std::clamp(offset, -w, w);
    // The bank pivots on the inside edge, so the road never dips below the grass.
    const float side = s.bank >= 0.0f ? 1.0f : -1.0f;
    // With a 10 degree right-hand bank and a half-width of 5, the right edge stays at the sample's
    // height, the middle is about 0.88 higher and the left edge about 1.76 higher.
    float h = s.center.y + std::tan(std::fabs(s.bank) * kDeg) * (w - side * u);
    const float beyond = std::fabs(offset) - w;
    if (beyond > 0.0f && s.bridge) {
        // The deck's fascia, then the ground far below.
        return beyond <= kDeckLip ? h - kFascia * beyond / kDeckLip : -0.02f;
    }
    if (beyond > 0.0f) {
        // Embankment: from the road edge down to just under the grass.
        const float t = std::min(1.0f, beyond / s.verge);
        // The fall is linear: from an edge at 3 with a verge of 6, a point 3 units out stands at
        // 1.49. Beyond the verge the height stays at -0.02.
        h = h + (-0.02f - h) * t;
    }
    return h;
}

Vector3 CourseGeometry::PointOn(const CourseSample& s, float offset, float lift) const {
    Vector3 p = s.center + HeadingRight(s.heading) * offset;
    // The offset is measured on the level, so only the height follows the bank; lift is added
    // straight up, not along the tilted surface.
    p.y = SurfaceHeight(s, offset) + lift;
    return p;
}

Vector3 CourseGeometry::SurfacePoint(float distance, float offset, float height) const {
    return PointOn(At(distance), offset, height);
}

void CourseGeometry::BuildRoad(MeshBuilder& out) const {
    const Palette& pal = PaletteOf(layout_.theme);
    constexpr int kCols = 5;
    std::vector<Vector3> rows[kCols];
    std::vector<Color> colours[kCols];
    std::vector<Color> verge;
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const CourseSample& s = samples_[i];
        const float w = s.halfWidth, outer = OuterOffset(s);
        const float cols[] = {-outer, -w, 0.0f, w, outer};
        // Six samples in a row share one brightness, between 0.94 and 1.02, which gives the
        // asphalt faint patches along its length.
        const float grain = 0.94f + 0.08f * Hash(static_cast<int>(i / 6), 7);
        for (int c = 0; c < kCols; ++c) {
            rows[c].push_back(PointOn(s, cols[c], 0.0f));
            const bool road = c >= 1 && c <= 3;
            colours[c].push_back(road ? Shade(pal.asphalt, grain) : Shade(pal.verge, grain));
        }
        verge.push_back(s.bridge ? kConcrete : pal.verge);
    }
    // The road's edge vertices belong to the road band; the embankment bands get their own.
    for (int c = 0; c + 1 < kCols; ++c) {
        // Bands 1 and 2 lie on either side of the centre. The outer two take the verge colour on
        // both of their edges, so asphalt does not blend into the grass.
        const bool roadBand = c == 1 || c == 2;
        if (roadBand) out.AddStrip(rows[c], rows[c + 1], colours[c], colours[c + 1]);
        else out.AddStrip(rows[c], rows[c + 1], verge, verge);
    }
}

void CourseGeometry::BuildMarkings(MeshBuilder& out) const {
    const float lift = 0.012f;
    const Vector3 up(0, 1, 0);
    for (std::size_t i = 0; i + 1 < samples_.size(); ++i) {
        const CourseSample& a = samples_[i];
        const CourseSample& b = samples_[i + 1];
        for (float side : {-1.0f, 1.0f}) {
            // Both lines are 0.2 wide and stop 0.25 short of the road's edge: at a half-width of 5
            // they run from -4.75 to -4.55 and from 4.55 to 4.75. Measuring both from their left
            // side keeps the corner order the same for each quad.
            const float ea = side < 0 ? -a.halfWidth + 0.25f : a.halfWidth - 0.45f;
            const float eb = side < 0 ? -b.halfWidth + 0.25f : b.halfWidth - 0.45f;
            out.AddQuad(PointOn(a, ea, lift), PointOn(b, eb, lift), PointOn(b, eb + 0.2f, lift),
                        PointOn(a, ea + 0.2f, lift), kLine, up);
        }
    }
    // The centre line's dashes, three units on and three off, by distance (samples may be sparse).
    for (float d0 = 0.0f; d0 < length(); d0 += 6.0f) {
        const float d1 = std::min(d0 + 3.0f, length());
        // A full dash is cut into three one-unit pieces so that it follows curves and ramps; the
        // last dash may be shorter and still gets at least one.
        const int pieces = std::max(1, static_cast<int>(std::ceil(d1 - d0)));
        for (int k = 0; k < pieces; ++k) {
            const CourseSample a = At(d0 + (d1 - d0) * static_cast<float>(k) / static_cast<float>(pieces));
            const CourseSample b = At(d0 + (d1 - d0) * static_cast<float>(k + 1) / static_cast<float>(pieces));
            out.AddQuad(PointOn(a, -0.1f, lift), PointOn(b, -0.1f, lift), PointOn(b, 0.1f, lift), PointOn(a, 0.1f, lift),
                        kCentre, up);
        }
    }
}

void CourseGeometry::BuildFinishStripes(MeshBuilder& out, float distance, float depth) const {
    // The width is read once, at the start of the band, so every row has the same number and size
    // of cells.
    const float w = HalfWidthAt(distance);
    // Cells are about one unit square: a half-width of 5 gives ten across. The cell size is then
    // derived from the count, so the band fits the road exactly.
    const int across = std::max(2, CountOf(std::round(2.0f * w), kMaxStripeCells));
    const int along = CountOf(std::round(depth), kMaxStripeCells);
    const float cw = 2.0f * w / static_cast<float>(across);
    const float cd = depth / static_cast<float>(along);
    const Color white{0.95f, 0.95f, 0.95f, 1.0f}, black{0.06f, 0.06f, 0.07f, 1.0f};
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            const float d0 = distance + cd * static_cast<float>(j), d1 = d0 + cd;
            const float u0 = -w + cw * static_cast<float>(i), u1 = u0 + cw;
            // Each corner is placed on the surface separately, so the band follows bank and slope.
            // Its lift is slightly more than the 0.012 of the markings, which keeps it above them.
            out.AddQuad(SurfacePoint(d0, u0, 0.015f), SurfacePoint(d1, u0, 0.015f), SurfacePoint(d1, u1, 0.015f),
                        SurfacePoint(d0, u1, 0.015f), ((i + j) % 2) ? black : white, Vector3(0, 1, 0));
        }
}

void CourseGeometry::BuildGround(MeshBuilder& out) const {
    const float m = layout_.groundMargin;
    const float x0 = bounds_.min().x - m, x1 = bounds_.max().x + m;
    const float z0 = bounds_.min().z - m, z1 = bounds_.max().z + m;
    // The theme's cell size holds until a side would need more than 256 cells, then the cells
    // grow: with 40-unit cells, a side of 20480 gets cells of 80.
    const float cell = std::max(PaletteOf(layout_.theme).cell, std::max(x1 - x0, z1 - z0) / static_cast<float>(kMaxGroundCells));
    const int nx = CountOf(std::ceil((x1 - x0) / cell), kMaxGroundCells);
    const int nz = CountOf(std::ceil((z1 - z0) / cell), kMaxGroundCells);
    const Palette& pal = PaletteOf(layout_.theme);
    // Fields: blocks of cells share a crop, chosen by a fixed hash of the block.
    const auto colour = [&](int i, int j) {
        const Color grass = Color::Lerp(pal.grassA, pal.grassB, Hash(i, j));
        if (pal.fieldCount == 0) return grass;
        // Pairs of grid points in each direction share a block: 0 and 1 fall in one, 2 and 3 in
        // the next.
        const int bi = (i + 1000) / 2, bj = (j + 1000) / 2;
        const float pick = Hash(bi * 7 + 3, bj * 13 + 5);
        if (pick < 0.45f) return grass;
        // The pick is already at least 0.45 here, so it is scaled up and wrapped to spread over
        // the crops: 0.5 gives 488, and 488 % 4 selects the first.
        const Color& crop = pal.fields[static_cast<int>(pick * 977.0f) % pal.fieldCount];
        return Color::Lerp(crop, grass, 0.15f * Hash(i + 17, j + 29));
    };
    for (int j = 0; j < nz; ++j) {
        std::vector<Vector3> a, b;
        std::vector<Color> ca, cb;
        for (int i = 0; i <= nx; ++i) {
            const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nx);
            // The grass lies at height 0, just above the embankments' feet at -0.02, so they end
            // hidden beneath it. Neighbouring rows compute their shared edge from the same index,
            // which leaves no gap.
            a.emplace_back(x, 0.0f, z0 + (z1 - z0) * static_cast<float>(j) / static_cast<float>(nz));
            b.emplace_back(x, 0.0f, z0 + (z1 - z0) * static_cast<float>(j + 1) / static_cast<float>(nz));
            ca.push_back(colour(i, j));
            cb.push_back(colour(i, j + 1));
        }
        out.AddStrip(a, b, ca, cb);
    }
}

namespace {

// The runs [first, last] of consecutive bridge samples.
template <class F>
void ForEachBridge(const std::vector<CourseSample>& samples, F&& f) {
    for (std::size_t i = 0; i < samples.size();) {
        if (!samples[i].bridge) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < samples.size() && samples[j + 1].bridge) ++j;
        // Both indices are inclusive, and a lone bridge sample arrives with first equal to last.
        f(i, j);
        i = j + 1;
    }
}

engine::Quaternion Yaw(float deg) { return engine::Math::AngleAxis(deg, Vector3(0, 1, 0)); }

}  // namespace

void CourseGeometry::BuildBridges(MeshBuilder& out) const {
    ForEachBridge(samples_, [&](std::size_t first, std::size_t last) {
        const float d0 = samples_[first].distance, d1 = samples_[last].distance;
        // Posts every two units and a rail between them, on both edges.
        for (float side : {-1.0f, 1.0f}) {
            Vector3 prev(0);
            bool havePrev = false;
            // The small allowance keeps the last post when repeated addition overshoots the end
            // slightly. A span that is not a multiple of two ends without a post at its very end.
            for (float d = d0; d <= d1 + 1e-3f; d += 2.0f) {
                const CourseSample s = At(d);
                // Posts stand 0.15 outside the road's edge, still on the deck's 0.35 lip.
                // RailingBoxes uses the same offset and must stay in step.
                const Vector3 base = PointOn(s, side * s.halfWidth, 0.0f) + HeadingRight(s.heading) * (side * 0.15f);
                out.AddBox(base + Vector3(0, kRailHeight * 0.5f, 0), Vector3(0.14f, kRailHeight, 0.14f), kRail, Yaw(s.heading));
                const Vector3 top = base + Vector3(0, kRailHeight, 0);
                if (havePrev) {
                    const Vector3 mid = (prev + top) * 0.5f, along = top - prev;
                    const float len = glm::length(along);
                    const float yaw = std::atan2(along.x, along.z) / kDeg;
                    // A turn about +x tips +z downwards, so a climb needs a negative angle. The
                    // clamp stops rounding from pushing the ratio past 1, where asin returns NaN.
                    const float pitch = -std::asin(std::clamp(along.y / std::max(len, 1e-4f), -1.0f, 1.0f)) / kDeg;
                    const engine::Quaternion rot = Yaw(yaw) * engine::Math::AngleAxis(pitch, Vector3(1, 0, 0));
                    out.AddBox(mid, Vector3(0.12f, 0.12f, len + 0.1f), kRail, rot);
                    out.AddBox(mid - Vector3(0, 0.45f, 0), Vector3(0.08f, 0.08f, len + 0.1f), kRail, rot);
                }
                prev = top;
                havePrev = true;
            }
        }
        // Piers from the ground up to the deck's underside.
        const float span = d1 - d0;
        const int piers = static_cast<int>(span / kPierSpacing);
        for (int k = 1; k <= piers; ++k) {
            // Dividing by one more than the count keeps piers off both ends: a span of 40 gets
            // two, at about 13.3 and 26.7.
            const float d = d0 + span * static_cast<float>(k) / static_cast<float>(piers + 1);
            const CourseSample s = At(d);
            const float top = s.center.y - kFascia + 0.1f;
            if (top <= 0.2f) continue;
            // The box runs from 0.6 below ground level up to top, which lies 0.1 inside the
            // fascia's depth, so neither end shows a gap.
            out.AddBox(Vector3(s.center.x, top * 0.5f - 0.3f, s.center.z), Vector3(s.halfWidth * 1.2f, top + 0.6f, 1.6f),
                       kConcrete, Yaw(s.heading));
        }
    });
}

std::vector<ExitBox> CourseGeometry::RailingBoxes() const {
    std::vector<ExitBox> boxes;
    ForEachBridge(samples_, [&](std::size_t first, std::size_t last) {
        const float d0 = samples_[first].distance, d1 = samples_[last].distance;
        const float chunk = 4.0f;
        for (float d = d0; d < d1; d += chunk) {
            // The last piece is cut to fit: a span of 10 gives 4, 4 and 2. A run of one sample has
            // no span and yields no boxes.
            const float e = std::min(d + chunk, d1);
            const CourseSample a = At(d), b = At(e);
            const CourseSample m = At((d + e) * 0.5f);
            for (float side : {-1.0f, 1.0f}) {
                const Vector3 pa = PointOn(a, side * a.halfWidth, 0.0f) + HeadingRight(a.heading) * (side * 0.15f);
                const Vector3 pb = PointOn(b, side * b.halfWidth, 0.0f) + HeadingRight(b.heading) * (side * 0.15f);
                const Vector3 mid = (pa + pb) * 0.5f;
                const float len = glm::length(Vector3(pb.x - pa.x, 0, pb.z - pa.z));
                // The length is measured on the level because these boxes turn only about the
                // vertical. The extra 0.4 of height reaches 0.2 above and below the rail, which
                // takes up some slope within a piece, and the extra length makes neighbours
                // overlap.
                boxes.push_back({mid + Vector3(0, kRailHeight * 0.5f, 0), Vector3(0.3f, kRailHeight + 0.4f, len + 0.3f), m.heading});
            }
        }
    });
    return boxes;
}

std::vector<ExitBox> CourseGeometry::ExitBoxes() const {
    std::vector<ExitBox> boxes;
    const std::size_t n = samples_.size();
    if (n < 2) return boxes;
    const float margin = layout_.exitMargin;
    std::size_t i = 0;
    while (i + 1 < n) {
        // A stretch short enough that its chord stays within half a unit of the road.
        std::size_t j = i + 1;
        float k = std::fabs(samples_[i].curvature);
        while (j + 1 < n) {
            const float kk = std::max(k, std::fabs(samples_[j + 1].curvature));
            // A chord of 2√r strays 4r / 8r = 0.5 from its arc. Radius 16 allows 8 units; radius
            // 50 would allow 14.1 and is held to 12. The tightest curvature met so far decides.
            const float maxLen = kk > 1e-5f ? std::clamp(2.0f / std::sqrt(kk), 3.0f, kExitBoxLength) : kExitBoxLength;
            if (samples_[j + 1].distance - samples_[i].distance > maxLen) break;
            k = kk;
            ++j;
        }
        const CourseSample& a = samples_[i];
        const CourseSample& b = samples_[j];
        // The heights start at 0, so the box takes in ground level even where the whole stretch is
        // high above it.
        float reach = 0.0f, lo = 0.0f, hi = 0.0f;
        for (std::size_t q = i; q <= j; ++q) {
            reach = std::max(reach, OuterOffset(samples_[q]) + margin);
            lo = std::min(lo, samples_[q].center.y);
            hi = std::max(hi, samples_[q].center.y);
        }
        Vector3 chord = b.center - a.center;
        chord.y = 0.0f;
        const float len = glm::length(chord);
        const float heading = len > 1e-4f ? std::atan2(chord.x, chord.z) / kDeg : a.heading;
        // Each end reaches past its neighbour's by the width swept through the turn.
        const float turn = std::fabs(engine::Math::DeltaAngle(a.heading, b.heading)) * kDeg;
        // With a reach of 31 and a turn of 0.24 radians, each end gains about 3.7 plus 1. The cap
        // on the turn keeps the tangent from growing without limit.
        float ext = reach * std::tan(std::min(turn, 1.2f) * 0.5f) + 1.0f;
        float back = ext, ahead = ext;
        // The open ends of a course have no neighbour to overlap, so they get 8 more units; on a
        // circuit the first and last boxes meet each other.
        if (i == 0 && !closed_) back += 8.0f;
        if (j + 1 == n && !closed_) ahead += 8.0f;
        const Vector3 fwd = HeadingForward(heading);
        // When the two ends are extended unequally, the centre moves by half the difference: 8
        // extra units behind shift it back by 4.
        Vector3 centre = (a.center + b.center) * 0.5f + fwd * ((ahead - back) * 0.5f);
        centre.y = (lo - kExitBelow + hi + kExitAbove) * 0.5f;
        boxes.push_back({centre, Vector3(2.0f * reach, hi - lo + kExitBelow + kExitAbove, len + back + ahead), heading});
        // The next stretch starts on the sample where this one ended, so no piece of road is left
        // out.
        i = j;
    }
    return boxes;
}

// The offset is split along the box's own axes, which need only its heading since boxes never
// tilt. A positive margin shrinks every side, and one larger than half a side leaves nothing
// inside.
bool CourseGeometry::Inside(const ExitBox& box, const Vector3& point, float margin) {
    const Vector3 d = point - box.center;
    const float across = glm::dot(d, HeadingRight(box.heading));
    const float along = glm::dot(d, HeadingForward(box.heading));
    return std::fabs(across) <= box.size.x * 0.5f - margin && std::fabs(d.y) <= box.size.y * 0.5f - margin &&
           std::fabs(along) <= box.size.z * 0.5f - margin;
}

}  // namespace courier
