// The level table and a course's centreline, printed as JSON.
#include "dev/DataCommands.h"

#include "content/CourseArt.h"
#include "content/CourseData.h"
#include "content/CourseGeometry.h"
#include "engine/core/Log.h"
#include "game/CommonFunctions.h"
#include "game/PrefKeys.h"
#include "game/gameplay.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>

namespace courier {

// Fills three arrays with one entry per vehicle, in vehicle order, by calling the game's own
// lookups with zero-based indices. No scene is loaded for it.
int RunPrintLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || args[0] != "--json") {
        err << "usage: courier-drive print-levels --json\n";
        return 2;
    }
    nlohmann::json limits = nlohmann::json::array(), extra = nlohmann::json::array(), base = nlohmann::json::array();
    for (int v = 0; v < CommonFunctions::totalZones; ++v) {
        nlohmann::json l = nlohmann::json::array(), b = nlohmann::json::array();
        for (int level = 0; level < CommonFunctions::totalLevels; ++level) {
            // std::stoi throws on text that doesn't start with a number, so the table must hold an
            // entry for each level and vehicle pair the loops ask for.
            l.push_back(std::stoi(CommonFunctions::getGameDictionaryData(PrefKeys::TimeKey(level, v))));
            // Zero seconds lies within the limit, so the score that comes back is the whole base.
            b.push_back(gameplay::LevelScore(level, v, 0.0));
        }
        limits.push_back(std::move(l));
        base.push_back(std::move(b));
        extra.push_back(gameplay::ExtraSeconds(v));
    }
    const nlohmann::json doc = {{"vehicles", CommonFunctions::totalZones},
                                {"levels", CommonFunctions::totalLevels},
                                {"limits", limits},
                                {"extra", extra},
                                {"base", base}};
    out << doc.dump() << '\n';
    return 0;
}

int RunCourseSamplesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1) {
        err << "usage: courier-drive course-samples FILE\n";
        return 2;
    }
    const std::string& file = args[0];
    // The loader hands back no status, so the log's growth is the sign of failure. The size has to
    // be taken before the load, and a single line logged while the course is built, whatever its
    // severity, refuses the file.
    const std::size_t before = engine::Log::History().size();
    const CourseGeometry course(LoadCourse(file), CourseArt::kStep, CourseArt::kCoarseStep);
    const auto& log = engine::Log::History();  // the reader's lines are echoed to stderr
    if (log.size() > before) {
        err << "course-samples: " << file << " is not a course the game reads as it stands (see the lines above)\n";
        return 1;
    }
    nlohmann::json samples = nlohmann::json::array();
    for (const CourseSample& s : course.samples())
        samples.push_back({s.distance, s.center.x, s.center.y, s.center.z, s.heading});
    // The two steps are the constants the course was built with above, so a reader of the JSON
    // knows the spacing behind the samples.
    const nlohmann::json doc = {{"file", file},
                                {"length", course.length()},
                                {"closed", course.closed()},
                                {"step", CourseArt::kStep},
                                {"coarseStep", CourseArt::kCoarseStep},
                                {"samples", samples}};
    out << doc.dump() << '\n';
    return 0;
}

}  // namespace courier
