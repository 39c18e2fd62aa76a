// The two SQLite files of the save folder, prefs.sqlite3 and services.sqlite3, meet damaged and
// hostile files the same way: one line naming what is wrong, the file moved aside, a fresh file.
#include "engine/core/Log.h"
#include "engine/services/LocalGameServices.h"
#include "engine/store/PrefsStore.h"
#include "engine/store/SqliteFile.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::SqliteFile;

namespace {

// One of the two stores, driven the same way.
struct Store {
    // The name inside the save folder, also used as the prefix by which the moved-aside copy is
    // recognised.
    const char* file;
    const char* table;  // a table of its own, for the hostile schema objects
    std::function<void(const std::string& dir)> make;  // leaves a sound file of its own in dir
    // Opens dir; true when a file takes the writes. `movedAside` says whether the open moved one.
    std::function<bool(const std::string& dir, bool& movedAside, bool& wrote)> open;
};

const Store kStores[] = {
    {"prefs.sqlite3", "prefs",
     [](const std::string& dir) {
         // Closed again before returning, as the damage step then changes the same file through a
         // connection of its own.
         engine::PrefsStore s;
         s.Open(dir);
         s.SetInt("GameSound", 1);
         s.Close();
     },
     [](const std::string& dir, bool& movedAside, bool& wrote) {
         engine::PrefsStore s;
         const engine::PrefsOpenResult r = s.Open(dir);
         // Open reports the move itself here, so the log isn't needed to learn of it.
         movedAside = r == engine::PrefsOpenResult::MovedAsideCorrupt;
         s.SetInt("GameSound", 1);
         wrote = s.Save();
         // Read while the store is still open, since it is the open file that is being asked
         // about.
         const bool persistent = s.isPersistent();
         s.Close();
         return persistent;
     }},
    {"services.sqlite3", "scores",
     [](const std::string& dir) { engine::LocalGameServices().Open(dir); },
     [](const std::string& dir, bool& movedAside, bool& wrote) {
         engine::LocalGameServices s;
         // Open returns only a bool here, so a move is recognised by its log line. Counting from
         // the present size keeps earlier lines from being taken for this open's.
         const std::size_t before = engine::Log::History().size();
         const bool ok = s.Open(dir);
         movedAside = false;
         for (std::size_t i = before; i < engine::Log::History().size(); ++i)
             movedAside = movedAside || engine::Log::History()[i].find("moved aside") != std::string::npos;
         wrote = ok && s.isPersistent();
         return ok && s.isPersistent();
     }},
};

class SaveFilesAgreeTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        // mkdtemp overwrites the X's in place, so it needs a writable string and tmpl holds the
        // real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "courier-saves-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        // A level below root, so that a link's target can lie outside the save folder and still be
        // removed with the test's files.
        dir = root + "/save";
        fs::create_directories(dir);
    }
    void TearDown() override {
        testsupport::TearDownEngine();
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root, dir;
};

TEST_P(SaveFilesAgreeTest, AHostileFileIsMovedAsideInOneLineNamingItAndAFreshFileTakesTheWrites) {
    const Store& store = GetParam();
    const std::string file = dir + "/" + store.file;
    const std::string outside = root + "/outside";
    const std::string table = store.table;
    struct Case {
        const char* name;
        // The lambdas capture this test's locals by reference. An ASSERT inside one returns only
        // from the lambda, so the loop goes on to open the store even after the damage step has
        // failed.
        std::function<void()> damage;
        const char* reason;  // in the one line
    } cases[] = {
        {"text", [&] { std::ofstream(file) << "this is not SQLite at all, just some text that is long enough"; },
         "not a SQLite database"},
        {"a dangling symlink", [&] { fs::create_symlink(outside, file); }, "a symbolic link, not a regular file"},
        {"a symlink to an empty file",
         [&] {
             // Opening the stream is what creates the file. Without it this case would be the
             // dangling link again.
             std::ofstream(outside).flush();
             fs::create_symlink(outside, file);
         },
         "a symbolic link, not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "a folder, not a regular file"},
        {"a -wal that is a symlink",
         [&] {
             // A sound database comes first, so the link beside it is the only thing wrong.
             store.make(dir);
             fs::create_symlink(outside, file + "-wal");
         },
         "-wal"},
        {"a -shm that is a folder",
         [&] {
             store.make(dir);
             fs::create_directory(file + "-shm");
         },
         "-shm"},
        {"a trigger that wipes the save",
         [&] {
             store.make(dir);
             // With this trigger each insert would succeed and then empty the table, so a write's
             // success alone would not reveal the loss.
             ASSERT_EQ(SqliteFile::RunUnchecked(file, "CREATE TRIGGER wipe AFTER INSERT ON " + table +
                                                          " BEGIN DELETE FROM " + table + "; END"),
                       "");
         },
         "trigger \"wipe\""},
        {"a trigger that never ends",
         [&] {
             store.make(dir);
             // The recursive query has no end condition, so the first insert would never return.
             // The trigger has to be found before anything is written.
             ASSERT_EQ(SqliteFile::RunUnchecked(file, "CREATE TRIGGER spin BEFORE INSERT ON " + table +
                                                          " BEGIN SELECT count(*) FROM (WITH RECURSIVE n(i) AS "
                                                          "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n); END"),
                       "");
         },
         "trigger \"spin\""},
        {"a view", [&] {
             store.make(dir);
             // A view changes no data by itself; the case shows that a schema object the store
             // doesn't know is enough to reject the file.
             ASSERT_EQ(SqliteFile::RunUnchecked(file, "CREATE VIEW peek AS SELECT * FROM " + table), "");
         },
         "view \"peek\""},
        {"another table", [&] {
             store.make(dir);
             ASSERT_EQ(SqliteFile::RunUnchecked(file, "CREATE TABLE extra(x)"), "");
         },
         "table \"extra\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the earlier cases' moved-aside files along, so the count at the end sees only this
        // case's.
        fs::remove_all(dir);
        fs::remove_all(outside);
        fs::create_directories(dir);
        c.damage();
        // Cleared after the damage, since making the sound file opens a store too and the one line
        // must come from the open under test.
        engine::Log::ClearHistory();
        bool movedAside = false, wrote = false;
        EXPECT_TRUE(store.open(dir, movedAside, wrote));
        EXPECT_TRUE(movedAside);
        EXPECT_TRUE(wrote);
        // Fatal, because the first entry is read next. A second line about the same file would
        // fail here too.
        ASSERT_EQ(engine::Log::History().size(), 1u);
        const std::string& line = engine::Log::History()[0];
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find("moved aside"), std::string::npos) << line;
        // The fresh file is a regular file in the save folder; nothing outside it was made or changed.
        struct stat st{};
        // lstat doesn't follow links, so a symlink left in place would show as a link and not as
        // the regular file it points to.
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        std::error_code ec;
        // False without throwing when the target doesn't exist, as in the dangling case. Where it
        // does exist it must still be empty: a database written through the link would have given
        // it a size.
        if (fs::is_regular_file(outside, ec)) {
            EXPECT_EQ(fs::file_size(outside, ec), 0u);
        }
        // What was there is kept under the moved-aside name.
        int aside = 0;
        // rfind with position 0 tests only the start of the name, so this counts entries such as
        // "prefs.sqlite3.corrupt-" plus a suffix.
        for (const auto& e : fs::directory_iterator(dir))
            aside += e.path().filename().string().rfind(std::string(store.file) + ".corrupt-", 0) == 0;
        EXPECT_GE(aside, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, SaveFilesAgreeTest, ::testing::ValuesIn(kStores),
                         [](const ::testing::TestParamInfo<Store>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // file names with their dots would not do.
                             return std::string(info.param.table) == "prefs" ? "prefs" : "services";
                         });

}  // namespace
