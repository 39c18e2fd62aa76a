// Vehicle and course data files: the shipped ones read cleanly; bad or missing data is logged and defaulted.
#include "GameFixture.h"

#include "engine/render/AssetPath.h"
#include "content/CourseData.h"
#include "content/CourseGeometry.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

using namespace courier;

TEST_F(GameTest, TheShippedDataReadsWithoutAComplaint) {
    const VehicleCatalog cat = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    const CourseLayout course = LoadCourse(engine::AssetPath("courses/testdrive.json"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty history.
    EXPECT_TRUE(engine::Log::History().empty()) << engine::Log::History().front();
    ASSERT_FALSE(cat.vehicles().empty());
    // Get falls back to the first vehicle for an index it does not have, so the index is checked
    // too; otherwise a missing vehicle 0 would go unnoticed.
    EXPECT_EQ(cat.Get(0).index, 0);
    EXPECT_EQ(course.name, "testdrive");
    EXPECT_GE(course.segments.size(), 5u);
}

// One default per field: a bare wheel and car component, the built-in van and the shipped van agree,
// and a built vehicle's components carry its data's settings whole.
TEST_F(GameTest, TheComponentsDefaultsAreTheBuiltInVanAndTheBuiltVehiclesCarryTheirData) {
    engine::GameObject* bare = engine::GameObject::Create("bare");
    const Wheel* w = bare->AddComponent<Wheel>();
    // The cast narrows the component to its settings, so that the comparison covers these and not
    // the state the wheel has while running.
    EXPECT_TRUE(static_cast<const WheelSettings&>(*w) == WheelSettings{});
    // The one literal value here. The other checks compare defaults with defaults, and would all
    // still pass if the default itself were changed by mistake.
    EXPECT_FLOAT_EQ(w->wheelRadius, 0.42f);
    const VehicleTuning builtIn;
    EXPECT_TRUE(static_cast<const WheelSettings&>(builtIn.wheel) == WheelSettings{});
    EXPECT_TRUE(builtIn.car == CarSettings{});

    const VehicleCatalog cat = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    // The shipped file repeats the defaults, so changing a default in the code means changing
    // vehicles.json as well, and the other way round.
    EXPECT_TRUE(static_cast<const WheelSettings&>(cat.Get(0).wheel) == WheelSettings{}) << "the shipped van";
    EXPECT_TRUE(cat.Get(0).car == CarSettings{}) << "the shipped van";
    for (const VehicleTuning& t : cat.vehicles()) {
        SCOPED_TRACE(t.name);
        // Vehicles stand 10 m apart by index, so that the ones built earlier in the loop are not
        // in the way.
        engine::GameObject* v = BuildVehicle(t, engine::Vector3(10.0f * static_cast<float>(t.index), 2, 0), 0.0f);
        const Car* car = v->GetComponent<Car>();
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(static_cast<const CarSettings&>(*car) == t.car);
        EXPECT_EQ(car->centerOfMass, t.body.centerOfMass);
        for (const char* mount : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"}) {
            engine::Transform* m = v->transform().Find(mount);
            // A mount that cannot be found becomes a null wheel, so the assertion names it instead
            // of the test crashing on a null pointer.
            const Wheel* wheel = m ? m->gameObject().GetComponent<Wheel>() : nullptr;
            ASSERT_NE(wheel, nullptr) << mount;
            EXPECT_TRUE(static_cast<const WheelSettings&>(*wheel) == static_cast<const WheelSettings&>(t.wheel)) << mount;
        }
    }
}

TEST_F(GameTest, UnreadableVehicleDataFallsBackToTheBuiltInVanWithOneLine) {
    struct Case { const char* name; std::string text; } cases[] = {
        {"not JSON", "{ vehicles: ["},
        {"no list", R"({"cars": []})"},
        {"empty list", R"({"vehicles": []})"},
        {"not an object", R"([1, 2, 3])"},
        {"nothing usable", R"({"vehicles": [7, "x"]})"},
    };
    // The cases fail at different depths: the syntax, the top-level type, the list itself, and the
    // entries in the list. The result must be the same for each of them: a catalog with one
    // vehicle, the built-in van.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::ClearHistory();
        const VehicleCatalog cat = VehicleCatalog::Parse(c.text, "test.json");
        ASSERT_EQ(cat.vehicles().size(), 1u);
        EXPECT_EQ(cat.Get(0).body.mass, VehicleTuning{}.body.mass);
        EXPECT_EQ(LogCount("using the built-in van"), 1);
    }
    engine::Log::ClearHistory();
    // A file that cannot be opened is reported by its path, which tells it apart from a file that
    // opens but does not parse.
    VehicleCatalog::Load("/nonexistent/vehicles.json");
    EXPECT_EQ(LogCount("cannot read /nonexistent/vehicles.json"), 1);
}

TEST_F(GameTest, EachBadVehicleValueIsNamedAndKeepsItsDefault) {
    // One entry with many faults at once. Each field is judged by itself, so a bad mass does not
    // cost the good drag next to it, and the vehicle as a whole is kept.
    const VehicleCatalog cat = VehicleCatalog::Parse(R"({"vehicles": [{
        "index": 0, "name": "Test",
        "body": {"mass": -3, "drag": 0.1, "angularDrag": 0.2, "centerOfMass": [0, "low", 0],
                 "colliders": [{"center": [0, 1, 0], "size": [1, 0, 1]}]},
        "mounts": {"frontLeft": [-1, 0, 1], "frontRight": [1, 0, 1], "backLeft": [-1, 0, -1], "backRight": [1, 0, -1]},
        "wheel": {"wheelRadius": "big", "forwardSlipForce": 0},
        "car": {"maxMotorSpeed": 33, "rearWheelDrive": "yes"},
        "look": {"body": [2, 0, 0]}
    }, {"index": 0}]})", "bad.json");
    const VehicleTuning& v = cat.Get(0);
    // The expected fallbacks are taken from a default tuning and not written out, so they follow a
    // change of the defaults.
    const VehicleTuning d;
    EXPECT_EQ(v.name, "Test");
    EXPECT_EQ(v.body.mass, d.body.mass);
    EXPECT_EQ(LogCount("bad.json: vehicles[0].body.mass must be a positive number"), 1);
    EXPECT_FLOAT_EQ(v.body.drag, 0.1f);
    // Two of the three numbers are good, but the point is replaced as a whole; a mix of given and
    // default coordinates would be a place nobody chose.
    EXPECT_EQ(v.body.centerOfMass, d.body.centerOfMass);
    EXPECT_EQ(LogCount("vehicles[0].body.centerOfMass is not three finite numbers"), 1);
    // One collider with a size of 0 on one axis is enough for the whole list to fall back to the
    // default one.
    EXPECT_EQ(v.body.colliders.size(), d.body.colliders.size());
    EXPECT_EQ(LogCount("vehicles[0].body.colliders must be"), 1);
    EXPECT_EQ(v.mounts.frontLeft, engine::Vector3(-1, 0, 1));
    EXPECT_EQ(v.wheel.wheelRadius, d.wheel.wheelRadius);
    EXPECT_EQ(LogCount("vehicles[0].wheel.wheelRadius is not a number"), 1);
    EXPECT_EQ(v.wheel.forwardSlipForce, d.wheel.forwardSlipForce) << "a divisor may not be 0";
    // A field that is left out is logged too, not only one with a bad value.
    EXPECT_EQ(LogCount("vehicles[0].wheel.suspensionForce is missing"), 1);
    EXPECT_FLOAT_EQ(v.car.maxMotorSpeed, 33.0f);
    EXPECT_EQ(v.car.rearWheelDrive, d.car.rearWheelDrive);
    EXPECT_EQ(LogCount("vehicles[0].car.rearWheelDrive is not true or false"), 1);
    EXPECT_EQ(LogCount("vehicles[0].look.body is not three numbers from 0 to 1"), 1);
    // The second entry has the same index as the first. The first one stays and the repeat is
    // dropped, so an index stands for one vehicle.
    EXPECT_EQ(cat.vehicles().size(), 1u);
    EXPECT_EQ(LogCount("vehicles[1] repeats vehicle index 0; skipped"), 1);
}

TEST_F(GameTest, AMissingVehicleIndexFallsBackToTheFirstWithOneLine) {
    const VehicleCatalog cat;
    // Addresses are compared: Get returns a reference into the catalog, not a copy, so the catalog
    // has to outlive what is taken from it.
    EXPECT_EQ(&cat.Get(2), &cat.vehicles().front());
    EXPECT_EQ(LogCount("no vehicle 2"), 1);
    // The line names the file the vehicle was looked for in.
    const VehicleCatalog read = VehicleCatalog::Parse(R"({"vehicles": [{"index": 0, "name": "Van"}]})", "v.json");
    // The returned vehicle is not needed here, only the line that the call logs.
    read.Get(2);
    EXPECT_EQ(LogCount("Vehicle data: v.json has no vehicle 2; using \"Van\""), 1);
}

TEST_F(GameTest, BadCourseDataIsLoggedAndAPlainStraightStandsIn) {
    struct Case { const char* name; std::string text; const char* line; } cases[] = {
        {"not JSON", "{{", "is not a JSON object"},
        {"no segments", R"({"name": "x"})", "has no \"segments\" list"},
        {"only unusable segments", R"({"segments": [{"type": "loop"}, 3]})", "has no usable segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::ClearHistory();
        const CourseLayout s = ParseCourse(c.text, "course.json");
        EXPECT_EQ(s.name, CourseLayout{}.name);
        EXPECT_EQ(LogCount(c.line), 1);
        const CourseGeometry g(s);
        EXPECT_GT(g.length(), 150.0f);
    }
    // From here on the course has usable segments, so it is kept, and only the bad values in it
    // are replaced.
    engine::Log::ClearHistory();
    const CourseLayout s = ParseCourse(
        R"({"segments": [{"type": "straight", "length": -4}, {"type": "curve", "radius": 20, "angle": 90, "bank": 60}],
            "vehicleStart": {"distance": "far"}})",
        "course.json");
    ASSERT_EQ(s.segments.size(), 2u);
    EXPECT_EQ(s.segments[0].length, CourseSegment{}.length);
    EXPECT_EQ(LogCount("segments[0].length must be a positive number"), 1);
    // A bank that is too steep becomes 0; it is not cut down to the limit of 45.
    EXPECT_EQ(s.segments[1].bank, 0.0f);
    EXPECT_EQ(LogCount("segments[1].bank must stay below 45 degrees"), 1);
    EXPECT_EQ(s.vehicleStart.distance, CourseSpot{30.0f}.distance);
    EXPECT_EQ(LogCount("vehicleStart.distance is not a finite number"), 1);
}

TEST_F(GameTest, TheCourseGeometryFollowsItsSegments) {
    CourseLayout s;
    s.origin = engine::Vector3(0);
    // The numbers after the kind are length, radius, angle, bank and rise, and each kind uses its
    // own: 100 m straight, a right turn of 90 degrees with radius 50 and bank 10, then 40 m that
    // climb by 2 m.
    s.segments = {{CourseSegment::Kind::Straight, 100.0f},
                  {CourseSegment::Kind::Curve, 0, 50.0f, 90.0f, 10.0f},
                  {CourseSegment::Kind::Straight, 40.0f, 0, 0, 0, 2.0f}};
    const CourseGeometry g(s);
    // A quarter circle of radius 50 is 78.54 m long, so the total is 100 + 78.54 + 40 = 218.54.
    EXPECT_NEAR(g.length(), 100.0f + 50.0f * engine::Math::PI / 2 + 40.0f, 1e-2f);
    const CourseSample end = g.At(g.length());
    EXPECT_NEAR(end.heading, 90.0f, 1e-3f) << "a right turn of 90 degrees";
    // The road starts along z. The straight ends at z = 100, the turn adds 50 to both x and z, and
    // the last 40 m run along x, which gives (90, 150).
    EXPECT_NEAR(end.center.x, 50.0f + 40.0f, 1e-2f);
    EXPECT_NEAR(end.center.z, 150.0f, 1e-2f);
    EXPECT_NEAR(end.center.y, 2.0f + CourseGeometry::kRoadLift, 1e-4f) << "the ramp's rise";
    // Mid-curve the bank lowers the inside (right) edge and raises the outside.
    const float mid = 100.0f + 50.0f * engine::Math::PI / 4;
    EXPECT_NEAR(g.At(mid).bank, 10.0f, 1e-3f);
    // Positive offsets lie to the right of the direction of travel, here the inside of the curve.
    EXPECT_LT(g.SurfacePoint(mid, 4.0f).y, g.SurfacePoint(mid, -4.0f).y);
    EXPECT_NEAR(g.SurfacePoint(mid, 5.0f).y, CourseGeometry::kRoadLift, 1e-4f) << "the inside edge stays at road height";
    EXPECT_EQ(g.At(1.0f).bank, 0.0f) << "the bank builds up inside the curve";
}

namespace {

// A small circuit (closed, as testdrive is) with every value in range; cases edit one value.
const std::string kLoop = R"({"name": "loop", "groundMargin": 100, "origin": [0, 0, -30],
    "segments": [{"type": "straight", "length": 100}, {"type": "curve", "radius": 30, "angle": 180},
                 {"type": "straight", "length": 100}, {"type": "curve", "radius": 30, "angle": 180}],
    "vehicleStart": {"distance": 30}, "finishLine": {"distance": 150}, "sliders": [[0, 0, 0]]})";

// Replaces the first match only, which matters where a text occurs twice: "length": 100} then
// means the first straight. A text that is not found fails the test, since the case would
// otherwise run on unedited data and prove nothing.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The shipped file cut down to its first vehicle, the van: the cases edit that one vehicle.
std::string ShippedVehicles() {
    std::ifstream in(engine::AssetPath("vehicles.json"));
    nlohmann::json file = nlohmann::json::parse(in);
    file["vehicles"] = nlohmann::json::array({file["vehicles"].at(0)});
    // The indented form puts a space after each colon and keeps 20.0 as 20.0, and the cases search
    // for exactly such texts, for example "mass": 20.0. The compact form would not match them.
    return file.dump(2);
}

// The shipped file cut down to its first vehicle, renumbered: a file without vehicle 0.
std::string FirstVehicleAs(const std::string& shipped, int index) {
    nlohmann::json j = nlohmann::json::parse(shipped);
    // A copy, since the list it comes from is replaced two lines further down.
    nlohmann::json first = j["vehicles"].at(0);
    first["index"] = index;
    j["vehicles"] = nlohmann::json::array({first});
    return j.dump();
}

// The text ends in a comma and a space, so it can be put straight in front of another key of the
// object.
std::string Props(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"distance": 10, "offset": 12})";
    return "\"props\": [" + list + "], ";
}

}  // namespace

// What a fuzzing pass over the data files turned up, one case per kind: each file is refused, or
// the bad value replaced by its default, with exactly one line naming file and field, and the
// course still builds with meshes of a bounded size.
TEST_F(GameTest, HostileDataIsRefusedOrBoundedWithOneLine) {
    const std::string van = ShippedVehicles();
    // The brackets are balanced, so the text is valid JSON and has to be refused for its depth
    // alone. Reading 100,000 levels by recursion could use up the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The first two cases use 1e39, which a double can hold but a float, ending near 3.4e38,
    // cannot. The range has to be checked before the value is narrowed, or it would arrive as
    // infinity.
    struct Case {
        const char* name;
        std::string course;    // "": no course file
        std::string vehicles;  // "": no vehicle file
        // The start of the expected line or a part of it; LogCount looks for it in the history.
        const char* line;
        std::function<void(const CourseLayout&, const VehicleCatalog&)> check;
    } cases[] = {
        {"finite double, infinite float", Edit(kLoop, "\"distance\": 30", "\"distance\": 1e39"), "",
         "x.json: vehicleStart.distance: 1e+39 is outside -20000..20000; using 30",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_EQ(c.vehicleStart.distance, 30.0f); }},
        {"finite double, infinite float (vehicle)", "", Edit(van, "\"mass\": 20.0", "\"mass\": -1e39"),
         "v.json: vehicles[0].body.mass must be a positive number (0.1..10000), not -1e+39; using 20",
         [](const CourseLayout&, const VehicleCatalog& v) { EXPECT_EQ(v.Get(0).body.mass, 20.0f); }},
        {"deep nesting", Edit(kLoop, "[[0, 0, 0]]", deep), "",
         "x.json nests lists and objects deeper than 8 levels; using a plain straight",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_EQ(c.name, "straight"); }},
        {"huge segment", Edit(kLoop, "\"length\": 100}", "\"length\": 1e6}"), "",
         "x.json: segments[0].length: 1e+06 is outside 0.5..5000; using 100",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_EQ(c.segments[0].length, 100.0f); }},
        {"huge margin", Edit(kLoop, "\"groundMargin\": 100", "\"groundMargin\": 1e5"), "",
         "x.json: groundMargin: 1e+05 is outside 1..2000; using 100",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_EQ(c.groundMargin, 100.0f); }},
        {"a road of more than 20 km",
         Edit(kLoop, "{\"type\": \"straight\", \"length\": 100}",
              R"({"type": "straight", "length": 5000}, {"type": "straight", "length": 5000},
                 {"type": "straight", "length": 5000}, {"type": "straight", "length": 5000})"),
         "", "x.json: segments add up to 20288.", [](const CourseLayout& c, const VehicleCatalog&) {
             // Four straights of 5,000 m take the place of the first one. With the other straight
             // (100 m) and two half circles of radius 30 (188.5 m) that makes 20,288.5 m. Each
             // segment is within its own limit, so only the sum can be refused.
             EXPECT_EQ(c.name, "straight");
         }},
        {"a list over its limit", Edit(kLoop, "\"sliders\"", Props(201) + "\"sliders\""), "",
         "x.json: props has 201 entries, more than 200; using a plain straight",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_TRUE(c.props.empty()); }},
        {"absurd origin", Edit(kLoop, "[0, 0, -30]", "[0, 1e30, -30]"), "",
         "x.json: origin[1]: 1e+30 is outside -10000..10000; using the default",
         [](const CourseLayout& c, const VehicleCatalog&) { EXPECT_EQ(c.origin, CourseLayout{}.origin); }},
        {"absurd wheel", "", Edit(van, "\"wheelRadius\": 0.42", "\"wheelRadius\": 1e30"),
         "v.json: vehicles[0].wheel.wheelRadius: 1e+30 is outside 0.05..5; using 0.42",
         [](const CourseLayout&, const VehicleCatalog& v) { EXPECT_EQ(v.Get(0).wheel.wheelRadius, 0.42f); }},
        {"no vehicle 0", "", FirstVehicleAs(van, 1),
         "v.json has no vehicle 0; the built-in van stands in as vehicle 0",
         [](const CourseLayout&, const VehicleCatalog& v) {
             // The built-in van is added to the file's vehicle and does not replace it, so index 1
             // still finds the one that was read.
             ASSERT_EQ(v.vehicles().size(), 2u);
             EXPECT_EQ(v.Get(0).index, 0);
             EXPECT_EQ(v.Get(1).index, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::ClearHistory();
        // The side a case does not use gets a default object and is not parsed at all, so it adds
        // no line to the history and the count of one holds for the file under test.
        const CourseLayout course = c.course.empty() ? CourseLayout{} : ParseCourse(c.course, "x.json");
        const VehicleCatalog cat = c.vehicles.empty() ? VehicleCatalog{} : VehicleCatalog::Parse(c.vehicles, "v.json");
        EXPECT_EQ(LogCount(c.line), 1);
        // Together with the check above: the expected line is there, and it is the only one.
        EXPECT_EQ(engine::Log::History().size(), 1u) << engine::Log::History().back();
        c.check(course, cat);

        // The course is built even when its data was refused, since a value that passes the reader
        // could still blow up the meshes. A default course goes through the same steps in the
        // vehicle cases.
        const CourseGeometry g(course);
        MeshBuilder road, ground, markings;
        g.BuildRoad(road);
        g.BuildGround(ground);
        g.BuildMarkings(markings);
        // The stripes go into the same builder as the other markings, so the limit on vertices
        // below takes them in as well.
        g.BuildFinishStripes(markings, course.finishLine.distance, 2.0f);
        EXPECT_LT(road.vertices().size() + ground.vertices().size() + markings.vertices().size(), 100000u);
        // An infinite or NaN distance that slipped through the reader would show up here as a
        // centre that is not finite.
        EXPECT_TRUE(std::isfinite(g.At(course.vehicleStart.distance).center.x));
    }
}
