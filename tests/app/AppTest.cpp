// courier-drive as a user runs it: exit codes, one-line errors, scripts, saves read back by a new process.
#include "AppTestSupport.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace apptest;

TEST_F(AppTest, HeadlessRunOfTenFramesExitsZero) {
    const Result r = Run({"--headless", "--frames", "10", "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    // The exit code alone is not enough: a run can log an error and still end with 0.
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(data + "/prefs.sqlite3"));
}

TEST_F(AppTest, HelpGoesToStdoutAndExitsZero) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
    EXPECT_NE(r.out.find("--screenshot-at"), std::string::npos);
}

TEST_F(AppTest, BadOptionsGetOneLineAndExitCode2) {
    // Apart from the unknown scene these come without --headless, so the 2 has to come from
    // checking the options before a window is tried; a missing display gives another code. "nan"
    // is listed because number parsers commonly accept it.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "ten"},
        {"--frames", "-1"},
        {"--window", "0x720"},
        {"--window", "1280"},
        {"--window", "1280x720x3"},
        {"--platform", "ios"},
        {"--screenshot-at", "nan"},
        {"--screenshot-at", "-2"},
        {"--data-dir", ""},
        {"stray"},
        {"--headless", "--scene", "nope"},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        std::string shown;
        // The brackets keep an empty argument visible in a failure message, as in [--data-dir][].
        for (const auto& a : args) shown += "[" + a + "]";
        EXPECT_EQ(r.code, 2) << shown << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << shown << ": " << r.err;
        EXPECT_EQ(r.out, "") << shown;
    }
}

TEST_F(AppTest, UnknownSceneNamesItAndTheKnownOnes) {
    const Result r = Run({"--headless", "--scene", "nope", "--data-dir", data});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("\"nope\""), std::string::npos) << r.err;
    // "placeholder" stands for the list of known scenes, which the message has to include.
    EXPECT_NE(r.err.find("placeholder"), std::string::npos) << r.err;
}

TEST_F(AppTest, AScriptsSettingsAreReadBackByTheNextProcess) {
    // The string value holds a space, so set-pref must take the rest of the line as the value. The
    // float is set two frames later, to show that later changes are saved as well.
    const std::string script = Write("s.txt",
                                     "set-pref best int 42\n"
                                     "set-pref name string Ann Lee\n"
                                     "wait-frames 2\n"
                                     "set-pref speed float 0.75\n"
                                     "quit\n");
    const Result r = Run({"--headless", "--script", script, "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;

    Result get = Run({"prefs", "get", "best", "--data-dir", data});
    EXPECT_EQ(get.code, 0) << get.err;
    // "prefs get" prints the bare value and a newline, while "prefs list" below prints name, type
    // and value.
    EXPECT_EQ(get.out, "42\n");
    get = Run({"prefs", "get", "name", "--data-dir", data});
    EXPECT_EQ(get.out, "Ann Lee\n");
    get = Run({"prefs", "list", "--data-dir", data});
    EXPECT_NE(get.out.find("speed float 0.75\n"), std::string::npos) << get.out;  // written in a later frame
}

TEST_F(AppTest, PrefsSetFromTheCommandLineIsSeenByAScript) {
    ASSERT_EQ(Run({"prefs", "set", "lives", "int", "3", "--data-dir", data}).code, 0);
    // A failing expect-pref would end the run with 3, so the exit code 0 already shows that the
    // script saw the value; the print shows its format.
    const std::string script = Write("s.txt", "expect-pref lives 3\nprint-pref lives\n");
    const Result r = Run({"--headless", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;  // a headless script that runs out quits with 0
    // Compared whole: log lines go to stderr, so stdout carries nothing but what the script
    // prints.
    EXPECT_EQ(r.out, "pref lives 3\n");
}

TEST_F(AppTest, PrefsCommandMisuseExitsWithItsOwnCodes) {
    // 2 means the command itself was wrong; 1 means it was understood but the key is not there.
    // Other tests here use the 1 to show that a setting was never written.
    EXPECT_EQ(Run({"prefs", "fly"}).code, 2);
    EXPECT_EQ(Run({"prefs", "get", "missing", "--data-dir", data}).code, 1);
}

TEST_F(AppTest, AFailingExpectationExitsWith3NamingTheLine) {
    const std::string script = Write("s.txt", "wait 0.1\nexpect-log no such line was ever written\nquit 0\n");
    const Result r = Run({"--headless", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find(script + ":2: expect-log: no log line contains"), std::string::npos) << r.err;
}

TEST_F(AppTest, AScriptThatDoesNotParseRunsNothing) {
    const std::string script = Write("s.txt", "set-pref touched int 1\njump\n");
    const Result r = Run({"--headless", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 3);
    // Compared whole, so nothing else may reach stderr before the script has been accepted.
    EXPECT_EQ(r.err, script + ":2: unknown command \"jump\"\n");
    EXPECT_EQ(Run({"prefs", "get", "touched", "--data-dir", data}).code, 1);
}

TEST_F(AppTest, AnUnreadableScriptExitsWith3) {
    const Result r = Run({"--headless", "--script", dir + "/none.txt", "--data-dir", data});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
}

TEST_F(AppTest, QuitCodeBecomesTheExitCode) {
    const std::string script = Write("s.txt", "quit 7\n");
    EXPECT_EQ(Run({"--headless", "--script", script, "--data-dir", data}).code, 7);
}

TEST_F(AppTest, FramesLimitEndsAScriptStillWaiting) {
    // Five headless frames of 1/60 s are about 0.08 s of game time, far short of the wait.
    // Reaching the frame limit counts as a normal end, not as a failed script.
    const std::string script = Write("s.txt", "wait 1000\n");
    EXPECT_EQ(Run({"--headless", "--frames", "5", "--script", script, "--data-dir", data}).code, 0);
}

TEST_F(AppTest, HeadlessScreenshotIsALogLineAndAQuit) {
    const std::string log = dir + "/run.log";
    // There is neither a frame limit nor a script, so only the screenshot's time can end this run.
    // The message is looked for in the file given to --log.
    const Result r = Run({"--headless", "--screenshot", dir + "/shot.png", "--screenshot-at", "0.5", "--log", log,
                          "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadAll(log).find("no screenshot in headless runs"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir + "/shot.png"));
}

TEST_F(AppTest, AnUnopenableLogFileIsAFailedStart) {
    // The parent folders do not exist, so the log file cannot be created. The run has to fail with
    // one line rather than go on without its log.
    const Result r = Run({"--headless", "--frames", "1", "--log", dir + "/no/such/dir/run.log", "--data-dir", data});
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(Lines(r.err), 1) << r.err;
}

TEST_F(AppTest, NoDisplayWithoutHeadlessIsAFailedStart) {
    // The second argument names the environment variables the child must not have. SDL_VIDEODRIVER
    // is among them because it can select a driver that needs no display.
    const Result r = Run({"--frames", "1", "--data-dir", data}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.code, 2);  // not a usage error
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(AppTest, TerminationCommitsTheSaveAndReportsTheSignal) {
    // The printed line tells the test that the setting has been made, and the huge wait keeps the
    // process alive until the signal arrives.
    const std::string script = Write("s.txt", "set-pref kept int 9\nprint-pref kept\nwait 1000000000\n");
    const pid_t pid = Start({"--headless", "--script", script, "--data-dir", data});
    // Wait until the script has run its first frame, then stop the game as a user would.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The child runs at the same time, so its output file is polled. The deadline keeps a child
    // that never prints from blocking the test, and the signal below is sent either way.
    while (ReadAll(dir + "/stdout").find("pref kept 9") == std::string::npos &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGTERM);
    const Result r = Wait(pid);
    // The shell's convention for a process ended by a signal: SIGTERM is 15, so the code is 143.
    EXPECT_EQ(r.code, 128 + SIGTERM);
    const Result get = Run({"prefs", "get", "kept", "--data-dir", data});
    // The script never reached a quit, yet the value must be in the save for a new process to
    // read.
    EXPECT_EQ(get.out, "9\n");
}

TEST_F(AppTest, AutopilotDrivesTheCourseAndSaysSoElsewhere) {
    // The van starts at rest at the origin; untouched it stays there, so being far off means it drove.
    const std::string script = Write("drive.txt", "wait 20\nprint-position Player0\nexpect-log Autopilot: driving\nquit\n");
    const Result r = Run({"--headless", "--scene", "testdrive", "--autopilot", "--script", script, "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    float x = 0, y = 0, z = 0;
    // An ASSERT, because the distance below means nothing unless all three coordinates were read.
    ASSERT_EQ(std::sscanf(r.out.c_str(), "position Player0 %f %f %f", &x, &y, &z), 3) << r.out;
    // Distance over the ground: the height y is left out, so a drop or a bounce does not count as
    // driving.
    EXPECT_GT(std::hypot(x, z), 50.0f);

    // Asking for the autopilot where there is no course is not an error: the run logs it and still
    // ends with 0.
    const Result none = Run({"--headless", "--scene", "placeholder", "--autopilot", "--frames", "3", "--data-dir", data});
    EXPECT_EQ(none.code, 0);
    EXPECT_NE(none.err.find("Autopilot: this scene has no course"), std::string::npos) << none.err;
}

TEST_F(AppTest, LevelVehicleAndModeOutOfRangeGetOneLineAndExitCode2) {
    // 0 and 21 lie just outside levels 1 to 20, and -1 and 3 just outside vehicles 0 to 2.
    const std::vector<std::vector<std::string>> cases = {
        {"--level", "0"}, {"--level", "21"}, {"--level", "x"}, {"--vehicle", "3"}, {"--vehicle", "-1"}, {"--mode", "teen"},
    };
    for (const auto& args : cases) {
        const Result r = Run(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << args[1] << ": " << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
}

TEST_F(AppTest, TheAutopilotClearsTheLevelTheCommandLineChose) {
    // --level counts from 1, so 3 is level index 2. There is no quit: the run ends at 3600 frames,
    // 60 s of game time, and the level has to be cleared by then.
    const Result r = Run({"--headless", "--scene", "gameplay", "--level", "3", "--vehicle", "1", "--mode", "adult",
                          "--autopilot", "--frames", "3600", "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    // Level index 2 of vehicle 1 in Adult mode: base 5400, doubled for the vehicle, within its time.
    EXPECT_EQ(Run({"prefs", "get", "totalscore_adult", "--data-dir", data}).out, "10800\n");
    // The key carries vehicle 1 and level index 2, not the 3 from the command line.
    EXPECT_EQ(Run({"prefs", "get", "type1level2zone1locked", "--data-dir", data}).out, "2\n");
    EXPECT_EQ(Run({"prefs", "get", "selectedcar", "--data-dir", data}).out, "1\n");
}

TEST_F(AppTest, AScriptSwitchesTheAutopilotOnAndOff) {
    const std::string script = Write("s.txt",
                                     "wait-scene gameplay 5\n"
                                     "autopilot on\n"
                                     "wait 3\n"
                                     "autopilot off\n"
                                     "print-position Player0\n"
                                     "wait 1\n"
                                     "print-position Player0\n"
                                     "wait 4\n"
                                     "print-position Player0\n"
                                     "wait 1\n"
                                     "print-position Player0\n"
                                     "expect-log Autopilot: off\n");
    const Result r = Run({"--headless", "--scene", "gameplay", "--script", script, "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    // Only z is kept for each of the four prints; x and y are overwritten every time.
    float z[4], x, y;
    const char* at = r.out.c_str();
    for (float& zi : z) {
        int used = 0;
        // %n stores how many characters were read, including the newline, and is not counted in
        // the result, so 3 still means three coordinates. Adding it to the pointer moves on to the
        // next print.
        ASSERT_EQ(std::sscanf(at, "position Player0 %f %f %f\n%n", &x, &y, &zi, &used), 3) << r.out;
        at += used;
    }
    EXPECT_GT(z[0], 30.0f) << "it drove";
    // Each pair of prints is 1 s apart, so a difference is the distance covered in that second.
    // The second pair comes 4 s after the first and must show less ground covered.
    EXPECT_LT(z[3] - z[2], z[1] - z[0]) << "and let go of the accelerator: the van coasts, slowing";

    const std::string bad = Write("b.txt", "autopilot maybe\n");
    const Result b = Run({"--headless", "--scene", "gameplay", "--script", bad, "--data-dir", data});
    // A wrong argument is found when the script is parsed, so it gives the same code 3 as an
    // unknown command.
    EXPECT_EQ(b.code, 3);
    EXPECT_NE(b.err.find("usage: autopilot on|off"), std::string::npos) << b.err;
}

TEST_F(AppTest, AScriptSendsTheAppAwayMidDriveWaitsThirtySecondsAndBringsItBack) {
    // The script runs on in the background, so it is what brings the app back; doubled commands
    // are one line each and change nothing.
    const std::string script = Write("away.txt",
                                     "wait-scene gameplay 5\n"
                                     "key-down Up\n"
                                     "wait 2\n"
                                     "app-pause\n"
                                     "print-level\n"
                                     "print-position Player0\n"
                                     "wait 30\n"
                                     "app-pause\n"
                                     "app-resume\n"
                                     "app-resume\n"
                                     "wait 1\n"
                                     "print-level\n"
                                     "print-position Player0\n"
                                     "expect-log App paused (app-pause)\n"
                                     "quit\n");
    const Result r = Run({"--headless", "--scene", "gameplay", "--level", "1", "--script", script, "--data-dir", data});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream out(r.out);
    // The prints come in this order: level and position just after the first app-pause, then both
    // again 1 s after the app is back.
    std::string level1, pos1, level2, pos2;
    std::getline(out, level1);
    std::getline(out, pos1);
    std::getline(out, level2);
    std::getline(out, pos2);
    // rfind with position 0 tests for a prefix. It makes sure that the level was being driven when
    // the app went away; otherwise equal lines would prove little.
    EXPECT_EQ(level1.rfind("level driving", 0), 0u) << r.out;
    // The second print comes after 30 s away and 1 s back, with no key-up for Up in the script, so
    // the level must also stand still for that second after the return.
    EXPECT_EQ(level1, level2) << "the clock shows the same time";
    EXPECT_EQ(pos1, pos2) << "the car has not moved";
    EXPECT_NE(r.err.find("app-pause: the app is already paused; nothing changes"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("app-resume: the app is not paused; nothing changes"), std::string::npos) << r.err;
}

TEST_F(AppTest, PrintHitchNamesWhereTheLongestFrameWas) {
    // Headless frames all last the virtual 1/60 s: the first one measured (the first frame) is named.
    const std::string script =
        Write("s.txt", "print-hitch\nwait-frames 5\nprint-hitch\nprint-hitch\nquit\n");
    const Result r = Run({"--headless", "--scene", "placeholder", "--script", script, "--data-dir", data});
    EXPECT_EQ(r.code, 0) << r.err;
    // 1000 / 60 is 16.6667 ms. The first print has no frame to report and gives 0. Among equal
    // frames the earliest is kept, hence frame 1. Printing also resets the measurement, so the
    // third, with no frame in between, gives 0 again.
    EXPECT_EQ(r.out, "hitch-ms-max 0\nhitch-ms-max 16.6667 (placeholder, frame 1)\nhitch-ms-max 0\n");
}
