// Hostile runs of the real process: SIGTERM while the game is busy (a scene load waiting on art that
// takes seconds to draw) still ends the run within about a second, with 143 and its save committed;
// a screen past any phone's is clamped.
#include "tests/app/AppTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>

using apptest::AppTest;
using apptest::ReadAll;
using apptest::Result;
namespace fs = std::filesystem;

namespace {

TEST_F(AppTest, SigtermInTheMiddleOfALongLoadCommitsAndExits143WithinASecond) {
    // A copy of the assets whose menu backdrop takes seconds to draw: 9,000 full-screen
    // rectangles, under the element limit, so the menu's load waits on it (up to its budget).
    const char* env = std::getenv("COURIER_ASSETS");
    const std::string source = env && *env ? env : "assets";
    const std::string assets = dir + "/assets";
    fs::copy(source, assets, fs::copy_options::recursive);
    {
        std::ofstream svg(assets + "/ui/menu_backdrop.svg", std::ios::trunc);
        svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)";
        for (int i = 0; i < 9000; ++i)
            svg << "<rect x=\"" << i % 10 << "\" y=\"" << i % 10 << R"(" width="1270" height="710" opacity="0.5" fill="#)"
                << std::hex << ((i * 2654435761u) & 0xffffffu) << std::dec << "\"/>";
        svg << "</svg>";
    }
    const std::string script =
        Write("s.txt", "set-pref kept int 9\nprint-pref kept\nwait 0.2\nload-scene menu\nwait 1000000000\n");
    ::setenv("COURIER_ASSETS", assets.c_str(), 1);
    const pid_t pid = Start({"--headless", "--scene", "placeholder", "--script", script, "--data-dir", data});
    ::setenv("COURIER_ASSETS", source.c_str(), 1);

    // The setting is written and committed in the first frame; the load follows a few frames on.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadAll(dir + "/stdout").find("pref kept 9") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, SIGTERM);
    const Result r = Wait(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();

    EXPECT_EQ(r.code, 128 + SIGTERM) << r.err;
    EXPECT_NE(r.err.find("stopped by signal 15 while busy; settings committed"), std::string::npos) << r.err;
    // Bounded generously for a loaded machine; the watcher acts after half a second.
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(Run({"prefs", "get", "kept", "--data-dir", data}).out, "9\n");
}

}  // namespace

namespace {

// A virtual screen past any phone's is clamped with one line, never allocated (16384x16384 took GBs).
TEST_F(AppTest, AScreenLargerThanAnyPhoneIsClampedWithOneLine) {
    const struct {
        const char* size;
        const char* line;
    } cases[] = {
        {"16384x16384", "--window 16384x16384 is larger than 4096x4096; using 4096x4096"},
        {"1x16384", "--window 1x16384 is larger than 4096x4096; using 1x4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const Result r = Run({"--headless", "--window", c.size, "--frames", "2", "--data-dir", data});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    }
}

}  // namespace
