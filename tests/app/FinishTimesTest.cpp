// The autopilot's finish times on a few levels stay where they were measured: faster simulation
// code must not change the game. One physics step (0.02 s) of slack. Each level is driven alone,
// from the game's start (tools/levels chains five in a process, which can end a step or two apart).
#include "AppTestSupport.h"

#include <cmath>
#include <regex>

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

}  // namespace

TEST_F(AppTest, TheAutopilotFinishesLevelsInTheTimesMeasuredBefore) {
    const std::string script = Write("level.txt", "wait-level-end 300\nprint-level\nquit\n");
    const std::regex line(R"(level (\w+) vehicle (\d) level (\d+) mode (\w+) control (\d) time ([\d.]+))");
    for (const Level& l : kLevels) {
        SCOPED_TRACE(::testing::Message() << "vehicle " << l.vehicle << " level " << l.level << " " << l.mode
                                          << " control " << l.control);
        const std::string save = data + "-" + std::to_string(l.vehicle) + "-" + std::to_string(l.level);
        ASSERT_EQ(Run({"prefs", "set", "GameControl", "int", std::to_string(l.control), "--data-dir", save}).code, 0);
        const apptest::Result r = Run({"--headless", "--scene", "gameplay", "--vehicle", std::to_string(l.vehicle),
                                       "--level", std::to_string(l.level), "--mode", l.mode, "--autopilot",
                                       "--data-dir", save, "--script", script});
        ASSERT_EQ(r.code, 0) << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(r.out, m, line)) << r.out;
        EXPECT_EQ(m[1].str(), "cleared");
        EXPECT_EQ(std::stoi(m[5].str()), l.control);
        EXPECT_LE(std::fabs(std::stod(m[6].str()) - l.seconds), 0.02 + 1e-6) << "finished in " << m[6].str() << " s";
    }
}
