// The autopilot's finish times on a few levels stay where they were measured: faster simulation
// code must not change the game. One physics step (0.02 s) of slack. Each level is driven alone,
// from the game's start (tools/levels chains five in a process, which can end a step or two apart).
#include "AppTestSupport.h"

#include <cmath>
#include <cstdio>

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
    for (const Level& l : kLevels) {
        SCOPED_TRACE(::testing::Message() << "vehicle " << l.vehicle << " level " << l.level << " " << l.mode
                                          << " control " << l.control);
        const std::string save = data + "-" + std::to_string(l.vehicle) + "-" + std::to_string(l.level);
        ASSERT_EQ(Run({"prefs", "set", "GameControl", "int", std::to_string(l.control), "--data-dir", save}).code, 0);
        const apptest::Result r = Run({"--headless", "--scene", "gameplay", "--vehicle", std::to_string(l.vehicle),
                                       "--level", std::to_string(l.level), "--mode", l.mode, "--autopilot",
                                       "--data-dir", save, "--script", script});
        ASSERT_EQ(r.code, 0) << r.err;
        // "level cleared vehicle V level L mode M control C time SECONDS ..." (std::regex trips GCC 12's
        // -Wmaybe-uninitialized in the sanitizer build).
        const std::size_t at = r.out.rfind("level ", r.out.find(" vehicle "));
        char outcome[16] = {}, mode[16] = {};
        int vehicle = -1, level = -1, control = -1;
        double seconds = -1;
        ASSERT_NE(at, std::string::npos) << r.out;
        ASSERT_EQ(std::sscanf(r.out.c_str() + at, "level %15s vehicle %d level %d mode %15s control %d time %lf", outcome,
                              &vehicle, &level, mode, &control, &seconds),
                  6)
            << r.out;
        EXPECT_EQ(std::string(outcome), "cleared");
        EXPECT_EQ(control, l.control);
        EXPECT_LE(std::fabs(seconds - l.seconds), 0.02 + 1e-6) << "finished in " << seconds << " s";
    }
}
