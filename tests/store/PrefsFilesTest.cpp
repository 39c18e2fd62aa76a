// Bad files and directories: corrupt and foreign files are moved aside, unwritable places stay in memory.
#include "StoreTestSupport.h"

#include "engine/store/PrefsStore.h"

#include <sys/stat.h>

#include <random>

namespace {

using engine::LogLevel;
using engine::PlayerPrefs;
using engine::PrefsOpenResult;
using storetest::LogCapture;
using storetest::NamesStartingWith;
using storetest::ReadBytes;
using storetest::StoreTest;
using storetest::TempDir;
using storetest::WriteBytes;

// The fixed seed makes the bytes repeatable: std::mt19937 yields the same sequence on every
// platform, and each char keeps the low 8 bits of one draw. Different seeds give files that can be
// told apart.
std::string Garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// ReadBytes returns an empty string for a file it can't open, so a missing fixture isn't reported
// here. It would surface as a wrong Open result, since an empty file opens as a new store.
std::string Fixture(const std::string& name) { return ReadBytes(std::string(STORE_FIXTURES) + "/" + name); }

// A prefs file of our own, several pages long, with page 2 overwritten.
std::string DamagedPrefsFile() {
    TempDir scratch;
    {
        engine::PrefsStore store;
        EXPECT_EQ(store.Open(scratch.path()), PrefsOpenResult::Opened);
        // The values alone take 300 * 40 = 12000 bytes and the keys another 1690, which together
        // pass the 3 * 4096 = 12288 bytes required below.
        for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'v'));
        // Close comes before the read because just the main file is copied, not a -wal beside it.
        EXPECT_TRUE(store.Close());
    }
    std::string bytes = ReadBytes(scratch.prefs());
    EXPECT_GT(bytes.size(), 3 * 4096u);
    // Bytes 4096 to 8191 are page 2. Page 1, with the SQLite header, stays intact, so the file
    // still looks like a database and the damage shows only deeper in.
    for (size_t i = 4096; i < 8192 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// One bad file. The bytes come from a function because parameters are built when the suite is
// registered; calling it in the test body puts the fixture reads and the checks in
// DamagedPrefsFile inside a running test.
struct BadFile {
    const char* name;
    std::function<std::string()> bytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of a dump of
// the struct's bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class BadFileTest : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsMovedAsideWithItsWalAndShmAndTheStoreStartsEmpty) {
    const std::string original = GetParam().bytes();
    // Its seed differs from the one of the "garbage" case, so mixing up the main file and the WAL
    // would fail the byte comparisons below.
    const std::string wal = Garbage(3000, 7);
    WriteBytes(dir.prefs(), original);
    WriteBytes(dir.prefs() + "-wal", wal);
    WriteBytes(dir.prefs() + "-shm", Garbage(32768, 8));

    // Counted just before Open, so that exactly one new line can be attributed to it.
    size_t before = engine::Log::History().size();
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::MovedAsideCorrupt);
    ASSERT_EQ(engine::Log::History().size(), before + 1);
    const std::string& line = engine::Log::History().back();
    EXPECT_NE(line.find("moved aside"), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_TRUE(PlayerPrefs::isPersistent());
    EXPECT_TRUE(PlayerPrefs::Keys().empty());

    // The names come back sorted: the base name is a prefix of the other two and so comes first,
    // then "-shm" before "-wal".
    std::vector<std::string> moved = NamesStartingWith(dir.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(moved.size(), 3u);
    const std::string& base = moved[0];
    EXPECT_EQ(moved[1], base + "-shm");
    EXPECT_EQ(moved[2], base + "-wal");
    // The log line has to carry the new name, so that the player's old file can be found again.
    EXPECT_NE(line.find(base), std::string::npos) << line;
    EXPECT_EQ(ReadBytes(dir.file(base)), original);
    EXPECT_EQ(ReadBytes(dir.file(base + "-wal")), wal);

    // The fresh file works.
    PlayerPrefs::SetInt("GameSound", 1);
    PlayerPrefs::EndFrame();
    // Closing and reopening makes the GetInt below read the value from the file rather than from
    // memory.
    ASSERT_TRUE(PlayerPrefs::Close());
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound"), 1);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Store, BadFileTest,
    ::testing::Values(BadFile{"garbage", [] { return Garbage(4096, 1); }},
                      BadFile{"short_text", [] { return std::string("not a database\n"); }},
                      BadFile{"foreign_database", [] { return Fixture("foreign.sqlite3"); }},
                      BadFile{"prefs_table_of_another_shape", [] { return Fixture("wrong-shape.sqlite3"); }},
                      BadFile{"failed_quick_check", [] { return Fixture("bad-freelist.sqlite3"); }},
                      BadFile{"damaged_pages", DamagedPrefsFile}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, SecondBadFileInTheSameSecondGetsItsOwnName) {
    for (int i = 0; i < 2; ++i) {
        // Does nothing useful on the first pass; on the second it releases the fresh store of the
        // first, whose file is then overwritten with new garbage.
        PlayerPrefs::Close();
        WriteBytes(dir.prefs(), Garbage(100, static_cast<unsigned>(i)));
        ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::MovedAsideCorrupt);
    }
    // Had the second file taken the first one's name, a single entry would be left.
    EXPECT_EQ(NamesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").size(), 2u);
}

TEST_F(StoreTest, DirectoryInPlaceOfTheFileIsMovedAside) {
    std::filesystem::create_directory(dir.prefs());
    WriteBytes(dir.prefs() + "/inside", "x");
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::MovedAsideCorrupt);
    auto moved = NamesStartingWith(dir.path(), "prefs.sqlite3.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    // The directory is moved whole, with its contents, not emptied or deleted.
    EXPECT_EQ(ReadBytes(dir.file(moved[0] + "/inside")), "x");
    EXPECT_TRUE(PlayerPrefs::isPersistent());
}

TEST_F(StoreTest, RowsWhoseValueDoesNotFitTheirKindAreSkippedNotTheFile) {
    WriteBytes(dir.prefs(), Fixture("bad-rows.sqlite3"));
    {
        // Scoped, because LogCapture takes the one log sink and its destructor clears it; this
        // capture must end before the second one below begins.
        LogCapture log;
        ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
        ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
        EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
        // The four rows are the four keys checked below.
        EXPECT_NE(log.lines[0].second.find("4 rows"), std::string::npos) << log.Joined();
    }
    EXPECT_EQ(PlayerPrefs::GetInt("GameSound"), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("SteeringSensitivity"), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("type0level0zone0locked"), "1");
    for (const char* key : {"text_as_int", "too_big", "blob_as_string", "text_as_float"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;

    // Writing such a key replaces its row.
    PlayerPrefs::SetInt("text_as_int", 3);
    PlayerPrefs::EndFrame();
    ASSERT_TRUE(PlayerPrefs::Close());
    LogCapture log;
    ASSERT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_EQ(PlayerPrefs::GetInt("text_as_int"), 3);
    // 4 - 1 = 3: the rewritten row reads well now, and the other bad rows were left in the file
    // rather than deleted at the first open.
    EXPECT_NE(log.Joined().find("3 rows"), std::string::npos) << log.Joined();
}

TEST_F(StoreTest, EmptyFileIsANewStore) {
    WriteBytes(dir.prefs(), "");
    EXPECT_EQ(PlayerPrefs::Open(dir.path()), PrefsOpenResult::Opened);
    EXPECT_TRUE(NamesStartingWith(dir.path(), "prefs.sqlite3.corrupt-").empty());
}

// Places the store can't write to, each with what it should still read.
struct Unwritable {
    std::string where;
    int savedScore;  // "totalscore_kids" as saved there, 0 when nothing was
};

// Made as the test's user; checked by a user who can't write them (root ignores permission
// bits, so the checks run as nobody then).
std::vector<Unwritable> MakeUnwritablePlaces(const TempDir& scratch) {
    // Uses a store of its own, not the engine-wide one. The directory doesn't exist yet, so Open
    // has to create it.
    auto save = [](const std::string& where, int score) {
        engine::PrefsStore store;
        EXPECT_EQ(store.Open(where), PrefsOpenResult::Opened);
        store.SetInt("totalscore_kids", score);
        EXPECT_TRUE(store.Close());
    };
    // mkdtemp makes the directory with mode 0700, which would keep the unprivileged user from
    // reaching anything below it.
    chmod(scratch.path().c_str(), 0755);
    std::string lockedDir = scratch.file("locked");
    save(lockedDir, 3400);
    // Permissions are taken away only after the save, which needs to write here. 0555 still lets
    // others list and read.
    chmod(lockedDir.c_str(), 0555);
    std::string lockedFile = scratch.file("lockedfile");
    save(lockedFile, 1200);
    // The directory is open to everyone, so the read-only file alone is what stops the store.
    chmod(lockedFile.c_str(), 0777);
    chmod((lockedFile + "/prefs.sqlite3").c_str(), 0444);
    return {
        {"/dev/null/courier-drive", 0},  // can't be created: its parent is a device
        {scratch.file("locked/new"), 0},  // can't be created: its parent is read-only
        {lockedDir, 3400},                // a read-only directory with a save in it
        {lockedFile, 1200},               // a writable directory with a read-only save
    };
}

TEST_F(StoreTest, UnwritablePlaceKeepsTheStoreInMemoryWithOneWarning) {
    const std::vector<Unwritable> places = MakeUnwritablePlaces(dir);
    // The child works on a copy of this process's memory and reports back through its exit status.
    // A failed ASSERT leaves the lambda, skipping the remaining places, and the status then fails
    // the test in the parent.
    storetest::RunUnprivileged([&] {
        for (const Unwritable& place : places) {
            SCOPED_TRACE(place.where);
            PlayerPrefs::Close();
            const std::string file = place.where + "/prefs.sqlite3";
            // Empty for the places that can't be created, so the comparison at the end also covers
            // a file that must not appear.
            const std::string bytes = ReadBytes(file);
            LogCapture log;
            ASSERT_EQ(PlayerPrefs::Open(place.where), PrefsOpenResult::InMemoryReadOnly);
            ASSERT_EQ(log.lines.size(), 1u) << log.Joined();
            EXPECT_EQ(log.lines[0].first, LogLevel::Warning);
            EXPECT_NE(log.lines[0].second.find(place.where), std::string::npos) << log.Joined();
            EXPECT_FALSE(PlayerPrefs::isPersistent());
            EXPECT_EQ(PlayerPrefs::GetInt("totalscore_kids"), place.savedScore);

            PlayerPrefs::SetInt("GameSound", 0);
            PlayerPrefs::SetString("type0level0zone0locked", "1");
            // The default of 5 tells a stored 0 from a missing key.
            EXPECT_EQ(PlayerPrefs::GetInt("GameSound", 5), 0);
            EXPECT_EQ(PlayerPrefs::GetString("type0level0zone0locked"), "1");
            for (int frame = 0; frame < 3; ++frame) PlayerPrefs::EndFrame();
            EXPECT_FALSE(PlayerPrefs::Save());  // nothing reached a file: never reported as saved
            // Still the one line from Open: neither the frames nor the failed Save add another.
            EXPECT_EQ(log.lines.size(), 1u) << log.Joined();
            EXPECT_EQ(ReadBytes(file), bytes);
        }
    });
}

}  // namespace
