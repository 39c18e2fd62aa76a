// A small rasteriser for the course map: convex fills and discs on an RGBA picture.
#include "content/CourseMap.h"

#include "engine/io/Assets.h"
#include "engine/render/AssetPath.h"
#include "content/CourseCheck.h"
#include "content/CourseTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace courier {

using engine::Vector2;
using engine::Vector3;

namespace {

// Draws a course from above into a square RGBA picture and, for the command line, writes it to a
// PNG file. DrawCourseMap picks the world window from the exit boxes, then paints back to front on
// a Canvas, so the order of its steps decides what covers what. Canvas turns world x, z into
// pixels in Px, and its polygon fills share one scanline walk, Spans, which clips to the picture.
// RunCourseMapCommand checks its arguments and the assets before loading a course, and looks for
// course faults only once the picture is written.
struct Rgb {
    std::uint8_t r, g, b;
};

class Canvas {
public:
    // `lo` is the world corner shown at the bottom left and `scale` is pixels per world unit.
    // Every byte starts at 255, so the picture is opaque white until something is painted.
    Canvas(int size, Vector2 lo, float scale) : size_(size), lo_(lo), scale_(scale) {
        img_.width = img_.height = size;
        img_.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 255);
    }

    // World x, z to pixels: +z up.
    Vector2 Px(float x, float z) const {
        // Rows count down from the top, hence the subtraction. With lo (0, 0), scale 2 and size
        // 100, world (10, 20) lands on pixel (20, 60).
        return Vector2((x - lo_.x) * scale_, static_cast<float>(size_) - (z - lo_.y) * scale_);
    }
    float scale() const { return scale_; }

    void Fill(Rgb c) {
        for (std::size_t i = 0; i < img_.rgba.size(); i += 4) Put(i, c, 1.0f);
    }

    // A convex polygon in pixels, blended with `alpha`.
    void Convex(const Vector2* p, int n, Rgb c, float alpha = 1.0f) {
        Spans(p, n, [&](int x, int y) { Put(Index(x, y), c, alpha); });
    }

    // Marks a convex polygon's pixels in a mask of the picture's size.
    void Mark(std::vector<std::uint8_t>& mask, const Vector2* p, int n) const {
        // The mask holds one byte per pixel, so its index lacks the factor of 4 that Index
        // applies. Marking a pixel twice changes nothing, which lets overlapping shapes merge into
        // one region.
        Spans(p, n, [&](int x, int y) { mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)] = 1; });
    }

    // Tints the masked pixels, and darker still those on its edge.
    void Tint(const std::vector<std::uint8_t>& mask, Rgb fill, float alpha, Rgb edge) {
        // A pixel outside the picture counts as unmarked, so the neighbour tests below can't read
        // out of bounds, and a region cut off by the picture's side gets an edge there too.
        const auto at = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < size_ && y < size_ && mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)];
        };
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                if (!at(x, y)) continue;
                // Only the four direct neighbours count; a gap at a diagonal doesn't make an edge
                // pixel.
                const bool border = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
                Put(Index(x, y), border ? edge : fill, border ? 1.0f : alpha);
            }
    }

    // Cuts the polygon at the centre line of each pixel row and plots from the leftmost crossing
    // to the rightmost. That single span per row is why the shape must be convex; the corners may
    // run either way round.
    template <class F>
    void Spans(const Vector2* p, int n, F&& plot) const {
        float top = 1e9f, bottom = -1e9f;
        for (int i = 0; i < n; ++i) {
            top = std::min(top, p[i].y);
            bottom = std::max(bottom, p[i].y);
        }
        // Clamping the rows here and the columns below is what lets the plot callbacks write
        // without checks of their own. For a shape wholly above or below the picture y0 exceeds y1
        // and the loop doesn't run.
        const int y0 = std::max(0, static_cast<int>(std::floor(top))), y1 = std::min(size_ - 1, static_cast<int>(std::ceil(bottom)));
        for (int y = y0; y <= y1; ++y) {
            const float fy = static_cast<float>(y) + 0.5f;
            float left = 1e9f, right = -1e9f;
            for (int i = 0; i < n; ++i) {
                const Vector2 a = p[i], b = p[(i + 1) % n];
                // An edge counts only when its ends lie on different sides of the row's centre.
                // That also drops level edges, so the division by b.y - a.y below never meets
                // zero.
                if ((fy < a.y) == (fy < b.y)) continue;
                const float x = a.x + (b.x - a.x) * (fy - a.y) / (b.y - a.y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
            // No edge crossed this row, so both limits still hold their starting values.
            if (left > right) continue;
            // Both ends are rounded and included: a span from 2.3 to 4.6 plots columns 2 to 5.
            // Neighbouring quads so meet or overlap without a gap, and a sliver still gets a pixel
            // in each row it crosses.
            const int x0 = std::max(0, static_cast<int>(std::lround(left))), x1 = std::min(size_ - 1, static_cast<int>(std::lround(right)));
            for (int x = x0; x <= x1; ++x) plot(x, y);
        }
    }

    void Disc(Vector2 at, float radius, Rgb c) {
        // The box is a pixel wider than the radius to make up for the truncating casts; the
        // distance test below decides what is painted.
        const int x0 = std::max(0, static_cast<int>(at.x - radius - 1)), x1 = std::min(size_ - 1, static_cast<int>(at.x + radius + 1));
        const int y0 = std::max(0, static_cast<int>(at.y - radius - 1)), y1 = std::min(size_ - 1, static_cast<int>(at.y + radius + 1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - at.x, dy = static_cast<float>(y) + 0.5f - at.y;
                // Pixels are tested at their centres. A radius of 1.5 round the centre of a pixel
                // paints a 3 by 3 block: the corners are at squared distance 2, within 2.25.
                if (dx * dx + dy * dy <= radius * radius) Put(Index(x, y), c, 1.0f);
            }
    }

    engine::Image& image() { return img_; }

private:
    std::size_t Index(int x, int y) const { return (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)) * 4; }
    // Blends towards `c` by `a`, from 0 to 1, and leaves the pixel opaque. `i` is a byte offset as
    // Index gives it. Red 176 blended towards 240 at 0.4 gives 201.6, stored as 202.
    void Put(std::size_t i, Rgb c, float a) {
        const auto mix = [a](std::uint8_t from, std::uint8_t to) {
            return static_cast<std::uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * a));
        };
        img_.rgba[i] = mix(img_.rgba[i], c.r);
        img_.rgba[i + 1] = mix(img_.rgba[i + 1], c.g);
        img_.rgba[i + 2] = mix(img_.rgba[i + 2], c.b);
        img_.rgba[i + 3] = 255;
    }

    int size_;
    Vector2 lo_;
    float scale_;
    engine::Image img_;
};

// The four corners of an oriented box's footprint, in pixels.
std::array<Vector2, 4> Corners(const Canvas& c, const Vector3& centre, float across, float along, float headingDeg) {
    const float h = headingDeg * engine::Math::Deg2Rad;
    // Heading 0 looks along +z and 90 along +x; `r` points to the right of `f`. Here and below,
    // the y of a Vector2 in world units holds the world's z.
    const Vector2 f(std::sin(h), std::cos(h)), r(std::cos(h), -std::sin(h));
    const Vector2 m(centre.x, centre.z);
    std::array<Vector2, 4> out;
    // The signs pair up to walk round the box, so consecutive corners share a side, as Spans
    // needs; a crossed order would fill a bow tie.
    const float sx[] = {-1, 1, 1, -1}, sz[] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const Vector2 w = m + r * (across * 0.5f * sx[i]) + f * (along * 0.5f * sz[i]);
        out[static_cast<std::size_t>(i)] = c.Px(w.x, w.y);
    }
    return out;
}

// Paints a strip along the course, one quad for each pair of neighbouring samples. A positive
// `outerSign` takes the course's outer half width and ignores `inner`; otherwise the sample's own
// half width is multiplied by `inner`. With `bridgesOnly` the strip is painted in `bridge` and
// `colour` is unused.
void Band(Canvas& canvas, const CourseGeometry& course, float inner, float outerSign, Rgb colour, bool bridgesOnly, Rgb bridge) {
    const auto& s = course.samples();
    // Written as i + 1 < size so that an empty sample list doesn't wrap the unsigned count.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const CourseSample& a = s[i];
        const CourseSample& b = s[i + 1];
        // One end on a bridge is enough, so the timber reaches the sample just before and just
        // after it.
        if (bridgesOnly && !(a.bridge || b.bridge)) continue;
        const auto edge = [&](const CourseSample& smp, float side) {
            const float w = outerSign > 0 ? course.OuterHalfWidthAt(smp.distance) : smp.halfWidth * inner;
            const float h = smp.heading * engine::Math::Deg2Rad;
            return canvas.Px(smp.center.x + std::cos(h) * w * side, smp.center.z - std::sin(h) * w * side);
        };
        const Vector2 quad[4] = {edge(a, -1), edge(b, -1), edge(b, 1), edge(a, 1)};
        canvas.Convex(quad, 4, bridgesOnly ? bridge : colour);
    }
}

}  // namespace

engine::Image DrawCourseMap(const CourseGeometry& course, int size) {
    // Applied here as well as in the command, since other callers can pass any size.
    size = std::clamp(size, 64, 8192);
    const std::vector<ExitBox> exit = course.ExitBoxes();
    // The picture holds the exit volume with a margin, square, centred.
    Vector2 lo(1e30f), hi(-1e30f);
    for (const ExitBox& b : exit) {
        // Half the footprint's diagonal covers the box at any heading, without working out its
        // corners: a 6 by 8 box reaches 5 from its centre.
        const float r = 0.5f * std::hypot(b.size.x, b.size.z);
        lo = glm::min(lo, Vector2(b.center.x - r, b.center.z - r));
        hi = glm::max(hi, Vector2(b.center.x + r, b.center.z + r));
    }
    // The longer side sets the span, so the square picture isn't stretched. Extents of 100 by 60
    // give 100 * 1.06 + 20 = 126 units.
    const float span = std::max(hi.x - lo.x, hi.y - lo.y) * 1.06f + 20.0f;
    const Vector2 mid = (lo + hi) * 0.5f;
    Canvas c(size, mid - Vector2(span * 0.5f), static_cast<float>(size) / span);
    const CourseLayout& layout = course.layout();

    c.Fill({176, 204, 150});
    for (const CourseWater& w : layout.water) {
        std::vector<Vector2> px;
        for (const Vector2& p : w.outline) px.push_back(c.Px(p.x, p.y));
        c.Convex(px.data(), static_cast<int>(px.size()), {84, 140, 196});
    }
    // The boxes are gathered in a mask and tinted once. Blending them one by one would darken the
    // overlaps and draw borders inside the volume.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    for (const ExitBox& b : exit) {
        const auto q = Corners(c, b.center, b.size.x, b.size.z, b.heading);
        c.Mark(mask, q.data(), 4);
    }
    c.Tint(mask, {240, 170, 120}, 0.4f, {200, 90, 50});
    for (const CourseScenery& s : layout.scenery) {
        const Vector3 at = course.SurfacePoint(s.at.distance, s.at.offset);
        const bool big = s.kind == CourseScenery::Kind::Hill;
        // The radius is in world units times the picture's scale, with a floor of 1.5 pixels: a
        // small item at scale 1 on a map of 0.4 pixels per unit would be 1 pixel, so it is drawn
        // at 1.5.
        c.Disc(c.Px(at.x, at.z), std::max(1.5f, (big ? 30.0f : 2.5f) * s.scale * c.scale()),
               big ? Rgb{140, 176, 120} : Rgb{92, 110, 88});
    }
    // Three passes, widest first: the verges, the road over them, then the bridge stretches of the
    // road painted again in timber. Another order would hide the narrower bands.
    Band(c, course, 1.0f, 1.0f, {150, 162, 128}, false, {});
    Band(c, course, 1.0f, -1.0f, {70, 72, 78}, false, {});
    Band(c, course, 1.0f, -1.0f, {70, 72, 78}, true, {150, 110, 70});
    for (const CourseObstacle& o : layout.obstacles) {
        const Vector3 size3 = ObstacleSize(o.kind);
        const Vector3 at = course.SurfacePoint(o.at.distance, o.at.offset);
        // The obstacle's yaw is relative to the road, so the road's heading at that distance is
        // added.
        const auto q = Corners(c, at, size3.x, size3.z, course.At(o.at.distance).heading + o.yaw);
        c.Convex(q.data(), 4, {220, 40, 30});
        // The dot keeps an obstacle visible when its box shrinks to less than a pixel or two.
        c.Disc(c.Px(at.x, at.z), 1.5f, {220, 40, 30});
    }
    for (const CourseProp& p : layout.props) {
        const Vector3 at = course.SurfacePoint(p.at.distance, p.at.offset);
        c.Disc(c.Px(at.x, at.z), 3.0f, {130, 70, 160});
    }
    for (const CourseSpot& t : layout.goldTyres) {
        const Vector3 at = course.SurfacePoint(t.distance, t.offset);
        const Vector2 p = c.Px(at.x, at.z);
        // The dark disc goes first and shows only as a rim round the smaller gold one. At 5 pixels
        // per unit the radii are 8 and 6; on small maps the floors of 4 and 3 keep the rim.
        c.Disc(p, std::max(4.0f, 1.6f * c.scale()), {90, 60, 10});
        c.Disc(p, std::max(3.0f, 1.2f * c.scale()), {250, 200, 40});
    }
    // The finish: a chequered bar across the road.
    {
        const float d = layout.finishLine.distance;
        const CourseSample s = course.At(d);
        const float w = s.halfWidth + 1.0f, h = s.heading * engine::Math::Deg2Rad;
        const Vector2 f(std::sin(h), std::cos(h)), r(std::cos(h), -std::sin(h));
        const Vector2 base(s.center.x, s.center.z);
        // Dividing by the scale turns pixels into world units, so the bar is at least 4 pixels
        // deep: at 0.5 pixels per unit it is 8 units.
        const float depth = std::max(2.0f, 4.0f / c.scale());
        const int cells = 8;
        for (int i = 0; i < cells; ++i)
            for (int j = 0; j < 2; ++j) {
                // Eight cells run from -w to w across the road, and two rows lie either side of
                // the line. With w = 8 a cell is 2 units wide and the first spans -8 to -6.
                const float u0 = -w + 2.0f * w * static_cast<float>(i) / cells, u1 = u0 + 2.0f * w / cells;
                const float v0 = depth * static_cast<float>(j) * 0.5f - depth * 0.5f, v1 = v0 + depth * 0.5f;
                const Vector2 q[4] = {c.Px((base + r * u0 + f * v0).x, (base + r * u0 + f * v0).y),
                                      c.Px((base + r * u1 + f * v0).x, (base + r * u1 + f * v0).y),
                                      c.Px((base + r * u1 + f * v1).x, (base + r * u1 + f * v1).y),
                                      c.Px((base + r * u0 + f * v1).x, (base + r * u0 + f * v1).y)};
                c.Convex(q, 4, (i + j) % 2 ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
            }
    }
    // The start: an arrow along the road.
    {
        const CourseSpot& st = layout.vehicleStart;
        const CourseSample s = course.At(st.distance);
        const Vector3 at = course.SurfacePoint(st.distance, st.offset);
        const float h = s.heading * engine::Math::Deg2Rad;
        const Vector2 f(std::sin(h), std::cos(h)), r(std::cos(h), -std::sin(h));
        // The arrow is at least 14 pixels long from its start point to its tip, whatever the
        // scale.
        const float len = std::max(8.0f, 14.0f / c.scale());
        const Vector2 tip = Vector2(at.x, at.z) + f * len, back = Vector2(at.x, at.z) - f * (len * 0.4f);
        const Vector2 arrow[3] = {c.Px(tip.x, tip.y), c.Px((back + r * (len * 0.5f)).x, (back + r * (len * 0.5f)).y),
                                  c.Px((back - r * (len * 0.5f)).x, (back - r * (len * 0.5f)).y)};
        c.Convex(arrow, 3, {20, 120, 40});
        c.Disc(c.Px(at.x, at.z), std::max(3.0f, 0.8f * len * c.scale() * 0.3f), {40, 190, 70});
    }
    // image() returns a reference to the canvas's own picture, so without the move the whole pixel
    // buffer would be copied.
    return std::move(c.image());
}

int RunCourseMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage = "usage: courier-drive course-map VEHICLE LEVEL --out FILE.png [--size PIXELS]";
    std::vector<std::string> words;
    std::string file;
    int size = 1024;
    // Accepts plain digits only, so signs and spaces are refused. The limit of five digits keeps
    // std::stoi from throwing on a number too big for an int. `v` is written even when the range
    // check then fails.
    const auto number = [](const std::string& s, int lo, int hi, int& v) {
        if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoi(s);
        return v >= lo && v <= hi;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option that comes last, without its value, fails both tests and falls through to the
        // unknown option message.
        if (args[i] == "--out" && i + 1 < args.size()) file = args[++i];
        else if (args[i] == "--size" && i + 1 < args.size()) {
            if (!number(args[++i], 64, 8192, size)) {
                err << "courier-drive course-map: --size must be 64 to 8192 pixels\n";
                return 2;
            }
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << "courier-drive course-map: unknown option " << args[i] << "\n" << usage << '\n';
            return 2;
        } else words.push_back(args[i]);
    }
    int vehicle = 0, level = 0;
    if (words.size() != 2 || file.empty()) {
        err << usage << '\n';
        return 2;
    }
    if (!number(words[0], 0, CourseTable::kVehicles - 1, vehicle) || !number(words[1], 1, CourseTable::kLevels, level)) {
        err << "courier-drive course-map: VEHICLE is 0 to 2 and LEVEL 1 to 20\n";
        return 2;
    }
    if (const std::string problem = engine::Assets::Check(); !problem.empty()) {
        err << "courier-drive course-map: " << problem << '\n';
        return 1;
    }
    const CourseTable table = CourseTable::Load(engine::AssetPath("courses/levels.json"));
    // LEVEL counts from 1 on the command line and from 0 in the table, so level 1 is slot 0.
    const std::string path = engine::AssetPath("courses/" + table.CourseFile(vehicle, level - 1));
    const CourseGeometry course(LoadCourse(path));
    if (!engine::WritePng(file, DrawCourseMap(course, size))) {
        err << "courier-drive course-map: can't write " << file << '\n';
        return 1;
    }
    out << "course-map: vehicle " << vehicle << " level " << level << " (" << path << ") drawn in " << file << '\n';
    if (const std::string fault = FindCourseFault(course); !fault.empty()) {
        err << "courier-drive course-map: " << path << ": " << fault << '\n';
        return 1;
    }
    return 0;
}

}  // namespace courier
