// A course as data: its centreline segments, road profile and where things stand along it.
#pragma once

#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace courier {

struct CourseSegment {
    enum class Kind { Straight, Curve };
    Kind kind = Kind::Straight;
    float length = 100.0f;      // straight: world units
    float radius = 50.0f;       // curve: centreline radius
    float angle = 90.0f;        // curve: degrees, positive turns right
    float bank = 0.0f;          // curve: degrees, the inside edge lower
    float rise = 0.0f;          // height gained over the segment (ramps), eased in and out
    float bumpSpacing = 0.0f;   // a bump field: distance between bump crests (0 = none)
    float bumpHeight = 0.0f;
    float halfWidth = 0.0f;     // the road's half-width on this segment (0 = the course's), eased in
    bool bridge = false;        // a deck with railings and piers instead of embankments
};

// A place along the centreline: distance from the course's start, sideways offset (right positive)
// and height above the road.
struct CourseSpot {
    float distance = 0.0f;
    float offset = 0.0f;
    float height = 0.0f;
};

struct CourseProp {
    enum class Kind { Windmill, Sign, Turbine, Beacon };
    Kind kind = Kind::Windmill;
    CourseSpot at;
    float speed = 90.0f;      // degrees per second
};

// Something solid on or beside the road that the driver steers round.
struct CourseObstacle {
    enum class Kind { Cone, Barrier, Crates, Car, HayBale, Rock, Barrel };
    Kind kind = Kind::Cone;
    CourseSpot at;
    float yaw = 0.0f;  // degrees, relative to the road's heading
};

// An obstacle's solid box: across the road, up, along it (at yaw 0), world units.
engine::Vector3 ObstacleSize(CourseObstacle::Kind kind);

// A piece of the place the road runs through: merged into the course's static scenery.
struct CourseScenery {
    enum class Kind { House, Shop, Flats, Tree, Pine, Bush, Lamp, Fence, Hedge, Barn, Silo, Hay, Rock, Hill, Hut, Boat, Depot };
    Kind kind = Kind::Tree;
    CourseSpot at;
    float yaw = 0.0f;    // degrees, relative to the road's heading (0: its front faces the road)
    float scale = 1.0f;
    int variant = 0;     // picks among the kind's colour schemes
};

// Still water: a convex outline on the ground, world x and z.
struct CourseWater {
    std::vector<engine::Vector2> outline;
};

// The ground, verge and road colours of a course's surroundings.
enum class CourseTheme { Meadow, Town, Country, Coast };

struct CourseLayout {
    std::string name = "straight";
    CourseTheme theme = CourseTheme::Meadow;
    float roadHalfWidth = 5.0f;    // world units
    float shoulderWidth = 6.0f;    // embankment from the road edge down to the grass
    float groundMargin = 100.0f;    // grass beyond the course's box
    float exitMargin = 20.0f;      // the exit trigger beyond the course's box
    float bankBlend = 15.0f;       // distance over which a curve's bank builds up and fades
    engine::Vector3 origin{0.0f, 0.0f, -30.0f};
    float heading = 0.0f;          // degrees about y; 0 = +z
    std::vector<CourseSegment> segments{CourseSegment{CourseSegment::Kind::Straight, 320.0f}};
    CourseSpot vehicleStart{30.0f, 0.0f, 0.0f};
    CourseSpot finishLine{300.0f, 0.0f, 0.0f};
    std::vector<CourseSpot> goldTyres;
    std::vector<CourseProp> props;
    std::vector<engine::Vector3> sliders;  // world positions of back-and-forth props
    std::vector<CourseObstacle> obstacles;
    std::vector<CourseScenery> scenery;
    std::vector<CourseWater> water;
};

// Reads a course file. Never fails: a bad value is logged in one line naming file and field, and
// its default stands in; a file that can't be trusted as a whole (unreadable, too big, nested too
// deep, no usable segment, a list or the centreline too long) is refused in one line, and the
// default course (a plain straight with a finish line) stands in. So is a course that can't be
// driven: its road crosses or folds over itself, its finish line can't be reached from the start
// (behind it, past the road's end, off the road, or the road closed by obstacles), or its exit
// volume doesn't enclose the start.
CourseLayout LoadCourse(const std::string& path);
CourseLayout ParseCourse(const std::string& text, const std::string& source);

}  // namespace courier
