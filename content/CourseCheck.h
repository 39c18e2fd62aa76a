// Whether a course can be driven: a road that never crosses itself, a finish line the start leads
// to, an exit volume round the start.
#pragma once

#include "content/CourseGeometry.h"

#include <string>

namespace courier {

// The widest vehicle with room to spare: a gap between obstacles narrower than this closes the road.
inline constexpr float kCoursePassage = 3.2f;

// What makes the course undrivable, as one clause ("the road crosses itself near 120 and 480"), or
// empty when nothing does. The first fault found is named.
std::string FindCourseFault(const CourseGeometry& course);

}  // namespace courier
