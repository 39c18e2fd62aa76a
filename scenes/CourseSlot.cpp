// Building a course slot's content at its first activation.
#include "scenes/CourseSlot.h"

#include "engine/core/GameObject.h"
#include "content/CourseArt.h"
#include "scenes/CourseBuilder.h"

namespace courier {

void CourseSlot::Awake() {
    if (built_) return;
    built_ = true;
    BuildCourse(gameObject(), *CourseArt::Get(courseFile, fallbackFile, slot));
}

}  // namespace courier
