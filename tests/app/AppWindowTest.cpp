// courier-drive with its window, under Xvfb: the windowed loop runs, and both screenshot paths write a PNG.
#include "AppTestSupport.h"

using namespace apptest;

namespace {
// A PNG file starts with these eight bytes.
bool IsPng(const std::string& path) { return ReadAll(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }
}  // namespace

TEST_F(AppTest, WindowedRunOfAFewFramesExitsZero) {
    const Result r = Run({"--frames", "5", "--window", "640x360", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(AppTest, ScreenshotOptionWritesThePngAndQuits) {
    const std::string shot = dir + "/shot.png";
    const Result r = Run({"--screenshot", shot, "--screenshot-at", "0.1", "--window", "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(IsPng(shot));
}

TEST_F(AppTest, ScreenshotThatCannotBeWrittenIsAFailedRun) {
    const Result r = Run({"--screenshot", dir + "/no/such/dir/shot.png", "--screenshot-at", "0", "--window",
                          "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 1) << r.err;
}

TEST_F(AppTest, ScriptScreenshotWritesThePngAndTheScriptGoesOn) {
    const std::string script =
        Write("s.txt", "wait-frames 2\nscreenshot \"" + dir + "/a shot.png\"\nwait-frames 1\nquit 4\n");
    const Result r = Run({"--script", script, "--window", "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_TRUE(IsPng(dir + "/a shot.png"));
}
