// Courses that can't be driven are refused with a line naming the file and the fault: a road that
// crosses or folds over itself, a finish the start doesn't lead to, a start outside the exit volume.
// The new course fields are read field by field.
#include "tests/scenes/SceneFixture.h"

#include "engine/render/AssetPath.h"
#include "content/CourseArt.h"
#include "content/CourseCheck.h"

#include <fstream>

using namespace courier;

namespace {

// A plain straight with every value a case may edit: 200 long, half-width 5, verge 4, margin 8.
std::string Course(const std::string& segments = R"([{"type": "straight", "length": 200}])",
                   const std::string& start = R"({"distance": 20})", const std::string& finish = R"({"distance": 180})",
                   const std::string& extra = "") {
    // The arguments are pasted in as raw JSON, so each must be a complete value. The extra text
    // follows the finish line's value directly and has to bring its own leading comma, as in ,
    // "theme": "space".
    return R"({"roadHalfWidth": 5, "shoulderWidth": 4, "exitMargin": 8, "origin": [0, 0, 0], "segments": )" + segments +
           R"(, "vehicleStart": )" + start + R"(, "finishLine": )" + finish + extra + "}";
}

// Runs the text through the parser, the geometry and the check, without a file or the loader's
// fallback. An empty result means the course is drivable.
std::string Fault(const std::string& text) { return FindCourseFault(CourseGeometry(ParseCourse(text, "c.json"))); }

}  // namespace

// The cases sit on both sides of each limit. Road and verge reach 5 + 4 = 9 from the centre line,
// so a curve of radius 10 passes and one of radius 8 folds. The 270 degree loop leaves the first
// straight at 100, comes back square to it and cuts it at 60. An offset of 7 is on the verge, past
// the road's edge at 5, and is refused for start and finish alike. The circuit ends where it
// began, and that meeting is no crossing.
TEST_F(SceneTest, ACourseThatCantBeDrivenIsNamedByItsFault) {
    // The obstacle cases show that position matters as well as number. One car at 3.5 leaves the
    // other side open, while cars at -3 and 3 close the road even when they stand 2 units apart
    // along it, and the fault gives the first one's distance, 100. The same pair at 190 is
    // accepted because the finish is at 180.
    struct Case {
        const char* name;
        std::string text;
        // A fragment of the expected message, so a case needn't repeat the whole line with its
        // distances.
        const char* fault;  // empty: drivable
    } cases[] = {
        {"a plain straight", Course(), ""},
        {"a circuit", Course(R"([{"type": "straight", "length": 100}, {"type": "curve", "radius": 30, "angle": 180},
                                 {"type": "straight", "length": 100}, {"type": "curve", "radius": 30, "angle": 180}])",
                              R"({"distance": 20})", R"({"distance": 150})"),
         ""},
        {"a hairpin as tight as the road's reach", Course(R"([{"type": "straight", "length": 100}, {"type": "curve", "radius": 10, "angle": -180},
                                                            {"type": "straight", "length": 100}])",
                                                         R"({"distance": 20})", R"({"distance": 200})"),
         ""},
        {"a loop back across the road", Course(R"([{"type": "straight", "length": 100}, {"type": "curve", "radius": 40, "angle": 270},
                                                 {"type": "straight", "length": 150}])",
                                              R"({"distance": 20})", R"({"distance": 300})"),
         "the road crosses itself"},
        {"a curve tighter than the road", Course(R"([{"type": "straight", "length": 100}, {"type": "curve", "radius": 8, "angle": 90},
                                                   {"type": "straight", "length": 100}])"),
         "the road folds over itself in segments[1]"},
        {"the finish behind the start", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})", R"({"distance": 10})"),
         "lies behind the start"},
        {"the finish past the end", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})", R"({"distance": 250})"),
         "lies past the road's end"},
        {"the finish off the road", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})",
                                           R"({"distance": 180, "offset": 7})"),
         "the finish line lies off the road"},
        {"one parked car", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})", R"({"distance": 180})",
                                  R"(, "obstacles": [{"kind": "car", "distance": 100, "offset": 3.5}])"),
         ""},
        {"cars parked on both sides", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})", R"({"distance": 180})",
                                             R"(, "obstacles": [{"kind": "car", "distance": 100, "offset": -3},
                                                                {"kind": "car", "distance": 102, "offset": 3}])"),
         "obstacles close the road at 100"},
        {"the road closed behind the finish", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20})", R"({"distance": 180})",
                                                     R"(, "obstacles": [{"kind": "car", "distance": 190, "offset": -3},
                                                                        {"kind": "car", "distance": 190, "offset": 3}])"),
         ""},
        {"the start far off the road", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20, "offset": 30})"),
         "the exit volume does not enclose the start"},
        {"the start high above the road", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20, "height": 40})"),
         "the exit volume does not enclose the start"},
        {"the start past the end", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 300})", R"({"distance": 350})"),
         "the start at 300 lies off the road"},
        {"the start on the verge", Course(R"([{"type": "straight", "length": 200}])", R"({"distance": 20, "offset": 7})"),
         "the start lies off the road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fault = Fault(c.text);
        // An empty fragment needs its own comparison: find("") succeeds at 0 in any string, so a
        // drivable course with an unexpected fault would pass.
        if (*c.fault == '\0') EXPECT_EQ(fault, "");
        else EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

// Uses a real file because the loader, unlike the bare check, has to name the path, report what it
// drives instead and return art built from the fallback.
TEST_F(SceneTest, TheCourseLoaderSaysWhichFileCantBeDrivenAndDrivesTheDefault) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "courier-course-check";
    std::filesystem::create_directories(dir);
    const std::string bad = (dir / "loop.json").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(bad) << Course(R"([{"type": "straight", "length": 100}, {"type": "curve", "radius": 40, "angle": 270},
                                    {"type": "straight", "length": 150}])",
                                 R"({"distance": 20})", R"({"distance": 300})");
    const std::string fallback = engine::AssetPath("courses/straight.json");
    // Art kept from an earlier test could be returned without reading or logging anything, so the
    // cache is emptied first. The log is cleared too, because the counts below must be exactly
    // one.
    CourseArt::ClearCache();
    engine::Log::ClearHistory();
    const auto art = CourseArt::Get(bad, fallback);
    EXPECT_EQ(LogCount("Course data: " + bad + ": the road crosses itself"), 1);
    EXPECT_EQ(LogCount("driving " + fallback + " instead"), 1);
    // The source names the course that is driven, not the one asked for.
    EXPECT_EQ(art->source, fallback);
    EXPECT_EQ(FindCourseFault(*art->geometry), "") << "the default course is drivable";
    // The fault of the refused file stays on the art although its geometry is the fallback's, so a
    // caller can still tell that the requested course was turned down.
    EXPECT_NE(art->fault, "");
    CourseArt::ClearCache();
    std::filesystem::remove_all(dir);
}

// One course mixes good and bad values, to show that a bad one costs its own field or entry and
// the rest is still read. Each problem is logged under its place in the file.
TEST_F(SceneTest, TheCoursesNewFieldsAreReadFieldByField) {
    engine::Log::ClearHistory();
    const CourseLayout c = ParseCourse(
        Course(R"([{"type": "straight", "length": 100, "halfWidth": 3.5}, {"type": "straight", "length": 50, "bridge": true},
                   {"type": "straight", "length": 50, "bridge": "yes"}])",
               R"({"distance": 20})", R"({"distance": 180})",
               R"(, "theme": "space", "obstacles": [{"kind": "cone", "distance": 50, "offset": 3}, {"kind": "tank", "distance": 60}],
                  "scenery": [{"kind": "house", "distance": 10, "offset": 20, "scale": 2, "variant": 3},
                              {"kind": "castle", "distance": 10}, {"kind": "tree", "distance": 30, "offset": -15, "scale": 0}],
                  "water": [{"outline": [[0, 0], [10, 0], [10, 10]]}, {"outline": [[0, 0], [1, 1]]}, {"outline": [[0, 0], [1, 1], "x"]}],
                  "props": [{"kind": "turbine", "distance": 40, "offset": 20}, {"kind": "beacon", "distance": 60, "offset": -20}])"),
        "c.json");
    ASSERT_EQ(c.segments.size(), 3u);
    EXPECT_EQ(c.segments[0].halfWidth, 3.5f);
    EXPECT_TRUE(c.segments[1].bridge);
    // The string "yes" is not taken as true; the flag keeps its default.
    EXPECT_FALSE(c.segments[2].bridge);
    EXPECT_EQ(LogCount("c.json: segments[2].bridge"), 1);
    EXPECT_EQ(c.theme, CourseTheme::Meadow);
    EXPECT_EQ(LogCount("c.json: theme \"space\" is unknown; using meadow"), 1);
    ASSERT_EQ(c.obstacles.size(), 1u) << "an unknown obstacle is left out";
    EXPECT_EQ(LogCount("c.json: obstacles[1].kind \"tank\" is unknown; skipped"), 1);
    // The unknown castle is dropped, so the tree moves from index 2 in the file to index 1 here.
    // The log still calls it scenery[2], the place where a course's author would look for it.
    ASSERT_EQ(c.scenery.size(), 2u);
    EXPECT_EQ(c.scenery[0].kind, CourseScenery::Kind::House);
    EXPECT_EQ(c.scenery[0].variant, 3);
    EXPECT_EQ(c.scenery[0].scale, 2.0f);
    EXPECT_EQ(c.scenery[1].scale, 1.0f) << "a scale out of range keeps the default";
    EXPECT_EQ(LogCount("c.json: scenery[1].kind \"castle\" is unknown"), 1);
    EXPECT_EQ(LogCount("c.json: scenery[2].scale"), 1);
    // The first outline has three points and is kept. The second has two. The third also has just
    // two usable points, but it is reported for the entry that is not a point.
    ASSERT_EQ(c.water.size(), 1u);
    EXPECT_EQ(LogCount("c.json: water[1].outline must be an outline of at least three"), 1);
    EXPECT_EQ(LogCount("c.json: water[2].outline[2] is not an [x, z] point"), 1);
    ASSERT_EQ(c.props.size(), 2u);
    EXPECT_EQ(c.props[0].kind, CourseProp::Kind::Turbine);
    EXPECT_EQ(c.props[1].kind, CourseProp::Kind::Beacon);

    // The narrow stretch eases in and the bridge has no embankment.
    const CourseGeometry g(c);
    // Segment 0 asks for 3.5, yet at distance 0 the road still has the course's general half-width
    // of 5. By 90 the change is complete.
    EXPECT_NEAR(g.HalfWidthAt(90.0f), 3.5f, 1e-4f);
    EXPECT_NEAR(g.HalfWidthAt(0.0f), 5.0f, 1e-4f);
    EXPECT_TRUE(g.At(125.0f).bridge);
    // The bridge covers 100 to 150 and the next segment 150 to 200, so 125 and 175 are the
    // middles, well away from the joints. The bridge ends 0.35 past the road's edge, while the
    // ordinary stretch carries the full verge, 5 + 4 = 9.
    EXPECT_NEAR(g.OuterHalfWidthAt(125.0f), 5.35f, 1e-3f);
    EXPECT_NEAR(g.OuterHalfWidthAt(175.0f), 9.0f, 1e-3f);
}
