// Builds a course's objects (surfaces, finish gate and tape, gold tyres, exit volume, props) under a parent.
#pragma once

#include "engine/core/GameObject.h"
#include "content/CourseArt.h"

namespace courier {

// Everything goes under `parent` at the course's own world coordinates (the parent stays at the
// origin). The parent gets a CourseInfo with the geometry.
void BuildCourse(engine::GameObject& parent, const CourseArt& art);

}  // namespace courier
