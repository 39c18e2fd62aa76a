// Stored animation assets and their authoring descriptions: the shipped sprites load and match their
// descriptions; damaged files and bad values are refused with one line naming the file and the field.
#include "tests/sprite/SpriteFixture.h"

#include "engine/render/AssetPath.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "sprite/SpriteCommand.h"
#include "sprite/SpriteImporter.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

using namespace courier;
namespace fs = std::filesystem;

namespace {

// Bytes come back exactly as stored, since the stream is binary. A file that cannot be opened
// gives an empty string instead of an error, so a comparison against real content then fails.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes it, so a loader called on the next line sees the whole text. The parent
// folder must already exist.
void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Gives each test a folder of its own: sheet.png and the stored assets at its top, authoring
// descriptions in src below it. The refusal tests share one pattern: start from a document known
// to be good, let a callback spoil one thing, then look for the expected words in the error.
class AssetTest : public courier::test::SpriteTest {
public:  // the cases below reach in through a reference
    // The base class goes first, so the engine is reset and the asset cache emptied before
    // anything is written. A failed ASSERT here makes GoogleTest skip the test body but still run
    // TearDown.
    void SetUp() override {
        SpriteTest::SetUp();
        // The process id keeps test processes running side by side apart, and the test's name
        // keeps the tests of one process apart.
        dir = fs::temp_directory_path() / ("courier-sprite-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an earlier run that was killed could have
        // the same name.
        fs::remove_all(dir);
        fs::create_directories(dir / "src");
        // A 16 x 8 sheet: left half red, right half blue, fully opaque.
        engine::Image img;
        img.width = 16;
        img.height = 8;
        img.rgba.resize(16 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // Four bytes per pixel, row after row: x = 8, y = 1 starts at (16 + 8) * 4 = 96.
                // Colour depends on x alone, so the picture looks the same whichever row is
                // counted as the first.
                std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * 16 + x) * 4)];
                p[0] = x < 8 ? 255 : 0, p[1] = 0, p[2] = x < 8 ? 0 : 255, p[3] = 255;
            }
        ASSERT_TRUE(engine::WritePng((dir / "sheet.png").string(), img));
    }
    void TearDown() override {
        fs::remove_all(dir);
        SpriteTest::TearDown();
    }
    // A good stored asset; `edit` may spoil one field first.
    std::string Stored(const std::function<void(nlohmann::json&)>& edit = {}) const {
        // In nlohmann's brace syntax a list made up of pairs that begin with a string becomes an
        // object, and one more pair of braces around it makes an array. Materials, Events and
        // Frames are thus arrays of one object each. The uvRect reaches to 0.5 across, the red
        // half of the sheet.
        nlohmann::json doc = {
            {"ImportSettings", "Simple"},
            {"Materials", {{{"shader", "Unlit/Transparent"}, {"texture", "sheet.png"}}}},
            {"Events",
             {{{"Fps", 10},
               {"Flags", {"EVENT_LOOP"}},
               {"Frames",
                {{{"Flags", {"WindingCW"}},
                  {"FramePos", {8, 28}},
                  {"Correct", {0, 0}},
                  {"uvRect", {0, 0, 0.5, 1}},
                  {"ptRect", {-2, -1, 4, 0}},
                  {"MaterialIndex", 0}}}}}}},
        };
        // The edit works on the finished document, so everything it leaves alone stays valid and a
        // refusal can be put down to the spoiled field.
        if (edit) edit(doc);
        return doc.dump();
    }
    // The one line the loader wrote, or "" when it wrote none or several.
    static std::string OnlyErrorLine() {
        std::string found;
        int n = 0;
        // A search from the back limited to position 0 is a prefix test. Log lines from other
        // parts of the engine are passed over and do not count towards n.
        for (const std::string& l : engine::Log::History())
            if (l.rfind("Sprite asset", 0) == 0) found = l, ++n;
        // An empty result fails both searches in the refusal test, so silence and a second error
        // line are caught as surely as a wrong message.
        return n == 1 ? found : "";
    }
    fs::path dir;
};

TEST_F(AssetTest, TheShippedSpritesLoadAndMatchTheirDescriptions) {
    for (const char* name : {"finish-flag", "sparkle", "courier-van"}) {
        SCOPED_TRACE(name);
        std::string path, text, error;
        ASSERT_TRUE(SpriteImporter::Import(engine::AssetPath(std::string("sprites/src/") + name + ".sprite.json"), path,
                                           text, error))
            << error;
        // The importer's path may still contain a step such as src/.., so both sides are
        // normalised as text before they are compared.
        EXPECT_EQ(fs::path(path).lexically_normal(), fs::path(engine::AssetPath(std::string("sprites/") + name + ".json")).lexically_normal());
        // The whole text is compared, so a change in spacing or key order fails here just as a
        // changed number does.
        EXPECT_EQ(text, Read(path)) << "run tools/sprites after editing a description";

        auto asset = AnimationAssetLoader::Load(std::string("sprites/") + name + ".json");
        ASSERT_NE(asset, nullptr);
        ASSERT_FALSE(asset->Events.empty());
        for (const Animation2DEvent& e : asset->Events) {
            EXPECT_GT(e.Fps, 0);
            // Holds for every event of all three sprites; a shipped sprite given more or fewer
            // frames needs this number changed.
            EXPECT_EQ(e.frameCount(), 8);
        }
        const auto tex = asset->Materials[0]->mainTexture();
        ASSERT_NE(tex, nullptr);
        EXPECT_GT(tex->width(), 0);
        // Once uploaded the sheet's bytes may go: the file gives the same ones again.
        if (const auto* sheet = dynamic_cast<const engine::Texture2D*>(tex.get())) {
            // A copy, because the release on the next line drops the pixels in memory. The later
            // comparison then sets these bytes against ones fetched again.
            const std::vector<std::uint8_t> loaded = sheet->appliedPixels();
            sheet->ReleaseUploadedPixels();
            EXPECT_FALSE(sheet->pixelsInMemory());
            EXPECT_EQ(sheet->appliedPixels(), loaded);
        } else {
            ADD_FAILURE() << "a sheet is a Texture2D";
        }
        // Pointers are compared, not contents. The local variable still holds the asset, so a
        // second load must hand out the same object.
        EXPECT_EQ(AnimationAssetLoader::Load(std::string("sprites/") + name + ".json"), asset) << "shared while in use";
    }
    auto van = AnimationAssetLoader::Load("sprites/courier-van.json");
    // Events are found by position: the window test also plays the van's event 1 as the mirrored
    // one, so reordering the description breaks both.
    EXPECT_EQ(van->Events[1].Frames[0].Flags, FrameFlags::WindingCCW) << "drive-left is the mirror image";
}

TEST_F(AssetTest, AGoodFileReadsEveryFieldInOrder) {
    Write(dir / "good.json", Stored());
    auto a = AnimationAssetLoader::LoadFile((dir / "good.json").string());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ImportSettings, Animation2DImportSettings::Simple);
    ASSERT_EQ(a->Materials.size(), 1u);
    EXPECT_EQ(a->Materials[0]->shader()->name(), "Unlit/Transparent");
    const auto tex = std::dynamic_pointer_cast<engine::Texture2D>(a->Materials[0]->mainTexture());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 16);
    // The two pixels checked are opposite corners, one in each half. Bytes 255 and 0 become
    // exactly 1 and 0, so no tolerance is needed.
    EXPECT_EQ(tex->GetPixel(0, 0), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel(15, 7), engine::Color(0, 0, 1, 1));
    const Animation2DEvent& e = (*a)[0];
    EXPECT_EQ(e.Fps, 10);
    EXPECT_TRUE(e.Loop());
    const Animation2DFrame& f = e.Frames[0];
    EXPECT_EQ(f.Flags, FrameFlags::WindingCW);
    EXPECT_EQ(f.FramePos, engine::Vector2(8, 28));
    EXPECT_EQ(f.uvRect, engine::Rect(0, 0, 0.5f, 1));
    EXPECT_EQ(f.ptRect, engine::Rect(-2, -1, 4, 0));
    // Stricter than the error check: any line left in the history fails, not only one about a
    // sprite asset.
    EXPECT_TRUE(engine::Log::History().empty());
}

TEST_F(AssetTest, DamagedFilesAndBadValuesAreRefusedWithOneLineNamingTheField) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        // Receives the fixture so that a lambda without captures can call Stored or put extra
        // files in the folder. It runs inside the loop, just before the load.
        std::function<std::string(AssetTest&)> text;  // the file's contents; none: no file at all
        // Part of the expected line, not all of it; the loop checks separately that the file is
        // named.
        const char* field;
    };
    const Case cases[] = {
        {"a missing file", nullptr, "cannot read"},
        {"a truncated file", [](AssetTest& t) { const std::string s = t.Stored(); return s.substr(0, s.size() / 2); },
         "is not a JSON object"},
        {"not an object", [](AssetTest&) { return std::string("[1, 2]"); }, "not a JSON object"},
        {"a frame's material index beyond the materials",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Frames"][0]["MaterialIndex"] = 1; }); },
         "Events[0].Frames[0].MaterialIndex: 1 is outside the 1 material(s)"},
        {"an event with no frames",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Frames"] = Json::array(); }); },
         "Events[0].Frames: an event needs at least one frame"},
        {"a sheet of size 0 gives texture coordinates that are not numbers",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Frames"][0]["uvRect"][2] = nullptr; }); },
         "Events[0].Frames[0].uvRect: not 4 numbers"},
        {"a missing field", [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0].erase("Fps"); }); },
         "Events[0].Fps: missing"},
        {"a rate of 0", [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Fps"] = 0; }); },
         "Events[0].Fps: not a number from 0.001 to 1000"},
        {"an unknown flag",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Flags"] = {"EVENT_BOUNCE"}; }); },
         "Events[0].Flags[0]: unknown flag \"EVENT_BOUNCE\""},
        {"a frame with both windings",
         [](AssetTest& t) {
             // Each flag is valid alone, so only the pair can be the reason for the refusal.
             return t.Stored([](Json& d) { d["Events"][0]["Frames"][0]["Flags"] = {"WindingCW", "WindingCCW"}; });
         },
         "Events[0].Frames[0].Flags: must be exactly one"},
        {"an unknown shader",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Materials"][0]["shader"] = "Fancy/Glow"; }); },
         "Materials[0].shader: no shader named \"Fancy/Glow\""},
        {"a sheet that is not there",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Materials"][0]["texture"] = "gone.png"; }); },
         "Materials[0].texture: cannot read"},
        {"a sheet outside the asset's folder",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Materials"][0]["texture"] = "../../etc/passwd"; }); },
         "Materials[0].texture: \"../../etc/passwd\" is not a file name inside the asset's folder"},
        {"a sheet whose picture has no pixels",
         [](AssetTest& t) {
             std::string png = Read(t.dir / "sheet.png");
             // A PNG opens with an 8-byte signature, then the chunk's 4-byte length and 4-byte
             // type, so width fills bytes 16 to 19 and height 20 to 23. The chunk's checksum stays
             // as it was, yet the error expected is the one about size.
             for (int i = 16; i < 24; ++i) png[static_cast<std::size_t>(i)] = 0;  // IHDR width and height
             Write(t.dir / "empty.png", png);
             return t.Stored([](Json& d) { d["Materials"][0]["texture"] = "empty.png"; });
         },
         "empty.png has a sheet size of 0x0"},
        {"more frames than an asset may hold",
         [](AssetTest& t) {
             return t.Stored([](Json& d) {
                 Json& frames = d["Events"][0]["Frames"];
                 // A copy rather than a reference: the array reallocates as it grows, which would
                 // leave a reference to its first entry dangling.
                 const Json one = frames[0];
                 // With the frame already there this makes 1101 entries, above the limit of 1024.
                 for (int i = 0; i < 1100; ++i) frames.push_back(one);
             });
         },
         "Events[0].Frames: not a list of 1 to 1024 entries"},
        {"lists nested deeper than an asset has",
         [](AssetTest& t) { return t.Stored([](Json& d) { d["Events"][0]["Frames"][0]["FramePos"] = {{{1}}, 2}; }); },
         "nests lists and objects deeper than"},
        {"no materials", [](AssetTest& t) { return t.Stored([](Json& d) { d["Materials"] = Json::array(); }); },
         "Materials: not a list of 1 to 16 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, errors of earlier cases would still be in the history and OnlyErrorLine
        // would count several.
        engine::Log::ClearHistory();
        // Every case uses the same path, so no result kept from an earlier case may answer for
        // this one.
        AnimationAssetLoader::ClearCache();
        const fs::path file = dir / "asset.json";
        // A case without text needs the file to be truly absent, wherever it stands in the table.
        fs::remove(file);
        if (c.text) Write(file, c.text(*this));
        EXPECT_EQ(AnimationAssetLoader::LoadFile(file.string()), nullptr);
        const std::string line = OnlyErrorLine();
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
    }
}

TEST_F(AssetTest, APlayerWithoutItsAssetShowsNothingAndTheGameGoesOn) {
    Write(dir / "broken.json", "{\"ImportSettings\": \"Simple\", \"Materials\": [");
    // The text stops inside a list, so the load is refused and the player is built on a null
    // asset. The calls that follow must all cope with that.
    Animation2D* a = Player(AnimationAssetLoader::LoadFile((dir / "broken.json").string()));
    a->Play(0);
    a->SetFrame(0);
    Run(5);
    EXPECT_FALSE(a->IsPlaying());
    // Four vertices at one point still form a mesh, but one that covers no area.
    EXPECT_EQ(a->mesh()->vertices(), std::vector<engine::Vector3>(4, engine::Vector3(0))) << "an empty quad";
}

TEST_F(AssetTest, TheImporterBuildsFramesByTheRuleAndRefusesBadAuthoringValues) {
    using Json = nlohmann::json;
    // Counterpart of Stored for authoring files. Values under "frame" apply to all frames of the
    // event, while each entry of "frames" adds its own "at" and, if wanted, "scale". Paths are
    // relative to the description, hence the "../" out of src.
    const auto description = [](const std::function<void(Json&)>& edit) {
        Json d = {
            {"asset", "../out.json"},
            {"sheets", {{{"png", "../sheet.png"}, {"shader", "Unlit/Transparent"}}}},
            {"events",
             {{{"name", "spin"},
               {"fps", 8},
               {"flags", {"EVENT_LOOP"}},
               {"frame", {{"size", {8, 8}}, {"anchor", {4, 4}}, {"position", {100, 50}}}},
               {"frames", {{{"at", {0, 0}}}, {{"at", {8, 0}}, {"scale", {-1, 1}}}}}}}},
        };
        if (edit) edit(d);
        return d.dump();
    };
    Write(dir / "src" / "ok.sprite.json", description({}));
    std::string path, text, error;
    ASSERT_TRUE(SpriteImporter::Import((dir / "src" / "ok.sprite.json").string(), path, text, error)) << error;
    EXPECT_EQ(fs::path(path), (dir / "out.json").lexically_normal());
    std::string parseError;
    // Parses the returned text directly. The folder is passed along because the sheet's name is
    // resolved against it, and out.json belongs beside sheet.png.
    auto asset = AnimationAssetLoader::Parse(text, dir.string(), parseError);
    ASSERT_NE(asset, nullptr) << parseError;
    // The numbers repeat the description: anchor 4, 4, position 100, 50, the 16 x 8 sheet, size 8,
    // 8 and corner 0, 0.
    const Animation2DFrame expect0(0, "", 100, 1, 1, 0, 4, 4, "", 100, 50, 16, 8, 8, 8, 0, 0);
    // Differs from the first frame in two places: -1 from its "scale" and 8 from its "at".
    const Animation2DFrame expect1(0, "", 100, -1, 1, 0, 4, 4, "", 100, 50, 16, 8, 8, 8, 8, 0);
    EXPECT_EQ(asset->Events[0].Frames[0], expect0);
    EXPECT_EQ(asset->Events[0].Frames[1], expect1);
    EXPECT_EQ(asset->Events[0].Fps, 8);
    EXPECT_TRUE(asset->Events[0].Loop());

    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* field;
    };
    // A bad size is set in the shared "frame" but reported under frames[0], whereas a bad position
    // or anchor is reported under "frame" itself. For the sprite reaching out, 12 + 8 = 20 passes
    // the sheet's width of 16.
    const Case cases[] = {
        {"a sprite of size 0", [](Json& d) { d["events"][0]["frame"]["size"] = {0, 8}; }, "events[0].frames[0].size"},
        {"a sprite reaching out of its sheet", [](Json& d) { d["events"][0]["frames"][1]["at"] = {12, 0}; },
         "events[0].frames[1].at: the sprite does not lie inside the 16x8 sheet"},
        {"a sheet index beyond the sheets", [](Json& d) { d["events"][0]["frame"]["sheet"] = 1; },
         "events[0].frames[0].sheet: 1 is outside the 1 sheet(s)"},
        {"a sheet that has not been drawn", [](Json& d) { d["sheets"][0]["png"] = "../later.png"; },
         "sheets[0].png: cannot read"},
        {"a sheet away from the stored asset", [](Json& d) { d["sheets"][0]["png"] = "sheet.png"; },
         "sheets[0].png: the sheet must lie beside the stored asset"},
        {"an event with no frames", [](Json& d) { d["events"][0]["frames"] = Json::array(); },
         "events[0].frames: an event needs at least one frame"},
        {"a negative rate", [](Json& d) { d["events"][0]["fps"] = -3; }, "events[0].fps: not a number from 0.001 to 1000"},
        {"a position between pixels", [](Json& d) { d["events"][0]["frame"]["position"] = {100.5, 50}; },
         "events[0].frame.position: not two whole numbers"},
        {"a missing anchor", [](Json& d) { d["events"][0]["frame"].erase("anchor"); },
         "events[0].frame.anchor: missing"},
        {"a stored asset elsewhere than beside the description or one folder up",
         [](Json& d) { d["asset"] = "../../../tmp/x.json"; }, "asset: \"../../../tmp/x.json\" is not NAME.json"},
        {"a stored asset that is not JSON", [](Json& d) { d["asset"] = "../out.png"; }, "asset: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to lie in src like the good description, or "../sheet.png" would miss the sheet and
        // each case would fail for that reason instead.
        Write(dir / "src" / "bad.sprite.json", description(c.edit));
        // The string is reused, and a message from the previous case could otherwise satisfy the
        // search.
        error.clear();
        EXPECT_FALSE(SpriteImporter::Import((dir / "src" / "bad.sprite.json").string(), path, text, error));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

TEST_F(AssetTest, TheSpriteCommandImportsChecksAndReportsFailures) {
    // Leaves out the event's "name" and "flags", so this import also shows that both are optional.
    const nlohmann::json d = {
        {"asset", "../cmd.json"},
        {"sheets", {{{"png", "../sheet.png"}, {"shader", "Unlit/Transparent"}}}},
        {"events", {{{"fps", 4}, {"frame", {{"size", {8, 8}}, {"anchor", {0, 0}}, {"position", {0, 0}}}},
                     {"frames", {{{"at", {0, 0}}}}}}}},
    };
    Write(dir / "src" / "cmd.sprite.json", d.dump());
    std::ostringstream out, err;
    EXPECT_EQ(RunSpriteCommand({"import", (dir / "src" / "cmd.sprite.json").string()}, out, err), 0) << err.str();
    EXPECT_TRUE(fs::exists(dir / "cmd.json"));
    // The import must end with the finished file only, with no temporary neighbour left behind.
    EXPECT_FALSE(fs::exists(dir / "cmd.json.tmp"));
    // Checks the file the import has just written, so the two commands must run in this order.
    EXPECT_EQ(RunSpriteCommand({"check", (dir / "cmd.json").string()}, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("1 event(s)"), std::string::npos);

    std::ostringstream out2, err2;
    Write(dir / "bad.json", "{");
    EXPECT_EQ(RunSpriteCommand({"check", (dir / "bad.json").string()}, out2, err2), 1);
    // Searched before the next commands run, since they write to the same stream.
    EXPECT_NE(err2.str().find("bad.json"), std::string::npos);
    EXPECT_EQ(RunSpriteCommand({"import", (dir / "src" / "none.sprite.json").string()}, out2, err2), 1);
    // Exit codes differ by cause: 1 when the work on a file failed, 2 when the command is unknown
    // or lacks its argument.
    EXPECT_EQ(RunSpriteCommand({"draw"}, out2, err2), 2);
    EXPECT_EQ(RunSpriteCommand({"import"}, out2, err2), 2);
}

}  // namespace
