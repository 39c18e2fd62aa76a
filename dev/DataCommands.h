// Commands that print what the game holds for the tools (tools/levels, tools/make-courses and
// their tests), so the tools keep no copy of it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace courier {

// `courier-drive print-levels --json`: the level table as JSON, {"vehicles": 3, "levels": 20,
// "limits": [[seconds by level] by vehicle], "extra": [seconds by vehicle], "base": [[points...]...]}.
// The limits are the table's, before the vehicle's extra seconds. Exit 2 for bad usage.
int RunPrintLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `courier-drive course-samples FILE`: the centreline the game builds from a course file, as JSON:
// {"file", "length", "closed", "step", "coarseStep", "samples": [[distance, x, y, z, heading], ...]}.
// Exit 1 when the file can't be read as a course (the reader's lines go to stderr), 2 for bad usage.
int RunCourseSamplesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace courier
