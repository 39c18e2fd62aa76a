// A cleared level survives the process being killed once its popup is up: a new process reads it back.
#include "AppTestSupport.h"

#include <sstream>

using namespace apptest;

namespace {

class LevelKillTest : public AppTest {
protected:
    // The stored value of a key as a new `courier-drive prefs get` prints it.
    std::string StoredValue(const std::string& key) {
        const Result r = Run({"prefs", "get", key, "--data-dir", data});
        EXPECT_EQ(r.code, 0) << key << ": " << r.err;
        std::string v = r.out;
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
};

}  // namespace

TEST_F(LevelKillTest, AClearedLevelIsInTheSaveWhenTheGameIsKilledUnderItsPopup) {
    // Kids mode, vehicle 0, level 0 (a fresh process's choice): hold the accelerator down the
    // straight to the finish, then report the running total every frame until killed.
    std::ostringstream script;
    script << "wait-scene gameplay 10\nkey-down up\n";
    for (int i = 0; i < 60 * 60; ++i) script << "wait-frames 1\nprint-pref totalscore_kids\n";
    script << "wait 100000\n";
    const pid_t pid = Start({"--headless", "--scene", "gameplay", "--data-dir", data, "--script",
                             Write("drive.txt", script.str())});

    // The first line with a value comes a frame after the level was cleared and its popup shown.
    bool cleared = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(50);
    while (!cleared && std::chrono::steady_clock::now() < giveUp) {
        cleared = ReadAll(dir + "/stdout").find("pref totalscore_kids ") != std::string::npos;
        if (!cleared) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(pid, SIGKILL);
    const Result r = Wait(pid);
    ASSERT_TRUE(cleared) << "the level was not cleared:\n" << r.err;
    EXPECT_EQ(r.code, 128 + SIGKILL) << "killed, not a clean exit";

    const std::string total = StoredValue("totalscore_kids");
    EXPECT_GT(std::atoi(total.c_str()), 0) << total;
    EXPECT_EQ(StoredValue("type0level0zone0locked"), "2");
    EXPECT_EQ(StoredValue("type0level1zone0locked"), "1");
}
