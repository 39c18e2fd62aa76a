// The prefs command: list, get, set, delete, malformed values and usage errors, on real files.
#include "StoreTestSupport.h"

#include "engine/store/PrefsCommand.h"
#include "engine/store/PrefsStore.h"

#include <sstream>

namespace {

using engine::PlayerPrefs;
using engine::PrefsOpenResult;
using storetest::StoreTest;

// Only a run without --data-dir or a folder of its own would use the identity's folder.
const engine::AppIdentity kIdentity{"CourierDriveTests", "courier-drive-tests"};

// What one run of the command gave. The tests expect code 0 for success, 1 when a key is missing
// or the store cannot be opened, and 2 for a malformed value or wrong usage.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public StoreTest {
protected:
    // Passes the test's own folder as the default data directory and uses new streams for each
    // call, so a Result holds the output of that run alone.
    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int code = engine::RunPrefsCommand(args, kIdentity, dir.path(), out, err);
        return {code, out.str(), err.str()};
    }
    // What a fresh open of the save holds.
    std::string Saved() {
        // A separate store object, not the static PlayerPrefs, so the text reflects the file and
        // not the game's values in memory.
        engine::PrefsStore store;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(store.Open(dir.path()), PrefsOpenResult::Opened);
        std::string s;
        for (const auto& e : store.Keys()) s += e.key + " " + std::string(engine::PrefKindName(e.kind)) + " " + e.value + "\n";
        return s;
    }
};

// Counts newline characters, so a result of 1 also requires the message to end its line.
size_t Lines(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

TEST_F(PrefsCommandTest, SetGetListDelete) {
    EXPECT_EQ(Run({"set", "selectedcar", "int", "2"}).code, 0);
    EXPECT_EQ(Run({"set", "SteeringSensitivity", "float", "2.5"}).code, 0);
    EXPECT_EQ(Run({"set", "type0level0zone0locked", "string", "1"}).code, 0);
    EXPECT_EQ(Run({"set", "GameSound", "int", "-7"}).code, 0);
    EXPECT_EQ(Run({"set", "note", "string", "two words; 'quoted'"}).code, 0);

    Result r = Run({"list"});
    EXPECT_EQ(r.code, 0);
    // The order is by byte value, not by time of writing: capitals sort before small letters, so
    // SteeringSensitivity precedes note.
    EXPECT_EQ(r.out,
              "GameSound int -7\n"
              "SteeringSensitivity float 2.5\n"
              "note string two words; 'quoted'\n"
              "selectedcar int 2\n"
              "type0level0zone0locked string 1\n");
    EXPECT_EQ(r.err, "");

    EXPECT_EQ(Run({"get", "SteeringSensitivity"}).out, "2.5\n");
    EXPECT_EQ(Run({"get", "note"}).out, "two words; 'quoted'\n");

    EXPECT_EQ(Run({"delete", "GameSound"}).code, 0);
    r = Run({"get", "GameSound"});
    EXPECT_EQ(r.code, 1);
    // A missing key leaves standard output empty, so a caller reading it cannot take the error
    // text for a value.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1u);
    EXPECT_NE(r.err.find("GameSound"), std::string::npos);
    EXPECT_EQ(Saved().find("GameSound"), std::string::npos);

    r = Run({"delete", "GameSound"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(Lines(r.err), 1u);
}

TEST_F(PrefsCommandTest, SetReplacesTheKindAndPrintsFloatsExactly) {
    EXPECT_EQ(Run({"set", "k", "int", "5"}).code, 0);
    EXPECT_EQ(Run({"set", "k", "float", "0.1"}).code, 0);
    // Comparing the whole save shows that the float replaced the int entry and did not join it.
    EXPECT_EQ(Saved(), "k float 0.1\n");
    // 16777217 is 2^24 + 1 and lies halfway between two floats; the tie goes to the even one,
    // 16777216. The leading plus sign must be accepted too.
    EXPECT_EQ(Run({"set", "k", "float", "+16777217"}).code, 0);  // rounds to the nearest float
    EXPECT_EQ(Run({"get", "k"}).out, "16777216\n");
}

TEST_F(PrefsCommandTest, MalformedValueWritesNothing) {
    ASSERT_EQ(Run({"set", "n", "int", "3"}).code, 0);
    ASSERT_EQ(Run({"set", "f", "float", "1.5"}).code, 0);
    const std::string before = Saved();
    // Covers trailing characters, fractions, empty text, a leading space, hex and values out of
    // range: 99999999999 exceeds a 32-bit int and 1e99 exceeds the largest float. The key "new"
    // checks that a refused set creates no entry.
    const std::vector<std::vector<std::string>> cases = {
        {"n", "int", "12x"},  {"n", "int", "1.5"},   {"n", "int", ""},      {"n", "int", " 4"},
        {"n", "int", "0x10"}, {"n", "int", "99999999999"}, {"f", "float", "abc"}, {"f", "float", "1.5f"},
        {"f", "float", "nan"}, {"f", "float", "inf"}, {"f", "float", "1e99"}, {"f", "float", ""},
        {"new", "int", "seven"},
    };
    for (const auto& c : cases) {
        Result r = Run({"set", c[0], c[1], c[2]});
        SCOPED_TRACE(c[1] + " '" + c[2] + "'");
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        // The message must quote the rejected value, which keeps even an empty one or a leading
        // space visible.
        EXPECT_NE(r.err.find("\"" + c[2] + "\""), std::string::npos) << r.err;
    }
    EXPECT_EQ(Saved(), before);
}

TEST_F(PrefsCommandTest, UsageErrors) {
    // Includes an empty command line, an unknown command, missing or surplus arguments, an unknown
    // kind, and --data-dir with no folder after it.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"frobnicate"}, {"list", "extra"}, {"get"}, {"set", "k", "int"}, {"set", "k", "double", "1"},
        {"delete"}, {"list", "--data-dir"},
    };
    for (const auto& args : cases) {
        Result r = Run(args);
        EXPECT_EQ(r.code, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
    }
}

TEST_F(PrefsCommandTest, DataDirOptionOverridesTheDefault) {
    storetest::TempDir other;
    std::ostringstream out, err;
    ASSERT_EQ(engine::RunPrefsCommand({"set", "a", "int", "1", "--data-dir", other.path()}, kIdentity, dir.path(), out, err), 0);
    EXPECT_TRUE(std::filesystem::exists(other.prefs()));
    EXPECT_FALSE(std::filesystem::exists(dir.prefs()));
    // Uses the other spelling, with "=" and before the command, and an empty default folder, so
    // only the option can lead to the file.
    EXPECT_EQ(engine::RunPrefsCommand({"--data-dir=" + other.path(), "get", "a"}, kIdentity, "", out, err), 0);
    // Both runs share this stream, so the exact match also shows that set printed nothing.
    EXPECT_EQ(out.str(), "1\n");
}

TEST_F(PrefsCommandTest, SetInAnUnwritableDirectoryFails) {
    std::ostringstream out, err;
    // /dev/null is a device, not a directory, so no folder can be created under it, even by root,
    // whom permission bits would not stop.
    EXPECT_EQ(engine::RunPrefsCommand({"set", "a", "int", "1"}, kIdentity, "/dev/null/courier-drive", out, err), 1);
    EXPECT_EQ(Lines(err.str()), 1u) << err.str();
}

TEST_F(PrefsCommandTest, EditWhileTheGameRunsIsKeptAlongsideTheGamesWrites) {
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    PlayerPrefs::SetInt("GameSound", 1);
    PlayerPrefs::EndFrame();
    // Writes through the command while PlayerPrefs still has the same save open.
    ASSERT_EQ(Run({"set", "selectedcar", "int", "2"}).code, 0);
    PlayerPrefs::SetInt("GameControl", 2);  // the game commits only the keys it changed
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());
    // Had the game rewritten its whole set of values, selectedcar, which it never set, could have
    // been lost.
    EXPECT_EQ(Saved(), "GameControl int 2\nGameSound int 1\nselectedcar int 2\n");
}

}  // namespace
