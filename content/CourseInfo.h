// Hands a scene's course geometry to whoever drives or inspects it (the test pilot, tests, tools).
#pragma once

#include "engine/core/Component.h"
#include "content/CourseGeometry.h"

#include <memory>

namespace courier {

class CourseInfo : public engine::Component {
public:
    explicit CourseInfo(std::shared_ptr<const CourseGeometry> g) : geometry(std::move(g)) {}
    CourseInfo(const CourseInfo&) = default;

    std::shared_ptr<const CourseGeometry> geometry;

    const char* typeName() const override { return "CourseInfo"; }
};

}  // namespace courier
