// ReadFile: regular files only, never past the limit, one line naming the file when refused.
#include "engine/io/FileRead.h"
#include "engine/io/FileWrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::FileLimit;
using engine::Links;
using engine::ReadFile;

namespace {

class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("io-read-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string At(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

constexpr FileLimit kSmall{"a data file", 1024};

TEST_F(FileReadTest, ReadsARegularFileWhole) {
    std::ofstream(At("a.json"), std::ios::binary) << std::string(1024, 'x');
    std::ofstream(At("empty.json"), std::ios::binary);
    const auto a = ReadFile(At("a.json"), kSmall);
    ASSERT_TRUE(a) << a.error;
    EXPECT_EQ(a.bytes, std::string(1024, 'x'));  // exactly the limit is allowed
    const auto e = ReadFile(At("empty.json"), kSmall);
    ASSERT_TRUE(e) << e.error;
    EXPECT_TRUE(e.bytes.empty());
    // A link is followed where links are allowed (the assets folder).
    fs::create_symlink(At("a.json"), At("link.json"));
    EXPECT_TRUE(ReadFile(At("link.json"), kSmall));
}

// Every kind of thing that may stand at a path instead of a file: refused at once with one line
// naming the path and what it is, never blocking and never reading past the limit.
TEST_F(FileReadTest, RefusesWhatIsNotASmallRegularFile) {
    struct Case {
        const char* what;
        std::function<std::string()> make;  // returns the path
        Links links;
        const char* reason;
    } cases[] = {
        {"a FIFO", [&] { ::mkfifo(At("fifo").c_str(), 0600); return At("fifo"); }, Links::Follow,
         "a FIFO, not a regular file"},
        {"a FIFO behind a link", [&] { ::mkfifo(At("fifo2").c_str(), 0600); fs::create_symlink(At("fifo2"), At("l2")); return At("l2"); },
         Links::Follow, "a FIFO, not a regular file"},
        {"an endless device", [] { return std::string("/dev/zero"); }, Links::Follow, "a device, not a regular file"},
        {"a folder", [&] { fs::create_directory(At("dir")); return At("dir"); }, Links::Follow, "a folder, not a regular file"},
        {"a file past the limit", [&] { std::ofstream(At("big"), std::ios::binary) << std::string(1025, 'x'); return At("big"); },
         Links::Follow, "larger than the 1 KB a data file may hold"},
        {"a huge sparse file", [&] {
             std::ofstream(At("huge"), std::ios::binary);
             fs::resize_file(At("huge"), 700ull << 20);
             return At("huge");
         },
         Links::Follow, "larger than the 1 KB a data file may hold"},
        {"a link where links are refused", [&] {
             std::ofstream(At("real"), std::ios::binary) << "{}";
             fs::create_symlink(At("real"), At("l3"));
             return At("l3");
         },
         Links::Refuse, "a symbolic link"},
        {"a dangling link", [&] { fs::create_symlink(At("gone"), At("l4")); return At("l4"); }, Links::Follow,
         "No such file or directory"},
        {"nothing", [&] { return At("missing.json"); }, Links::Follow, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        const auto r = ReadFile(path, kSmall, c.links);
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_EQ(r.error.rfind("cannot read " + path + " (", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(DescribeBytes, WordsALimit) {
    EXPECT_EQ(engine::DescribeBytes(8u << 20), "8 MB");
    EXPECT_EQ(engine::DescribeBytes(512u << 10), "512 KB");
    EXPECT_EQ(engine::DescribeBytes(100), "100 bytes");
}

}  // namespace

// A write that fails anywhere fails as a whole: a full disk, a FIFO nobody reads, a folder.
TEST_F(FileReadTest, AWriteThatFailsSaysWhy) {
    ::mkfifo(At("fifo").c_str(), 0600);
    fs::create_directory(At("dir"));
    for (const std::string& path : {std::string("/dev/full"), At("fifo"), At("dir"), At("no/such/folder/f")}) {
        SCOPED_TRACE(path);
        EXPECT_NE(engine::WriteFile(path, std::string(100000, 'x')), "");
    }
    EXPECT_EQ(engine::WriteFile("/dev/full", std::string(10, 'x')), "No space left on device");
    ASSERT_EQ(engine::WriteFile(At("ok.bin"), "abc"), "");
    EXPECT_EQ(ReadFile(At("ok.bin"), kSmall).bytes, "abc");
}

// A replace that fails leaves the old file as it was and no temporary file beside it.
TEST_F(FileReadTest, AReplaceIsWholeOrNothing) {
    ASSERT_EQ(engine::ReplaceFile(At("save.bin"), "old"), "");
    ASSERT_EQ(engine::ReplaceFile(At("save.bin"), "new bytes"), "");
    EXPECT_EQ(ReadFile(At("save.bin"), kSmall).bytes, "new bytes");

    // A folder in the file's place: the rename fails after the temporary file was written.
    fs::create_directory(At("taken"));
    fs::create_directory(At("taken/inside"));
    EXPECT_NE(engine::ReplaceFile(At("taken"), "x"), "");
    EXPECT_TRUE(fs::is_directory(At("taken")));
    EXPECT_NE(engine::ReplaceFile(At("no/such/folder/f"), "x"), "");

    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save.bin", "taken"}));
}
