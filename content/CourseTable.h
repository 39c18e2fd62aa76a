// Which course file each (vehicle, level) slot of the driving screen drives, from assets/courses/levels.json.
#pragma once

#include <array>
#include <string>

namespace courier {

class CourseTable {
public:
    static constexpr int kVehicles = 3;
    static constexpr int kLevels = 20;

    // Reads the table. Never fails: a missing or bad file, or a bad entry, is logged in one line
    // naming the file and field, and the slots it spoils drive the default course.
    static CourseTable Load(const std::string& path);
    static CourseTable Parse(const std::string& text, const std::string& source);

    // The course file of a slot, as a path under assets/courses/; the default one for a slot out of range.
    const std::string& CourseFile(int vehicle, int level) const;
    const std::string& defaultFile() const { return default_; }

private:
    std::string default_ = "straight.json";
    std::array<std::array<std::string, kLevels>, kVehicles> files_{};
};

}  // namespace courier
