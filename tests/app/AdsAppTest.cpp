// courier-drive's ad settings: --ads on the command line and ads.json in the save folder.
#include "tests/app/AppTestSupport.h"

using apptest::AppTest;
using apptest::Lines;
using apptest::Result;

// Checks that a malformed --ads option is a usage error ending the run with code 2, while a
// malformed entry in the saved ads.json is only logged and the game carries on.
TEST_F(AppTest, AMalformedAdsOptionIsOneLineAndExitCode2) {
    for (const char* spec : {"AdNetA=maybe", "AdNetZ=ready", "AdNetB=ready:soon"}) {
        const Result r = Run({"--headless", "--frames", "1", "--ads", spec, "--data-dir", data});
        EXPECT_EQ(r.code, 2) << spec;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("--ads"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--ads", "AdNetA=failed:0.5,AdNetC=off", "--data-dir", data}).code, 0);
}

TEST_F(AppTest, AMalformedEntryOfTheSavedAdsFileIsOneLogLineAndTheRunGoesOn) {
    std::filesystem::create_directories(data);
    std::ofstream(data + "/ads.json") << R"({"AdNetA": {"delay": 0.5}, "AdNetB": {"fill": 3}})";
    // If the log line is missing, the script itself fails and the exit code is no longer 0.
    const std::string script = Write("s.txt", "expect-log \"ads.json: AdNetB.fill must be\"\nquit\n");
    const Result r = Run({"--headless", "--platform", "android", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    int lines = 0;
    // Counts mentions of the file name instead of newlines, since stderr may carry unrelated log
    // lines.
    for (std::size_t at = r.err.find("ads.json"); at != std::string::npos; at = r.err.find("ads.json", at + 1)) ++lines;
    EXPECT_EQ(lines, 1) << r.err;
    EXPECT_NE(r.err.find("AdNetB is off"), std::string::npos) << r.err;
}

namespace {

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A start straight into a screen past the menu sets up what the menu would have: sound on for a
// fresh save, and (on Android) the ads once, not again on a reload or at the menu's first arrival;
// the menu's next arrival sets them up again as every arrival does.
TEST_F(AppTest, ADirectStartSetsUpSoundAndAdsOnceAsTheMenuWould) {
    const std::string level = "wait-scene gameplay 10\nwait 2\nexpect-pref GameSound 1\n"
                              "tap controlsUI/btnPause\nwait 0.5\ntap popupSettings/btnRestart\nwait 0.1\n"
                              "wait-scene gameplay 10\nwait 1\n";
    const std::string menus = "tap controlsUI/btnPause\nwait 0.5\ntap popupSettings/btnHome\nwait 0.1\n"
                              "wait-scene mainmenu 10\nwait 2\n"
                              "load-scene mainmenu\nwait 0.1\nwait-scene mainmenu 10\nwait 2\n";
    const struct {
        const char* platform;
        bool toMenu;
        int setUps, banners;
    } cases[] = {{"android", false, 1, 1}, {"android", true, 2, 2}, {"linux", false, 1, 0}, {"linux", true, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + (c.toMenu ? ", then the menu twice" : ""));
        std::filesystem::remove_all(data);
        const std::string script = Write("direct.txt", level + (c.toMenu ? menus : "") + "quit\n");
        const Result r = Run({"--headless", "--platform", c.platform, "--scene", "gameplay", "--script", script,
                              "--data-dir", data});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Count(r.err, "Init Ads"), c.setUps) << r.err;
        EXPECT_EQ(Count(r.err, "show banner ads"), c.banners) << r.err;
        EXPECT_EQ(Count(r.err, "OnLoaded banner"), c.banners) << r.err;
    }
    // A stored silence stays: the direct start only fills in a missing setting.
    std::filesystem::remove_all(data);
    ASSERT_EQ(Run({"prefs", "set", "GameSound", "int", "0", "--data-dir", data}).code, 0);
    const Result r = Run({"--headless", "--scene", "gameplay", "--frames", "5", "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Run({"prefs", "get", "GameSound", "--data-dir", data}).out, "0\n");
}
