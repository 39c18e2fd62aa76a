// A level's course object on the driving screen: built from its course file when first switched on.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace courier {

// The driving screen holds 60 of these, switched off; the level controller switches on one, and
// only that one builds its meshes and colliders (at its first activation, before it starts).
class CourseSlot : public engine::Component {
public:
    CourseSlot(std::string file, std::string fallback, std::string slotName = "")
        : courseFile(std::move(file)), fallbackFile(std::move(fallback)), slot(std::move(slotName)) {}
    CourseSlot(const CourseSlot&) = default;

    std::string courseFile;    // full path of the course file
    std::string fallbackFile;  // full path of the default course, for a missing file
    std::string slot;          // where the table names it ("vehicles[0].levels[3]"), for log lines

    bool built() const { return built_; }

    void Awake() override;

    const char* typeName() const override { return "CourseSlot"; }

private:
    bool built_ = false;
};

}  // namespace courier
