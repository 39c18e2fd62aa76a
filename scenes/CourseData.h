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
};

// A place along the centreline: distance from the course's start, sideways offset (right positive)
// and height above the road.
struct CourseSpot {
    float distance = 0.0f;
    float offset = 0.0f;
    float height = 0.0f;
};

struct CourseProp {
    enum class Kind { Windmill, Sign };
    Kind kind = Kind::Windmill;
    CourseSpot at;
    float speed = 90.0f;      // degrees per second
};

struct CourseLayout {
    std::string name = "straight";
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
};

// Reads a course file. Never fails: a bad value is logged in one line naming file and field, and
// its default stands in; a file that can't be trusted as a whole (unreadable, too big, nested too
// deep, no usable segment, a list or the centreline too long) is refused in one line, and the
// default course (a plain straight with a finish line) stands in.
CourseLayout LoadCourse(const std::string& path);
CourseLayout ParseCourse(const std::string& text, const std::string& source);

}  // namespace courier
