// Every way into a level keeps the stored lock states: a level already cleared ("2") stays
// cleared when the level before it is cleared, whether the run came through the menu, started
// straight in the driving screen, or went on from a result popup (next level, retry).
#include "AppTestSupport.h"

using namespace apptest;

namespace {

// Holds the accelerator down kids' first van level (a straight) to its end.
constexpr const char* kDriveStraight = "key-down up\nwait-level-end 120\nkey-up up\n";

TEST_F(AppTest, EveryPathIntoALevelKeepsAClearedLevelCleared) {
    const std::string restart =
        std::string("wait-object btnLCRestart 10\nwait 1\ntap btnLCRestart\nwait 0.1\nwait-scene gameplay 10\n") +
        kDriveStraight;
    const std::string next =
        "wait-object btnLCDone 10\nwait 1\ntap btnLCDone\nwait 0.1\nwait-scene gameplay 10\n"
        "autopilot on\nwait-level-end 600\nexpect-pref type0level2zone0locked 2\n";
    struct Case {
        const char* name;
        std::vector<std::string> start;
        std::string script;
    } cases[] = {
        {"menu", {"--scene", "menu"},
         std::string("wait-scene menu 10\nload-scene gameplay\nwait 0.1\nwait-scene gameplay 10\n") + kDriveStraight},
        {"direct start", {"--scene", "gameplay"}, std::string("wait-scene gameplay 10\n") + kDriveStraight},
        {"retry", {"--scene", "gameplay"}, std::string("wait-scene gameplay 10\n") + kDriveStraight + restart},
        {"next", {"--scene", "gameplay"}, std::string("wait-scene gameplay 10\n") + kDriveStraight + next},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data);
        ASSERT_EQ(Run({"prefs", "set", "type0level0zone0locked", "string", "1", "--data-dir", data}).code, 0);
        ASSERT_EQ(Run({"prefs", "set", "type0level1zone0locked", "string", "2", "--data-dir", data}).code, 0);
        ASSERT_EQ(Run({"prefs", "set", "type0level2zone0locked", "string", "2", "--data-dir", data}).code, 0);
        std::vector<std::string> args = {"--headless", "--mode", "kids", "--vehicle", "0", "--level", "1",
                                         "--data-dir", data, "--script",
                                         Write("paths.txt", c.script + "expect-pref type0level0zone0locked 2\n"
                                                                       "expect-pref type0level1zone0locked 2\nquit\n")};
        args.insert(args.end(), c.start.begin(), c.start.end());
        const Result r = Run(args);
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

}  // namespace
