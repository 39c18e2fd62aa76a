// The whole loop in the real game, by the scripted feed alone: splash, menu, a mode, a vehicle, a
// level driven to the finish by the autopilot, the cleared popup's next level, retry and home, then
// the pause popup's level list and back to the menu. A new process reads the progress back.
#include "AppTestSupport.h"

using namespace apptest;

TEST_F(AppTest, TheWholeLoopFromTheSplashToClearedLevelsAndBackToTheMenu) {
    // After a tap that reloads the screen it is on, the script waits two frames so that wait-scene
    // sees the reload rather than the screen about to be left.
    const std::string script = Write("loop.txt", R"(
wait-scene splash 1
wait-scene menu 5
wait 0.4
tap btnCloseAds
wait 0.4
tap btnPlay
wait 0.3
tap btnAdultMode
wait-scene carselection 3
tap btnGo
wait 0.3
tap 0
wait-scene gameplay 5
autopilot on
wait-object popupLevelCleared 120
expect-pref type1level0zone0locked 2
expect-pref type1level1zone0locked 1
wait 0.5
tap btnLCDone
wait-frames 2
wait-scene gameplay 5
wait-object popupLevelCleared 120
expect-pref type1level1zone0locked 2
wait 0.5
tap btnLCRestart
wait-frames 2
wait-scene gameplay 5
wait-object popupLevelCleared 120
wait 0.5
tap btnLCHome
wait-scene mainmenu 5
wait 0.5
tap btnPlay
wait 0.3
tap btnKidsMode
wait-scene carselection 3
tap btnGo
wait 0.3
tap 0
wait-scene gameplay 5
autopilot off
wait 0.5
tap btnPause
wait 0.5
tap btnLevels
wait-scene carselection 5
wait 0.3
tap popupLevels/content/btnBack
wait 0.3
tap btnBack
wait-scene mainmenu 5
print-pref totalscore_adult
quit
)");
    const Result r = Run({"--headless", "--script", script, "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    // Levels 1 and 2 cleared (the second twice), level 3 open, in Adult mode only.
    EXPECT_EQ(Run({"prefs", "get", "type1level0zone0locked", "--data-dir", data}).out, "2\n");
    EXPECT_EQ(Run({"prefs", "get", "type1level1zone0locked", "--data-dir", data}).out, "2\n");
    EXPECT_EQ(Run({"prefs", "get", "type1level2zone0locked", "--data-dir", data}).out, "1\n");
    EXPECT_EQ(Run({"prefs", "get", "type0level1zone0locked", "--data-dir", data}).out, "0\n");
    EXPECT_EQ(Run({"prefs", "get", "selectedcar", "--data-dir", data}).out, "0\n");
    int total = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + r.out.find("pref totalscore_adult"), "pref totalscore_adult %d", &total), 1) << r.out;
    EXPECT_GT(total, 0);
    EXPECT_LE(total, 1000 + 1200 + 1200) << "three clears at most their base scores";
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}
