// A course drawn from above for review: road, start, finish, gold tyres, obstacles and exit volume.
#pragma once

#include "engine/render/Image.h"
#include "content/CourseGeometry.h"

#include <ostream>
#include <string>
#include <vector>

namespace courier {

// The course on a square picture `size` pixels wide, +z up and +x to the right (as seen from
// above): the exit volume tinted, the verges and road (bridges in timber), water, scenery as dots,
// obstacles in red, the gold tyres as gold rings, the start as a green arrow and the finish line
// chequered across the road.
engine::Image DrawCourseMap(const CourseGeometry& course, int size = 1024);

// `courier-drive course-map VEHICLE LEVEL --out FILE.png [--size PIXELS]`: the map of the course
// that level LEVEL (1 to 20) of vehicle VEHICLE (0 to 2) drives. 0 when written; 1 when it can't
// be written or the course can't be driven (the map is still written, the fault named); 2 for bad
// arguments.
int RunCourseMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace courier
