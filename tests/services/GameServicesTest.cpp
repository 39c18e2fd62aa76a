// The local game services: answers on a later frame, scores kept per leaderboard in the save
// folder, the player's id per folder, and what a damaged or unwritable file does.
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/services/GameServices.h"
#include "engine/services/LocalGameServices.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::GameServices;
using engine::LeaderboardScore;
using engine::LocalGameServices;

namespace {

// Every test gets its own temporary save folder and a freshly installed service. Report and Top
// turn the callback interface into plain return values by running one frame, so a test reads as a
// list of calls and results.
class GameServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        GameServices::Install();
        // mkdtemp overwrites the six X characters in place and creates the folder, so the template
        // has to be a writable string that ends in them. The finished name is then copied into
        // dir.
        std::string tmpl = (fs::temp_directory_path() / "courier-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The service is closed before its folder is deleted, so the save file is not pulled from
        // under it.
        GameServices::Close();
        testsupport::TearDownEngine();
        // With an error code, remove_all reports a failure instead of throwing, so a folder that
        // can't be deleted does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    static int LogCount(const std::string& text) {
        int n = 0;
        // The comparison adds 0 or 1 per line, so a line that holds the text twice still counts
        // once.
        for (const std::string& line : engine::Log::History()) n += line.find(text) != std::string::npos;
        return n;
    }

    // Reports each score and waits for every answer; returns how many said success.
    static int Report(GameServices& s, const std::string& board, std::vector<long long> scores) {
        // The callbacks write to this local by reference. They have to run within the single frame
        // below, because the variable is gone once the function returns.
        int ok = 0;
        for (long long v : scores) s.ReportScore(v, board, [&ok](bool success) { ok += success; });
        engine::FrameLoop::RunFrames(1);
        return ok;
    }

    static std::vector<long long> Top(GameServices& s, const std::string& board, int count) {
        std::vector<long long> values;
        bool answered = false;
        s.LoadTopScores(board, count, [&](bool success, const std::vector<LeaderboardScore>& best) {
            // Taking the success flag here makes one check cover two failures: a callback that
            // never ran and one that reported an error.
            answered = success;
            for (const LeaderboardScore& b : best) values.push_back(b.value);
        });
        engine::FrameLoop::RunFrames(1);
        // The ASSERT macros need a function that returns void, so a helper with a result uses
        // EXPECT and still hands back what it has.
        EXPECT_TRUE(answered);
        return values;
    }

    std::string dir;
};

}  // namespace

TEST_F(GameServicesTest, AReportIsAnsweredOnALaterFrameAndReadBackBestFirstPerLeaderboard) {
    GameServices::Open(dir);
    GameServices& s = GameServices::Get();
    bool answered = false, success = false;
    s.ReportScore(5200, "courier.total.adult", [&](bool ok) {
        answered = true;
        success = ok;
    });
    EXPECT_FALSE(answered) << "not inside the call";
    engine::FrameLoop::RunFrames(1);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(success);

    // Together with the 5200 above, the adult board now holds three scores, reported out of order
    // as 5200, 9000, 1000.
    EXPECT_EQ(Report(s, "courier.total.adult", {9000, 1000}), 2);
    EXPECT_EQ(Report(s, "courier.total.kids", {7777}), 1);
    EXPECT_EQ(Top(s, "courier.total.adult", 10), (std::vector<long long>{9000, 5200, 1000}));
    // The limit applies after sorting: with a count of 2 the lowest score, 1000, drops out,
    // although it was the last one reported.
    EXPECT_EQ(Top(s, "courier.total.adult", 2), (std::vector<long long>{9000, 5200}));
    EXPECT_EQ(Top(s, "courier.total.kids", 10), (std::vector<long long>{7777}));
    // An unknown board is a success with an empty list, not an error; Top would fail its own check
    // otherwise.
    EXPECT_TRUE(Top(s, "no such board", 10).empty());
    // A leaderboard id is data, never SQL.
    EXPECT_EQ(Report(s, "x'); DROP TABLE scores; --", {1}), 1);
    EXPECT_EQ(Top(s, "courier.total.adult", 1), (std::vector<long long>{9000}));

    // Kept in the save folder, beside the prefs.
    GameServices::Close();
    EXPECT_TRUE(fs::exists(dir + "/services.sqlite3"));
    // Opening the folder again shows that the three scores came back from disk, and that asking
    // for the top 2 removed none.
    GameServices::Open(dir);
    EXPECT_EQ(Top(GameServices::Get(), "courier.total.adult", 10), (std::vector<long long>{9000, 5200, 1000}));
}

TEST_F(GameServicesTest, TheSystemUserSignsInWithAnIdKeptPerSaveFolder) {
    // The player arrives by reference, so the callback copies it to keep it after the frame has
    // ended.
    const auto signIn = [] {
        engine::LocalPlayer who;
        bool ok = false;
        GameServices::Get().Authenticate([&](bool success, const engine::LocalPlayer& p) {
            ok = success;
            who = p;
        });
        engine::FrameLoop::RunFrames(1);
        EXPECT_TRUE(ok);
        return who;
    };
    GameServices::Open(dir);
    const engine::LocalPlayer first = signIn();
    EXPECT_FALSE(first.userName.empty());
    EXPECT_FALSE(first.id.empty());
    EXPECT_FALSE(first.underage);

    // Open is called again without a Close first, so switching folders or reopening one has to
    // work while a service is running.
    GameServices::Open(dir);
    EXPECT_EQ(signIn().id, first.id) << "the same folder, the same player";
    GameServices::Open(dir + "/other");
    EXPECT_NE(signIn().id, first.id);
}

TEST_F(GameServicesTest, ADamagedFileIsMovedAsideWithOneLineAndTheServiceStartsAfresh) {
    struct Case {
        const char* name;
        // A std::string can carry a zero byte, which the last case needs: it passes the length 16
        // so that the header keeps its closing zero, and 4080 more bytes bring the file to 4096.
        std::string bytes;
    } cases[] = {
        {"not a database", "this is not SQLite at all, just some text that is long enough"},
        {"a truncated header", "SQLite format"},
        {"a SQLite header over garbage", std::string("SQLite format 3\0", 16) + std::string(4080, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, otherwise the files moved aside by earlier cases
        // would be counted too.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk
        // before the service opens the file.
        std::ofstream(dir + "/services.sqlite3", std::ios::binary) << c.bytes;
        engine::Log::ClearHistory();

        // The service is opened directly, since the test needs the result of Open and
        // isPersistent, and only then handed to GameServices.
        auto local = std::make_unique<LocalGameServices>();
        EXPECT_TRUE(local->Open(dir));
        EXPECT_TRUE(local->isPersistent());
        GameServices::Use(std::move(local));
        EXPECT_EQ(LogCount("moved aside"), 1);
        // The first check finds the expected line; this one rules out further lines beside it.
        EXPECT_EQ(engine::Log::History().size(), 1u);
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir))
            aside += e.path().filename().string().rfind("services.sqlite3.corrupt-", 0) == 0;
        EXPECT_EQ(aside, 1);
        EXPECT_EQ(Report(GameServices::Get(), "board", {42}), 1);
        // Reopening drops whatever was held in memory, so the 42 can only come from the
        // replacement file.
        GameServices::Open(dir);
        EXPECT_EQ(Top(GameServices::Get(), "board", 5), (std::vector<long long>{42})) << "kept in the fresh file";
        GameServices::Close();
    }
}

TEST_F(GameServicesTest, AFolderThatCantBeWrittenKeepsTheScoresInMemoryWithOneLine) {
    // A folder below a plain file can never be made (whoever runs the test).
    std::ofstream(dir + "/file") << "x";
    engine::Log::ClearHistory();
    auto local = std::make_unique<LocalGameServices>();
    // False means only that nothing will be saved. The same object is used below and still accepts
    // and sorts scores.
    EXPECT_FALSE(local->Open(dir + "/file/save"));
    EXPECT_FALSE(local->isPersistent());
    EXPECT_EQ(LogCount("kept in memory"), 1);
    EXPECT_EQ(engine::Log::History().size(), 1u);
    GameServices::Use(std::move(local));
    EXPECT_EQ(Report(GameServices::Get(), "board", {3, 8}), 2);
    EXPECT_EQ(Top(GameServices::Get(), "board", 5), (std::vector<long long>{8, 3}));
}

TEST_F(GameServicesTest, TheLeaderboardScreenIsTheOneSetOrALogLine) {
    auto local = std::make_unique<LocalGameServices>();
    // Use takes over the ownership, so this plain pointer is valid only while the service stays
    // installed. It is kept to reach leaderboardScreen on the concrete type.
    LocalGameServices* raw = local.get();
    GameServices::Use(std::move(local));
    GameServices::Get().ShowLeaderboardUI();
    EXPECT_EQ(LogCount("no leaderboard screen"), 1);
    int shown = 0;
    raw->leaderboardScreen = [&shown] { ++shown; };
    GameServices::Get().ShowLeaderboardUI();
    EXPECT_EQ(shown, 1);
}
