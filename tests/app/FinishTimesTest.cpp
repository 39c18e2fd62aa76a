// The autopilot's finish times on a few levels stay where they were measured: faster simulation
// code must not change the game. One physics step (0.02 s) of slack. Each level is driven alone,
// from the game's start (tools/levels chains five in a process, which can end a step or two apart).
#include "AppTestSupport.h"

#include <cmath>
#include <map>
#include <sstream>

using apptest::AppTest;

namespace {

struct Level {
    int vehicle, level;
    const char* mode;
    int control;       // 0 buttons, 1 tilt, 2 wheel
    double seconds;    // its finish time before the simulation was sped up, driven alone as here
};

// Each vehicle, each control mode, both game modes, and the busiest course (truck, level 18).
constexpr Level kLevels[] = {
    {0, 1, "adult", 0, 15.200},  {0, 7, "adult", 1, 26.333},  {0, 14, "kids", 0, 62.183},
    {1, 18, "adult", 0, 102.457}, {1, 9, "adult", 2, 50.399}, {2, 12, "adult", 2, 94.339},
    {2, 19, "adult", 1, 112.810},
};

// The words of print-level's line ("level cleared vehicle 0 level 1 ... control 0 time 15.2 ...") by
// name, the state under "level". (Words, not std::regex: GCC 12 warns inside <regex> under the sanitizers.)
bool ReadLevelLine(const std::string& out, std::map<std::string, std::string>& words) {
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        if (l.rfind("level ", 0) != 0) continue;
        std::istringstream in(l);
        std::string key, value;
        in >> key >> value;
        words["level"] = value;
        while (in >> key >> value) words.emplace(key, value);
        return true;
    }
    return false;
}

}  // namespace

TEST_F(AppTest, TheAutopilotFinishesLevelsInTheTimesMeasuredBefore) {
    const std::string script = Write("level.txt", "wait-level-end 300\nprint-level\nquit\n");
    for (const Level& l : kLevels) {
        SCOPED_TRACE(::testing::Message() << "vehicle " << l.vehicle << " level " << l.level << " " << l.mode
                                          << " control " << l.control);
        const std::string save = data + "-" + std::to_string(l.vehicle) + "-" + std::to_string(l.level);
        ASSERT_EQ(Run({"prefs", "set", "GameControl", "int", std::to_string(l.control), "--data-dir", save}).code, 0);
        const apptest::Result r = Run({"--headless", "--scene", "gameplay", "--vehicle", std::to_string(l.vehicle),
                                       "--level", std::to_string(l.level), "--mode", l.mode, "--autopilot",
                                       "--data-dir", save, "--script", script});
        ASSERT_EQ(r.code, 0) << r.err;
        std::map<std::string, std::string> w;
        ASSERT_TRUE(ReadLevelLine(r.out, w) && w.count("control") && w.count("time")) << r.out;
        EXPECT_EQ(w["level"], "cleared");
        EXPECT_EQ(std::stoi(w["control"]), l.control);
        EXPECT_LE(std::fabs(std::stod(w["time"]) - l.seconds), 0.02 + 1e-6) << "finished in " << w["time"] << " s";
    }
}
