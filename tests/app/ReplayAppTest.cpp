// Replays as a QA tool: a script records the autopilot's run, `courier-drive replay` drives it
// headless to the same finish; files it can't use are one line.
#include "AppTestSupport.h"

#include <fstream>

using apptest::AppTest;
using apptest::Result;

// The ghost is recorded from a finished run, so its finish step is known twice: once from the
// recording and once from driving it again. Equal numbers show that the replay reached the finish
// in the same step.
TEST_F(AppTest, AScriptRecordsARunThatTheReplayCommandDrivesToTheSameFinish) {
    const std::string ghost = dir + "/run.ghost";
    // The record command comes after wait-level-end, so the ghost is written from a run that has
    // already ended.
    const std::string script = Write("r.txt",
                                     "wait-scene gameplay 10\n"
                                     "autopilot on\n"
                                     "wait-level-end 120\n"
                                     "record " + ghost + "\n"
                                     "quit\n");
    Result r = Run({"--headless", "--scene", "gameplay", "--level", "2", "--vehicle", "2", "--mode", "kids", "--data-dir",
                    data, "--script", script});
    ASSERT_EQ(r.code, 0) << r.err;
    r = Run({"replay", ghost});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out.rfind("replay " + ghost + ": finish at step ", 0), 0u) << r.out;
    // The 15 is the length of "finish at step ", so the text up to the next space is the number:
    // "finish at step 812 ..." gives "812".
    const std::size_t at = r.out.find("finish at step ") + 15;
    const std::string step = r.out.substr(at, r.out.find(' ', at) - at);
    // The trailing " (" closes the number; without it, step 81 would also match "recorded at step
    // 812".
    EXPECT_NE(r.out.find("recorded at step " + step + " ("), std::string::npos) << r.out;

    // The level's own ghost, kept because a first clear is a record, replays the same.
    r = Run({"replay", data + "/ghost-type0-zone2-level1.bin"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("finish at step " + step + " "), std::string::npos) << r.out;
}

TEST_F(AppTest, TheReplayCommandRefusesWhatIsNoGhostInOneLine) {
    const std::string notGhost = Write("n.txt", "hello\n");
    Result r = Run({"replay", notGhost});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "replay " + notGhost + ": it is not a ghost file\n");
    r = Run({"replay", dir + "/missing.ghost"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.rfind("replay " + dir + "/missing.ghost: cannot read", 0), 0u) << r.err;
    r = Run({"replay"});
    EXPECT_EQ(r.code, 2);
    // This script is well formed but runs in the menu, so exit code 3 belongs to a failed script
    // command, apart from 1 for an unusable ghost and 2 for a missing argument.
    const std::string script = Write("s.txt", "record " + dir + "/x.ghost\n");
    r = Run({"--headless", "--scene", "menu", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 3) << "record fails outside the driving screen";
    EXPECT_NE(r.err.find("record: this scene has no level being driven"), std::string::npos) << r.err;
}
