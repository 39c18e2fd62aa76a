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
