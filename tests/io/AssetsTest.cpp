// Assets: one door to a folder or a zip archive of it; the start-up check of the root.
#include "tests/io/ZipWriter.h"

#include "engine/io/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::Assets;
using engine::FileLimit;
using iotest::ZipEntry;

namespace {

// Runs Assets against folders and zip archives that each test builds in its own temporary folder.
// A test sets the root, asks Check whether it is usable, then turns names into paths with Path and
// hands those to Read or Probe. The root is static state shared by these calls, so SetRoot must
// come first and TearDown sets it again. Reads use this limit of 1024 bytes, small enough for one
// entry to exceed it cheaply.
constexpr FileLimit kData{"a data file", 1024};

// The two JSON files are the ones the start-up check asks for, so an archive of these entries
// passes it. The name ending in a slash, with a directory mode, is a folder entry.
const std::vector<ZipEntry> kGame = {
    {"vehicles.json", "{\"vehicles\": []}"},
    {"courses/", "", 040755},
    {"courses/levels.json", "{}"},
    {"ui/button.svg", "<svg/>"},
};

class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders. Removing the folder first clears what an interrupted run with the same id may
        // have left.
        dir_ = fs::temp_directory_path() / ("io-assets-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The root outlives the test object, so it is changed before the folder it points into is
        // deleted.
        Assets::SetRoot("");
        fs::remove_all(dir_);
    }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    // Returns the path so that a call can go straight into SetRoot. A second archive under the
    // same name replaces the first.
    std::string Archive(const std::vector<ZipEntry>& entries, const std::string& name = "assets.zip") {
        iotest::WriteBytes(At(name), iotest::ZipBytes(entries));
        return At(name);
    }
    fs::path dir_;
};

// The same names read the same bytes from the folder and from an archive of it.
TEST_F(AssetsTest, AFolderAndAnArchiveOfItReadAlike) {
    for (const ZipEntry& e : kGame) {
        // For "courses/" the parent path is the folder itself, because of the trailing slash. So
        // this line creates it, and the next one writes no file for it.
        fs::create_directories((dir_ / "tree" / e.name).parent_path());
        if (e.name.back() != '/') iotest::WriteBytes(At("tree/" + e.name), e.data);
    }
    // Both roots are built before the first pass, and everything below must hold for each. Only
    // the wording for a folder differs between them.
    for (const std::string& root : {At("tree"), Archive(kGame)}) {
        SCOPED_TRACE(root);
        Assets::SetRoot(root);
        EXPECT_EQ(Assets::isArchive(), root.ends_with(".zip"));
        EXPECT_EQ(Assets::Check(), "");
        const std::string path = Assets::Path("courses/levels.json");
        EXPECT_EQ(path, root + "/courses/levels.json");
        const auto r = Assets::Read(path, kData);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.bytes, "{}");
        EXPECT_EQ(Assets::Probe(Assets::Path("ui/button.svg")), "");
        EXPECT_EQ(Assets::Probe(Assets::Path("ui/none.svg")), "No such file or directory");
        EXPECT_EQ(Assets::Probe(Assets::Path("courses")), root.ends_with(".zip") ? "a folder in the archive, not a file"
                                                                               : "a folder, not a regular file");
        // A missing asset reads as a missing file does, whichever the root.
        const auto missing = Assets::Read(Assets::Path("courses/none.json"), kData);
        // The error gives the full path under the root, then the system's own words for a missing
        // file, even when the root is an archive.
        EXPECT_EQ(missing.error, "cannot read " + root + "/courses/none.json (No such file or directory)");
        // Files outside the root are still read from disk (a test's or a tool's own file).
        EXPECT_TRUE(Assets::Read(At("tree/vehicles.json"), kData));
    }
}

// What can be wrong with one entry of a sound archive: one line naming it, the rest reads on.
TEST_F(AssetsTest, RefusesAnEntryThatIsNotASoundSmallFile) {
    // The faulty entries are added to a complete game, so the start-up check still passes and each
    // fault shows only when its entry is read.
    std::vector<ZipEntry> entries = kGame;
    entries.push_back({"bad.json", "{\"damaged\": true}", 0100644, true});
    // One byte over the limit of 1024.
    entries.push_back({"big.json", std::string(1025, ' ')});
    entries.push_back({"folder.json/", "", 040755});
    // The mode marks a symbolic link, whose data is the target's name. The target exists in the
    // archive, yet the link is refused and not followed.
    entries.push_back({"link.json", "vehicles.json", 0120777});
    Assets::SetRoot(Archive(entries));
    ASSERT_EQ(Assets::Check(), "");
    struct Case {
        const char* name;
        const char* reason;
    } cases[] = {
        {"bad.json", "damaged in the archive: crc error"},
        {"big.json", "larger than the 1 KB a data file may hold"},
        {"folder.json", "a folder in the archive, not a file"},
        {"courses", "a folder in the archive, not a file"},
        {"link.json", "a link or special file in the archive, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Assets::Path(c.name);
        const auto r = Assets::Read(path, kData);
        EXPECT_EQ(r.error, "cannot read " + path + " (" + c.reason + ")");
        EXPECT_TRUE(r.bytes.empty());
        // An entry that is there but refused is not "missing". That flag is true for a name the
        // archive doesn't hold, as checked after the loop.
        EXPECT_FALSE(r.missing);
    }
    EXPECT_TRUE(Assets::Read(Assets::Path("nope.json"), kData).missing);
    EXPECT_TRUE(Assets::Read(Assets::Path("vehicles.json"), kData));
}

// A root the game can't use stops the start with one line naming it.
TEST_F(AssetsTest, TheStartUpCheckNamesARootThatHoldsNoGame) {
    const std::string whole = iotest::ZipBytes(kGame);
    struct Case {
        const char* what;
        // Run inside the loop, so each root is created just before its own check. The lambdas
        // capture by reference and are used only while this test's locals are alive.
        std::function<std::string()> make;
        const char* says;
    } cases[] = {
        {"no such path", [&] { return At("nowhere"); }, "does not exist"},
        {"an empty folder", [&] { fs::create_directory(At("empty")); return At("empty"); }, "holds no game data (no vehicles.json)"},
        {"an archive of other things", [&] { return Archive({{"readme.txt", "hi"}}, "other.zip"); },
         "holds no game data (no vehicles.json)"},
        {"an archive without the course table", [&] { return Archive({{"vehicles.json", "{}"}}, "half.zip"); },
         "holds no game data (no courses/levels.json)"},
        {"a truncated archive", [&] { iotest::WriteBytes(At("cut.zip"), whole.substr(0, whole.size() / 2)); return At("cut.zip"); },
         "is not a readable zip archive"},
        {"an archive with its directory damaged", [&] {
             std::string bytes = whole;
             // The end record takes the last 22 bytes, so this lands 8 bytes before it, in the
             // 13-byte name "ui/button.svg". Its first "t" (0x74) becomes "." (0x2e), and the
             // directory no longer agrees with the entry's own header.
             bytes[bytes.size() - 30] ^= 0x5a;  // inside the central directory's last entry
             iotest::WriteBytes(At("spliced.zip"), bytes);
             return At("spliced.zip");
         },
         "is not a readable zip archive"},
        {"not an archive", [&] { iotest::WriteBytes(At("text.zip"), "just text"); return At("text.zip"); },
         "is not a readable zip archive"},
        {"a FIFO", [&] { ::mkfifo(At("fifo.zip").c_str(), 0600); return At("fifo.zip"); }, "is neither a folder nor a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = c.make();
        Assets::SetRoot(root);
        const std::string line = Assets::Check();
        // rfind with position 0 can match only at the start, so this is a "starts with" test. The
        // space after the root makes sure the whole path is named.
        EXPECT_EQ(line.rfind("Assets: " + root + " ", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // Reads under a broken archive say why, each in one line, and never hang.
        const auto r = Assets::Read(Assets::Path("vehicles.json"), kData);
        // Some of these roots still hold a readable vehicles.json, such as "half.zip", so a read
        // may succeed. Only a failed one has its message checked.
        if (!r) {
            EXPECT_EQ(r.error.rfind("cannot read " + root + "/vehicles.json (", 0), 0u) << r.error;
        }
    }
}

}  // namespace
