// Reads course files (JSON) into CourseLayout, checking every value against what a real course holds.
#include "content/CourseData.h"

#include "engine/core/DataReader.h"

#include <array>
#include <cmath>
#include <utility>

namespace courier {

using engine::DataRange;
using engine::DataReader;

namespace {

// What a real course holds, in one place. A value outside its range is named in the log and its
// default stands in; a list longer than its limit, or a centreline longer than kMaxLength,
// refuses the file, and the plain straight stands in.
constexpr engine::DataFormat kFormat{
    .maxBytes = engine::FileLimits::kCourse.maxBytes, .maxDepth = 8, .missingIsProblem = false, .notANumber = "is not a finite number"};
constexpr std::size_t kMaxName = 64;
constexpr DataRange kRoadHalfWidth{1.0f, 50.0f};     // world units
constexpr DataRange kShoulderWidth{0.1f, 100.0f};
constexpr DataRange kGroundMargin{1.0f, 2000.0f};
constexpr DataRange kExitMargin{1.0f, 1000.0f};
constexpr DataRange kBankBlend{0.5f, 500.0f};
constexpr DataRange kPosition{-10000.0f, 10000.0f};  // origin and sliders, each axis
constexpr DataRange kHeading{-720.0f, 720.0f};       // degrees
constexpr std::size_t kMaxSegments = 256;
constexpr DataRange kStraightLength{0.5f, 5000.0f};
// A radius within this range can still be refused later: FindCourseFault also wants it no smaller
// than the road's outer half-width along the curve.
constexpr DataRange kCurveRadius{5.0f, 5000.0f};
constexpr DataRange kCurveAngle{-720.0f, 720.0f};
// Wider than kMaxBank on purpose of the two-step check in Segment: a bank of 50 passes this range,
// then gets its own message there and becomes 0.
constexpr DataRange kBank{-90.0f, 90.0f};
constexpr float kMaxBank = 45.0f;                    // either way, exclusive
constexpr DataRange kRise{-200.0f, 200.0f};
constexpr DataRange kBumpSpacing{0.5f, 100.0f};
constexpr DataRange kBumpHeight{-2.0f, 2.0f};
// The limits per segment don't bound the total: 256 straights of 5000 would make 1,280,000 units,
// and one curve of radius 5000 through 720 degrees is already about 62,800. Read therefore adds
// the lengths up.
constexpr float kMaxLength = 20000.0f;               // the whole centreline
// Negative distances are accepted here; whether a start or finish really lies on the road is for
// FindCourseFault to say.
constexpr DataRange kDistance{-kMaxLength, kMaxLength};
constexpr DataRange kOffset{-1000.0f, 1000.0f};
constexpr DataRange kHeight{-100.0f, 100.0f};
constexpr DataRange kSpinSpeed{-3600.0f, 3600.0f};   // degrees per second
// The lists that build objects are capped at what a course can hold and still load and run at a
// phone's frame rate, well above the sixty courses' largest (11 tyres, 7 props, 35 obstacles,
// 952 scenery pieces, 99 water areas): each tyre, prop and piece is an object with its own
// renderers, drawn and sorted every frame, so 20,000 tyres took 41 s for 120 frames and 20,000
// depots 20 s and 1 GB to load.
constexpr std::size_t kMaxGoldTyres = 200;
constexpr std::size_t kMaxProps = 200;
constexpr std::size_t kMaxSliders = 1000;
constexpr std::size_t kMaxKind = 32;
// WidestGap goes through the whole list for each obstacle on the way to the finish, so the work
// grows with the square of this number: up to 250,000 pairs at the cap.
constexpr std::size_t kMaxObstacles = 500;
constexpr std::size_t kMaxScenery = 2000;
constexpr std::size_t kMaxWater = 500;
constexpr std::size_t kMaxOutline = 64;
constexpr DataRange kYaw{-720.0f, 720.0f};
constexpr DataRange kScale{0.05f, 50.0f};
constexpr DataRange kExtraHalfWidth{1.0f, 50.0f};

// Names as the files write them, by kind.
template <class Kind, std::size_t N>
struct Names {
    // N must equal the number of rows given. A spare entry would hold a null name, and Find
    // compares every entry's name with a std::string.
    std::array<std::pair<const char*, Kind>, N> table;
    // Leaves `out` untouched when the name isn't found, so callers can set their default
    // beforehand. The match is exact, capitals included.
    bool Find(const std::string& name, Kind& out) const {
        for (const auto& [n, k] : table)
            if (name == n) {
                out = k;
                return true;
            }
        return false;
    }
};

constexpr Names<CourseTheme, 4> kThemes{{{{"meadow", CourseTheme::Meadow},
                                          {"town", CourseTheme::Town},
                                          {"country", CourseTheme::Country},
                                          {"coast", CourseTheme::Coast}}}};
constexpr Names<CourseProp::Kind, 4> kPropKinds{{{{"windmill", CourseProp::Kind::Windmill},
                                                  {"sign", CourseProp::Kind::Sign},
                                                  {"turbine", CourseProp::Kind::Turbine},
                                                  {"beacon", CourseProp::Kind::Beacon}}}};
using ObstacleKind = CourseObstacle::Kind;
// A new obstacle kind needs a row here to be readable from a file and a case in ObstacleSize, from
// which the gap check takes its footprint.
constexpr Names<ObstacleKind, 7> kObstacleKinds{{{{"cone", ObstacleKind::Cone},
                                        {"barrier", ObstacleKind::Barrier},
                                        {"crates", ObstacleKind::Crates},
                                        {"car", ObstacleKind::Car},
                                        {"haybale", ObstacleKind::HayBale},
                                        {"rock", ObstacleKind::Rock},
                                        {"barrel", ObstacleKind::Barrel}}}};
using SceneryKind = CourseScenery::Kind;
constexpr Names<SceneryKind, 17> kSceneryKinds{{{{"house", SceneryKind::House},
                                        {"shop", SceneryKind::Shop},
                                        {"flats", SceneryKind::Flats},
                                        {"tree", SceneryKind::Tree},
                                        {"pine", SceneryKind::Pine},
                                        {"bush", SceneryKind::Bush},
                                        {"lamp", SceneryKind::Lamp},
                                        {"fence", SceneryKind::Fence},
                                        {"hedge", SceneryKind::Hedge},
                                        {"barn", SceneryKind::Barn},
                                        {"silo", SceneryKind::Silo},
                                        {"hay", SceneryKind::Hay},
                                        {"rock", SceneryKind::Rock},
                                        {"hill", SceneryKind::Hill},
                                        {"hut", SceneryKind::Hut},
                                        {"boat", SceneryKind::Boat},
                                        {"depot", SceneryKind::Depot}}}};

// The kind named by `field`, or false (noted) for an unknown one; `fallback` names what stands in.
template <class Kind, std::size_t N>
bool KindOf(const DataReader& o, const Names<Kind, N>& names, Kind& out, const char* fallback) {
    std::string name;
    // No kind at all is not an error: `out` keeps the value the caller's object started with, and
    // the entry is kept.
    if (!o.Field("kind").present()) return true;
    if (!o.String("kind", name, kMaxKind)) return false;
    if (names.Find(name, out)) return true;
    // `fallback` is only text for the log. What really happens on false is up to the caller: props
    // turn into windmills, obstacles and scenery are dropped.
    o.Field("kind").Note(" \"" + name + "\" is unknown; " + fallback);
    return false;
}

// `def` is a copy that the fields found are written over, so a spot giving only a distance keeps
// the default offset and height.
CourseSpot Spot(const DataReader& o, CourseSpot def) {
    if (!o.isObject()) {
        o.Note(" is not an object; using the default");
        return def;
    }
    o.Float("distance", def.distance, kDistance);
    o.Float("offset", def.offset, kOffset);
    o.Float("height", def.height, kHeight);
    return def;
}

// One segment, or false (noted) when it is to be skipped.
bool Segment(const DataReader& s, CourseSegment& seg) {
    std::string type;
    if (!s.isObject() || !s.Field("type").isString()) {
        s.Note(" has no \"type\"; skipped");
        return false;
    }
    // `type` can still be empty after this; the unknown-type message below then shows "?" in its
    // place.
    s.Quiet().String("type", type, kMaxKind);
    if (type == "straight") {
        seg.kind = CourseSegment::Kind::Straight;
        s.Float("length", seg.length, kStraightLength);
    } else if (type == "curve") {
        seg.kind = CourseSegment::Kind::Curve;
        s.Float("radius", seg.radius, kCurveRadius);
        s.Float("angle", seg.angle, kCurveAngle);
        s.Float("bank", seg.bank, kBank);
        // Tests the size of the bank, so -45 is refused just like 45, while 44 is kept. Only the
        // bank is reset; the curve itself stays.
        if (std::fabs(seg.bank) >= kMaxBank) {
            s.Field("bank").Note(" must stay below 45 degrees; using 0");
            seg.bank = 0.0f;
        }
    } else {
        s.Note(" has an unknown type \"" + (type.empty() ? std::string("?") : type) + "\"; skipped");
        return false;
    }
    // These fields apply to straights and curves alike, so they are read after the branches.
    s.Float("rise", seg.rise, kRise);
    s.Float("halfWidth", seg.halfWidth, kExtraHalfWidth);
    s.Bool("bridge", seg.bridge);
    // Absent bumps pass without a word. Bumps of the wrong type are noted, but the segment is
    // still used, without them.
    if (const DataReader b = s.Field("bumps"); b.present()) {
        if (b.isObject()) {
            b.Float("spacing", seg.bumpSpacing, kBumpSpacing);
            b.Float("height", seg.bumpHeight, kBumpHeight);
        } else {
            b.Note(" is not an object; no bumps");
        }
    }
    return true;
}

// Length along the centreline, matching the sum in CourseCheck's FoldedCurve. The angle's sign
// only tells the turning direction: radius 100 through -90 degrees is about 157 units. Rise is not
// counted.
float SegmentLength(const CourseSegment& s) {
    return s.kind == CourseSegment::Kind::Curve ? s.radius * std::fabs(s.angle) * engine::Math::Deg2Rad : s.length;
}

// Fills a layout that starts with its defaults. Problems with single values are noted and reading
// goes on; Refuse marks the whole file as unusable, which Read checks once after the segments and
// Finish acts on at the end.
CourseLayout Read(const DataReader& r) {
    CourseLayout c;
    const std::string& w = r.source();
    r.String("name", c.name, kMaxName);
    if (const DataReader t = r.Field("theme"); t.present()) {
        std::string theme;
        // An unknown name leaves the theme at the layout's default, since Find writes only on a
        // match.
        if (t.ReadString(theme, kMaxKind) && !kThemes.Find(theme, c.theme))
            t.Note(" \"" + theme + "\" is unknown; using meadow");
    }
    r.Float("roadHalfWidth", c.roadHalfWidth, kRoadHalfWidth);
    r.Float("shoulderWidth", c.shoulderWidth, kShoulderWidth);
    r.Float("groundMargin", c.groundMargin, kGroundMargin);
    r.Float("exitMargin", c.exitMargin, kExitMargin);
    r.Float("bankBlend", c.bankBlend, kBankBlend);
    r.Vec3("origin", c.origin, kPosition);
    r.Float("heading", c.heading, kHeading);

    const DataReader segs = r.Field("segments");
    // Refuse doesn't leave the function. The code below still runs, so it has to cope with a
    // missing or empty list until the ok() test.
    if (!segs.isArray() || segs.size() == 0) r.Refuse(w + " has no \"segments\" list");
    std::vector<CourseSegment> list;
    if (segs.ReadArray(kMaxSegments)) {
        float length = 0.0f;
        for (std::size_t i = 0; i < segs.size(); ++i) {
            CourseSegment seg;
            // A skipped segment adds neither a piece nor length: its neighbours join directly, and
            // places given by distance beyond it land on a different part of the road.
            if (!Segment(segs.At(i), seg)) continue;
            list.push_back(seg);
            length += SegmentLength(seg);
        }
        // Reached when each entry was skipped, for example when all have unknown types.
        if (list.empty()) r.Refuse(w + " has no usable segment");
        // Exactly kMaxLength is still allowed. Five straights of 5000 add up to 25,000 and refuse
        // the file.
        if (length > kMaxLength)
            r.Refuse(w + ": segments add up to " + DataReader::NumberText(length) + " units of road, more than " +
                     DataReader::NumberText(kMaxLength));
    }
    // Once refused, the file's layout will be thrown away, so the places and the long lists are
    // not read.
    if (!r.ok()) return c;
    c.segments = std::move(list);

    // The layout's own start is passed as the default, not a blank spot, so a partly filled object
    // keeps the rest of that start.
    if (const DataReader s = r.Field("vehicleStart"); s.present()) c.vehicleStart = Spot(s, c.vehicleStart);
    else s.Note(" is missing; starting at distance 30");
    if (const DataReader s = r.Field("finishLine"); s.present()) c.finishLine = Spot(s, c.finishLine);
    else s.Note(" is missing; using the default place");

    // The callback always returns true, so a malformed tyre is kept at the default spot instead of
    // being dropped.
    ReadEach(r.Field("goldTyres"), kMaxGoldTyres, c.goldTyres, [](const DataReader& t, CourseSpot& spot) {
        spot = Spot(t, CourseSpot{});
        return true;
    });
    ReadEach(r.Field("props"), kMaxProps, c.props, [](const DataReader& p, CourseProp& prop) {
        prop.at = Spot(p, CourseSpot{});
        if (p.isObject()) {
            p.Float("speed", prop.speed, kSpinSpeed);
            // Unlike an obstacle, a prop with an unknown kind is kept, as a windmill. One that
            // isn't an object is kept as well, with its default values.
            if (!KindOf(p, kPropKinds, prop.kind, "a windmill")) prop.kind = CourseProp::Kind::Windmill;
        }
        return true;
    });
    ReadEach(r.Field("obstacles"), kMaxObstacles, c.obstacles, [](const DataReader& o, CourseObstacle& ob) {
        ob.at = Spot(o, CourseSpot{});
        // Spot has already noted an entry that isn't an object, so it is dropped here without a
        // second message. An unknown kind is dropped too, since a guessed obstacle could close the
        // road.
        if (!o.isObject() || !KindOf(o, kObstacleKinds, ob.kind, "skipped")) return false;
        o.Float("yaw", ob.yaw, kYaw);
        return true;
    });
    ReadEach(r.Field("scenery"), kMaxScenery, c.scenery, [](const DataReader& o, CourseScenery& item) {
        item.at = Spot(o, CourseSpot{});
        if (!o.isObject() || !KindOf(o, kSceneryKinds, item.kind, "skipped")) return false;
        o.Float("yaw", item.yaw, kYaw);
        o.Float("scale", item.scale, kScale);
        o.Int("variant", item.variant, 0, 15);
        return true;
    });
    // An area is kept only if at least three good points remain. The count is tested twice: on the
    // list as written, and on what was read from it.
    ReadEach(r.Field("water"), kMaxWater, c.water, [](const DataReader& o, CourseWater& w) {
        const DataReader pts = o.Field("outline");
        if (!o.isObject() || !pts.isArray() || pts.size() < 3) {
            (o.isObject() ? pts : o).Note(" must be an outline of at least three [x, z] points; skipped");
            return false;
        }
        if (!pts.ReadArray(kMaxOutline)) return false;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            const DataReader pt = pts.At(k);
            float x = 0.0f, z = 0.0f;
            // Both numbers must be read before a point is added, so a bad z never leaves half a
            // point. The other branch notes only a wrong shape; a pair whose number failed is left
            // out without this message.
            if (pt.isArray() && pt.size() == 2 && pt.At(0).ReadFloat(x, kPosition) && pt.At(1).ReadFloat(z, kPosition))
                w.outline.emplace_back(x, z);
            else if (!(pt.isArray() && pt.size() == 2))
                pt.Note(" is not an [x, z] point; skipped");
        }
        // Four points of which two are bad leave two, which enclose no area, so the water is
        // dropped.
        return w.outline.size() >= 3;
    });
    ReadEach(r.Field("sliders"), kMaxSliders, c.sliders, [](const DataReader& s, engine::Vector3& p) {
        p = engine::Vector3(0);
        // A slider whose position can't be read is dropped, not placed at the origin.
        return s.ReadVec3(p, kPosition);
    });
    return c;
}

// The shared end of LoadCourse and ParseCourse. A refused file gives a fresh default layout, so no
// half-read values from Read reach the caller.
CourseLayout Finish(const DataReader& r) {
    CourseLayout c = Read(r);
    if (!r.Finish("using a plain straight")) return CourseLayout();
    return c;
}

}  // namespace

// Full sizes as x, y, z, with y the height. CourseCheck takes half the diagonal of x and z as an
// obstacle's reach, so enlarging one here can make a course that passed fail its gap check.
engine::Vector3 ObstacleSize(CourseObstacle::Kind kind) {
    switch (kind) {
        case CourseObstacle::Kind::Cone: return {0.6f, 0.9f, 0.6f};
        case CourseObstacle::Kind::Barrier: return {2.4f, 1.1f, 0.5f};
        case CourseObstacle::Kind::Crates: return {1.6f, 1.6f, 1.6f};
        case CourseObstacle::Kind::Car: return {1.9f, 1.5f, 4.2f};
        case CourseObstacle::Kind::HayBale: return {1.6f, 1.6f, 1.6f};
        case CourseObstacle::Kind::Rock: return {1.8f, 1.2f, 1.8f};
        case CourseObstacle::Kind::Barrel: return {0.8f, 1.1f, 0.8f};
    }
    // Reached only by a value outside the enum. With no default case in the switch, compilers can
    // warn when a new kind has no size.
    return {1.0f, 1.0f, 1.0f};
}

CourseLayout LoadCourse(const std::string& path) { return Finish(DataReader::Load(path, kFormat)); }

// Applies the same format limits and checks to text already in memory; `source` takes the place of
// the path in messages.
CourseLayout ParseCourse(const std::string& text, const std::string& source) {
    return Finish(DataReader::Parse(text, source, kFormat));
}

}  // namespace courier
