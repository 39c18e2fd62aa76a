// courier-drive and what stands where its files should be: the assets from one zip archive (the
// whole loop, a missing or damaged entry), an asset root that holds no game, and hostile paths in
// place of the script, a data file, an SVG or the save folder's ads.json.
#include "tests/app/AppTestSupport.h"
#include "tests/io/ZipWriter.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

using apptest::AppTest;
using apptest::Lines;
using apptest::Result;
namespace fs = std::filesystem;

namespace {

// The assets the tests run with (ctest points COURIER_ASSETS at the source tree's).
std::string SourceAssets() {
    const char* env = std::getenv("COURIER_ASSETS");
    return env && *env ? env : "assets";
}

// COURIER_ASSETS for the children started while it lives.
class AssetRoot {
public:
    explicit AssetRoot(const std::string& root) : old_(SourceAssets()) { ::setenv("COURIER_ASSETS", root.c_str(), 1); }
    ~AssetRoot() { ::setenv("COURIER_ASSETS", old_.c_str(), 1); }

private:
    std::string old_;
};

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The lines of `text` that hold `what`.
std::string LinesWith(const std::string& text, const std::string& what) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(what) != std::string::npos) out += line + "\n";
        start = end + 1;
    }
    return out;
}

// A stored zip of the assets folder, each entry passed through `change` (return false to leave
// it out).
std::string ZipOfAssets(const std::function<bool(iotest::ZipEntry&)>& change) {
    std::vector<iotest::ZipEntry> entries;
    const fs::path root = SourceAssets();
    for (const auto& f : fs::recursive_directory_iterator(root)) {
        if (!f.is_regular_file()) continue;
        iotest::ZipEntry e{fs::relative(f.path(), root).generic_string(), apptest::ReadAll(f.path().string())};
        if (change(e)) entries.push_back(std::move(e));
    }
    return iotest::ZipBytes(entries);
}

// A mirror of the assets folder made of links, with `relative` replaced by what `make` puts there.
std::string MirrorWith(const std::string& at, const std::string& relative, const std::function<void(const std::string&)>& make) {
    const fs::path root = SourceAssets();
    for (const auto& f : fs::recursive_directory_iterator(root)) {
        const fs::path to = fs::path(at) / fs::relative(f.path(), root);
        if (f.is_directory()) fs::create_directories(to);
        else if (fs::relative(f.path(), root) != relative) fs::create_symlink(fs::absolute(f.path()), to);
    }
    make((fs::path(at) / relative).string());
    return at;
}

// The loop a player makes: splash, menu, Adult mode, the selection screen turned to `vehicle`,
// level 1 driven by the autopilot to the cleared popup, home.
std::string LoopScript(int vehicle) {
    std::string s = "wait-scene splash 1\nwait-scene menu 5\nwait 0.4\ntap btnCloseAds\nwait 0.4\ntap btnPlay\nwait 0.3\n"
                    "tap btnAdultMode\nwait-scene carselection 3\n";
    for (int i = 0; i < vehicle; ++i) s += "tap btnNextcar\nwait 1.5\n";
    s += "tap btnGo\nwait 0.3\ntap 0\nwait-scene gameplay 5\nwait-object popupLevelCleared 120\nprint-level\n"
         "wait 0.5\ntap btnLCHome\nwait-scene mainmenu 5\nexpect-pref selectedcar " + std::to_string(vehicle) + "\nquit\n";
    return s;
}

}  // namespace

// tools/pack-assets makes the archive a package would hold; the game runs the whole loop from it
// on a course of each vehicle and finds every file it reads.
TEST_F(AppTest, TheWholeLoopRunsFromAZipArchiveOfTheAssets) {
    const std::string zip = dir + "/assets.zip";
    ASSERT_EQ(std::system(("python3 tools/pack-assets " + zip + " " + SourceAssets() + " >/dev/null").c_str()), 0);
    const AssetRoot root(zip);
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
        SCOPED_TRACE(vehicle);
        const std::string script = Write("loop.txt", LoopScript(vehicle));
        const Result r = Run({"--headless", "--autopilot", "--script", script, "--data-dir", data + std::to_string(vehicle)});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("level cleared vehicle " + std::to_string(vehicle) + " level 1 mode adult"), std::string::npos)
            << r.out;
        EXPECT_EQ(Count(r.err, "cannot read"), 0) << r.err;
        EXPECT_EQ(Count(r.err, "[error]"), 0) << r.err;
        EXPECT_EQ(Count(r.err, "missing"), 0) << r.err;
    }
}

// A course missing from the archive reads as one missing from the folder; a damaged one is named.
TEST_F(AppTest, AMissingOrDamagedArchiveEntryIsOneLineAsAMissingFileIs) {
    const std::string course = "courses/van-01.json";
    const std::string args = "wait-scene gameplay 5\nwait 0.5\nquit\n";
    const std::string script = Write("s.txt", args);
    auto runWith = [&](const std::string& rootPath) {
        const AssetRoot root(rootPath);
        return Run({"--headless", "--scene", "gameplay", "--level", "1", "--vehicle", "0", "--script", script,
                    "--data-dir", data});
    };

    const std::string folder = MirrorWith(dir + "/mirror", course, [](const std::string&) {});
    const Result fromFolder = runWith(folder);
    iotest::WriteBytes(dir + "/missing.zip", ZipOfAssets([&](iotest::ZipEntry& e) { return e.name != course; }));
    const Result fromArchive = runWith(dir + "/missing.zip");
    ASSERT_EQ(fromFolder.code, 0) << fromFolder.err;
    ASSERT_EQ(fromArchive.code, 0) << fromArchive.err;
    const std::string folderLine = LinesWith(fromFolder.err, course);
    EXPECT_EQ(Lines(folderLine), 1) << fromFolder.err;
    std::string expected = folderLine;
    for (std::size_t at; (at = expected.find(folder)) != std::string::npos;) expected.replace(at, folder.size(), dir + "/missing.zip");
    EXPECT_EQ(LinesWith(fromArchive.err, course), expected);

    iotest::WriteBytes(dir + "/damaged.zip", ZipOfAssets([&](iotest::ZipEntry& e) {
                           e.badChecksum = e.name == course;
                           return true;
                       }));
    const Result damaged = runWith(dir + "/damaged.zip");
    ASSERT_EQ(damaged.code, 0) << damaged.err;
    const std::string line = LinesWith(damaged.err, course);
    EXPECT_EQ(Lines(line), 1) << damaged.err;
    EXPECT_NE(line.find("cannot read " + dir + "/damaged.zip/" + course + " (damaged in the archive: crc error)"),
              std::string::npos)
        << line;
}

// An asset root that is not the game's stops the start: exit 1, one line naming it.
TEST_F(AppTest, AnAssetRootThatHoldsNoGameIsOneLineAndExitCode1) {
    const std::string whole = ZipOfAssets([](iotest::ZipEntry&) { return true; });
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* says;
    } cases[] = {
        {"nothing there", [&] { return dir + "/none"; }, "does not exist"},
        {"an empty folder", [&] { fs::create_directories(dir + "/empty"); return dir + "/empty"; }, "holds no game data"},
        {"an archive of something else", [&] {
             iotest::WriteBytes(dir + "/other.zip", iotest::ZipBytes({{"notes.txt", "hello"}}));
             return dir + "/other.zip";
         },
         "holds no game data"},
        {"a truncated archive", [&] {
             iotest::WriteBytes(dir + "/cut.zip", whole.substr(0, whole.size() - 4096));
             return dir + "/cut.zip";
         },
         "is not a readable zip archive"},
        {"an archive packed a folder too deep", [&] {
             iotest::WriteBytes(dir + "/deep.zip", ZipOfAssets([](iotest::ZipEntry& e) {
                                    e.name = "assets/" + e.name;
                                    return true;
                                }));
             return dir + "/deep.zip";
         },
         "holds no game data (no vehicles.json)"},
        {"a FIFO", [&] { ::mkfifo((dir + "/fifo.zip").c_str(), 0600); return dir + "/fifo.zip"; }, "neither a folder nor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        const AssetRoot root(path);
        const Result r = Run({"--headless", "--frames", "3", "--data-dir", data});
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind("courier-drive: Assets: " + path + " ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// What may stand where a file is read: a FIFO, an endless device, a folder, a file far past its
// limit (sparse, so the test writes nothing), a link where links are refused.
struct Hostile {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* says;
};

const Hostile kHostile[] = {
    {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, "a FIFO, not a regular file"},
    {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "a device, not a regular file"},
    {"a folder", [](const std::string& p) { fs::create_directories(p); }, "a folder, not a regular file"},
    {"a 700 MB file", [](const std::string& p) {
         std::ofstream(p, std::ios::binary) << "{";
         fs::resize_file(p, 700ull << 20);
     },
     "larger than the"},
};

TEST_F(AppTest, AScriptThatIsNoSmallRegularFileIsOneLineAndExitCode3) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.what);
        const std::string path = dir + "/script-" + std::to_string(&h - kHostile);
        h.make(path);
        const Result r = Run({"--headless", "--script", path, "--data-dir", data});
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_EQ(r.err.rfind(path + ": can't read the script (", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(h.says), std::string::npos) << r.err;
    }
}

// The game goes on with its default for the file and one line naming it: no abort, no hang.
TEST_F(AppTest, AHostileDataFileOrArtIsOneLineAndTheGameGoesOn) {
    struct Place {
        const char* relative;
        const char* scene;
    } places[] = {
        {"courses/levels.json", "gameplay"},
        {"showroom.json", "carselection"},
        {"ui/btn_next.svg", "carselection"},
    };
    int n = 0;
    for (const Place& p : places)
        for (const Hostile& h : kHostile) {
            SCOPED_TRACE(std::string(p.relative) + " as " + h.what);
            const std::string root = MirrorWith(dir + "/mirror" + std::to_string(n++), p.relative, h.make);
            const AssetRoot use(root);
            const std::string script = Write("s.txt", std::string("wait-scene ") + p.scene + " 5\nwait 0.2\nquit\n");
            const Result r = Run({"--headless", "--scene", p.scene, "--script", script, "--data-dir", data});
            EXPECT_EQ(r.code, 0) << r.err;
            const std::string line = LinesWith(r.err, root + "/" + p.relative);
            EXPECT_EQ(Lines(line), 1) << r.err;
            EXPECT_NE(line.find("cannot read " + root + "/" + p.relative + " (" + h.says), std::string::npos) << line;
        }
}

TEST_F(AppTest, AHostileAdsFileInTheSaveFolderIsOneLineAndTheStartGoesOn) {
    // The save folder follows no links, so /dev/zero can only be linked there, and is refused as a link.
    std::vector<Hostile> cases;
    for (const Hostile& h : kHostile)
        if (std::string(h.what) != "/dev/zero") cases.push_back(h);
    for (const char* target : {"/dev/zero", "ads.json.real"})
        cases.push_back({target, [target](const std::string& p) {
                             std::ofstream(p + ".real") << "{}";
                             fs::create_symlink(target, p);
                         },
                         "a symbolic link, which is not followed here"});
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.what);
        fs::remove_all(data);
        fs::create_directories(data);
        h.make(data + "/ads.json");
        const Result r = Run({"--headless", "--platform", "android", "--frames", "10", "--data-dir", data});
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string line = LinesWith(r.err, "ads.json");
        EXPECT_EQ(Lines(line), 1) << r.err;
        EXPECT_NE(line.find("cannot read " + data + "/ads.json (" + h.says), std::string::npos) << line;
        EXPECT_NE(line.find("AdNetA, AdNetB and AdNetC are off"), std::string::npos) << line;
    }
}

// A picture that can't be written is a failed command, whatever the writer's own checks miss.
TEST_F(AppTest, ACourseMapThatCannotBeWrittenExits1) {
    const Result full = Run({"course-map", "0", "1", "--out", "/dev/full"});
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full.err;
    const Result written = Run({"course-map", "0", "1", "--out", dir + "/map.png", "--size", "64"});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_GT(fs::file_size(dir + "/map.png"), 100u);
}
