// courier-drive with its window, under Xvfb: the windowed loop runs, and both screenshot paths write a PNG.
#include "AppTestSupport.h"

#include <algorithm>
#include <cstdlib>

using namespace apptest;

namespace {
// A PNG file starts with these eight bytes.
bool IsPng(const std::string& path) { return ReadAll(path).rfind("\x89PNG\r\n\x1a\n", 0) == 0; }
}  // namespace

// No script or screenshot is given here, so the frame count is what ends the run. A failed check
// prints the child's stderr with the exit code.
TEST_F(AppTest, WindowedRunOfAFewFramesExitsZero) {
    const Result r = Run({"--frames", "5", "--window", "640x360", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
}

// No --frames limit is passed, so the exit with code 0 has to come from the screenshot option
// itself.
TEST_F(AppTest, ScreenshotOptionWritesThePngAndQuits) {
    const std::string shot = dir + "/shot.png";
    const Result r = Run({"--screenshot", shot, "--screenshot-at", "0.1", "--window", "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(IsPng(shot));
}

TEST_F(AppTest, ScreenshotThatCannotBeWrittenIsAFailedRun) {
    // The parent folders under dir are never created, so opening the file for writing fails.
    const Result r = Run({"--screenshot", dir + "/no/such/dir/shot.png", "--screenshot-at", "0", "--window",
                          "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 1) << r.err;
}

TEST_F(AppTest, ScriptScreenshotWritesThePngAndTheScriptGoesOn) {
    // The file name holds a space, hence the quotes inside the script. The exit code 4 comes from
    // the last command, so it shows that the lines after the screenshot ran too.
    const std::string script =
        Write("s.txt", "wait-frames 2\nscreenshot \"" + dir + "/a shot.png\"\nwait-frames 1\nquit 4\n");
    const Result r = Run({"--script", script, "--window", "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_TRUE(IsPng(dir + "/a shot.png"));
}

TEST_F(AppTest, ContextLossMidRunRebuildsTheRendererAndTheRunGoesOn) {
    // Frames are run on both sides of the loss, and the screenshot comes after it, so the picture
    // is taken by the rebuilt renderer. Code 5 is reached only at the script's end, past the
    // expect-log line.
    const std::string script = Write("s.txt", "wait-frames 3\ngl-context-lost\nwait-frames 2\nscreenshot \"" + dir +
                                                  "/after.png\"\nwait-frames 1\n"
                                                  "expect-log every GPU resource is rebuilt\nquit 5\n");
    const Result r = Run({"--script", script, "--window", "320x180", "--data-dir", data});
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_TRUE(IsPng(dir + "/after.png"));
}

TEST_F(AppTest, GlOptionNamesTheContextAndAnUnknownOneIsABadOption) {
    for (const char* api : {"es", "desktop"}) {
        const Result r = Run({"--gl", api, "--frames", "3", "--window", "320x180", "--data-dir", data});
        EXPECT_EQ(r.code, 0) << api << ": " << r.err;
    }
    // A bad option exits with 2, apart from the 1 of a run that fails, and the message must name
    // the option.
    const Result bad = Run({"--gl", "vulkan", "--frames", "1", "--data-dir", data});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--gl"), std::string::npos) << bad.err;
}

TEST_F(AppTest, WithoutEsTheGameFallsBackToDesktopGlUnlessEsWasAskedFor) {
    // SDL through an EGL library that is not there: no ES context can be made.
    setenv("SDL_OPENGL_ES_DRIVER", "1", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so", 1);
    const std::string log = dir + "/run.log";
    // This run names no --gl, so it may fall back; the next one asks for es and must fail instead.
    const Result fallback = Run({"--frames", "3", "--window", "320x180", "--data-dir", data, "--log", log}, {"COURIER_GL"});
    const Result es = Run({"--gl", "es", "--frames", "3", "--window", "320x180", "--data-dir", data});
    // Both variables are removed before the checks, so that later runs started from this test
    // process don't inherit them.
    unsetenv("SDL_OPENGL_ES_DRIVER");
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    EXPECT_EQ(fallback.code, 0) << fallback.err;
    EXPECT_NE(ReadAll(log).find("no OpenGL ES 3.0 context"), std::string::npos);
    EXPECT_NE(ReadAll(log).find("using desktop OpenGL 3.3"), std::string::npos);
    EXPECT_EQ(es.code, 1);
    EXPECT_NE(es.err.find("no OpenGL ES 3.0 context"), std::string::npos) << es.err;
    // Exactly one newline means the failure is reported as a single line.
    EXPECT_EQ(std::count(es.err.begin(), es.err.end(), '\n'), 1) << es.err;
}

// Fonts and art come out of a zip of the assets too (the headless loop reads no fonts).
TEST_F(AppTest, TheWindowedGameDrawsFromAZipArchiveOfTheAssets) {
    // An unset and an empty variable both give the relative folder "assets".
    const char* env = std::getenv("COURIER_ASSETS");
    const std::string assets = env && *env ? env : "assets";
    const std::string zip = dir + "/assets.zip";
    // The tool's path is relative, so the test must run from the folder that holds tools. A failed
    // packing returns here, before COURIER_ASSETS is changed.
    ASSERT_EQ(std::system(("python3 tools/pack-assets " + zip + " " + assets + " >/dev/null").c_str()), 0);
    ::setenv("COURIER_ASSETS", zip.c_str(), 1);
    const std::string shot = dir + "/selection.png";
    const Result r = Run({"--scene", "carselection", "--screenshot", shot, "--screenshot-at", "0.5", "--window", "640x360",
                          "--data-dir", data});
    ::setenv("COURIER_ASSETS", assets.c_str(), 1);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(IsPng(shot));
    // The exit code alone doesn't tell whether a file was missed, so stderr must also be free of
    // read and text messages.
    EXPECT_EQ(r.err.find("cannot read"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Text:"), std::string::npos) << r.err;
}
