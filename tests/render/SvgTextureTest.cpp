// SVG art to textures: fit and centring, the row order, the cache and a missing file, and art
// that lets its bytes go once uploaded; nine-slices of frame art.
#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/SvgTexture.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

using engine::SvgTexture;

namespace {

// A 20 x 10 drawing: red left half, blue right half, a green band along the top.
const char* kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" viewBox="0 0 20 10">
  <rect x="0" y="0" width="10" height="10" fill="#ff0000"/>
  <rect x="10" y="0" width="10" height="10" fill="#0000ff"/>
  <rect x="0" y="0" width="20" height="2" fill="#00ff00"/>
</svg>)";

class SvgTextureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        SvgTexture::ClearCache();
    }
    void TearDown() override { SvgTexture::ClearCache(); }
};

}  // namespace

TEST_F(SvgTextureTest, ADrawingFillsTheAskedSizeWithItsTopRowUp) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    auto t = SvgTexture::FromText(kSvg, 80, 40, "test");
    ASSERT_EQ(t->width(), 80);
    ASSERT_EQ(t->height(), 40);
    // Pixel (0, 0) is the bottom left: red; the top rows are the green band.
    EXPECT_GT(t->GetPixel(10, 10).r, 0.9f);
    EXPECT_GT(t->GetPixel(70, 10).b, 0.9f);
    EXPECT_GT(t->GetPixel(40, 38).g, 0.9f);
    EXPECT_EQ(t->appliedPixels().size(), 80u * 40u * 4u);
}

TEST_F(SvgTextureTest, AnotherAspectIsFittedAndCentredOnTransparency) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    auto t = SvgTexture::FromText(kSvg, 40, 40, "test");
    // 40 x 20 of drawing in the middle, transparent bands above and below.
    EXPECT_LT(t->GetPixel(20, 2).a, 0.05f);
    EXPECT_LT(t->GetPixel(20, 37).a, 0.05f);
    EXPECT_GT(t->GetPixel(5, 15).r, 0.9f);
    EXPECT_GT(t->GetPixel(5, 15).a, 0.9f);
}

TEST_F(SvgTextureTest, FilesAreKeptBySizeAndAMissingOneIsBlankWithALogLine) {
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "art.svg").string();
    std::ofstream(path) << kSvg;

    auto a = SvgTexture::Load(path, 32, 16);
    EXPECT_EQ(SvgTexture::Load(path, 32, 16), a);
    EXPECT_NE(SvgTexture::Load(path, 64, 32), a);
    EXPECT_EQ(SvgTexture::cachedCount(), 2);

    auto missing = SvgTexture::Load((dir / "nope.svg").string(), 16, 8);
    EXPECT_EQ(missing->width(), 16);
    EXPECT_EQ(missing->height(), 8);
    EXPECT_EQ(missing->GetPixel(8, 4).a, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("SVG: cannot read " + (dir / "nope.svg").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(SvgTextureTest, BrokenTextIsBlankWithALogLine) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    auto t = SvgTexture::FromText("this is not svg", 8, 8, "broken.svg");
    EXPECT_EQ(t->width(), 8);
    EXPECT_LT(t->GetPixel(4, 4).a, 0.05f);
}

namespace {

TEST_F(SvgTextureTest, HostileArtIsRefusedBeforeDrawingInOneLineNamingTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-hostile";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string circles = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)";
    for (int i = 0; i < 20000; ++i) circles += R"(<circle cx="5" cy="5" r="4"/>)";
    circles += "</svg>";
    std::string longPath = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><path d="M0 0)";
    while (longPath.size() <= SvgTexture::kMaxBytes) longPath += " L1 1 L2 2 L3 3";
    longPath += R"("/></svg>)";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* line;
    } cases[] = {
        {"circles.svg", [&](const std::string& p) { std::ofstream(p) << circles; }, "has more than 10000 elements"},
        {"path.svg", [&](const std::string& p) { std::ofstream(p) << longPath; }, "larger than the 4 MB"},
        {"fifo.svg", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"folder.svg", [](const std::string& p) { std::filesystem::create_directory(p); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        c.make(path);
        engine::Log::ClearHistory();
        auto t = SvgTexture::Load(path, 16, 16);
        EXPECT_EQ(t->width(), 16);
        EXPECT_EQ(t->GetPixel(8, 8).a, 0.0f);
        ASSERT_EQ(engine::Log::History().size(), 1u);
        EXPECT_NE(engine::Log::History()[0].find(path), std::string::npos) << engine::Log::History()[0];
        EXPECT_NE(engine::Log::History()[0].find(c.line), std::string::npos) << engine::Log::History()[0];
    }
    engine::Log::ClearHistory();
    EXPECT_EQ(SvgTexture::FromText(circles, 8, 8, "gen")->GetPixel(4, 4).a, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("SVG: gen has more than 10000 elements"));
    EXPECT_EQ(SvgTexture::FromText(longPath, 8, 8, "long")->GetPixel(4, 4).a, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("SVG: long is bigger than"));
    std::filesystem::remove_all(dir);
}

// With a window the game never waits for art: the texture comes back blank at once, and the
// drawing lands in that same texture (the one materials hold) once the worker is done.
TEST_F(SvgTextureTest, WithoutWaitingTheArtArrivesInTheSameTextureLater) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-later";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "art.svg").string();
    std::ofstream(path) << kSvg;
    SvgTexture::SetWaitForArt(false);
    auto t = SvgTexture::Load(path, 20, 10);
    // Generous: the worker draws a few rectangles.
    for (int i = 0; i < 1000 && SvgTexture::DeliverReady() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SvgTexture::DeliverReady();
    SvgTexture::SetWaitForArt(true);
    EXPECT_GT(t->GetPixel(2, 4).r, 0.9f) << "the red half is in the texture Load returned";
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Art that takes longer than its budget to draw (9,000 full-size rectangles, under the element
// limit: seconds of drawing) is given up on with one line and stays blank; the worker is replaced,
// so art after it still comes. The budget is cut to a tenth of a second, so no machine, however
// fast or idle, draws the art inside it.
TEST_F(SvgTextureTest, ArtPastItsBudgetIsLeftBlankAndTheArtAfterItStillComes) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-budget";
    std::filesystem::create_directories(dir);
    const std::string slow = (dir / "slow.svg").string(), quick = (dir / "quick.svg").string();
    {
        std::ofstream svg(slow);
        svg << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)";
        for (int i = 0; i < 9000; ++i) svg << R"(<rect x="1" y="1" width="1270" height="710" opacity="0.5" fill="#336699"/>)";
        svg << "</svg>";
    }
    std::ofstream(quick) << kSvg;
    engine::Log::ClearHistory();
    SvgTexture::SetBudget(std::chrono::milliseconds(100));
    auto blank = SvgTexture::Load(slow, 1280, 720);
    SvgTexture::SetBudget(SvgTexture::kBudget);
    EXPECT_EQ(blank->GetPixel(640, 360).a, 0.0f);
    EXPECT_TRUE(engine::Log::Contains("SVG: " + slow + " took longer than 0.1 s to draw and is left blank"));
    auto drawn = SvgTexture::Load(quick, 20, 10);
    EXPECT_GT(drawn->GetPixel(2, 4).r, 0.9f);
    std::filesystem::remove_all(dir);
}

}  // namespace

TEST_F(SvgTextureTest, ArtFromAFileLetsItsBytesGoOnceUploadedAndDrawsThemAgainWhenNeeded) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-release-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "art.svg").string();
    std::ofstream(path) << kSvg;

    auto file = SvgTexture::Load(path, 40, 20);
    const std::vector<std::uint8_t> drawn = file->appliedPixels();
    const auto version = file->version();
    // What the renderer does after uploading it: the bytes go, the texture is unchanged to it.
    file->ReleaseUploadedPixels();
    EXPECT_FALSE(file->pixelsInMemory());
    EXPECT_EQ(file->version(), version) << "no new upload";
    // A new GL context (or a read) needs them: drawn again from the file, the same pixels.
    EXPECT_EQ(file->appliedPixels(), drawn);
    EXPECT_TRUE(file->pixelsInMemory());
    EXPECT_GT(file->GetPixel(5, 5).r, 0.9f);

    // The file gone by then: blank, one log line, nothing else lost.
    file->ReleaseUploadedPixels();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(file->appliedPixels(), std::vector<std::uint8_t>(40u * 20u * 4u, 0));
    EXPECT_TRUE(engine::Log::Contains("SVG: cannot read " + path));

    // Edited pixels are no longer the file's drawing, and art from text has no file: both keep them.
    auto edited = SvgTexture::Load(path + "-none", 4, 4);
    EXPECT_FALSE(edited->hasPixelSource()) << "a missing file's blank texture has nothing to draw again";
    std::filesystem::create_directories(dir);
    std::ofstream(path) << kSvg;
    auto again = SvgTexture::Load(path, 16, 8);
    ASSERT_TRUE(again->hasPixelSource());
    again->SetPixel(0, 0, engine::Color(1, 1, 1, 1));
    EXPECT_FALSE(again->hasPixelSource());
    again->ReleaseUploadedPixels();
    EXPECT_TRUE(again->pixelsInMemory());
    auto text = SvgTexture::FromText(kSvg, 16, 8, "text");
    text->ReleaseUploadedPixels();
    EXPECT_TRUE(text->pixelsInMemory());
    std::filesystem::remove_all(dir);
}

namespace {

// Channels of pixel (x, y) of RGBA8 rows `width` wide.
std::array<int, 4> Rgba(const std::vector<std::uint8_t>& p, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

int Apart(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    int d = 0;
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

}  // namespace

TEST_F(SvgTextureTest, ANineSliceKeepsTheDrawingsCornersAndEdgesAndItsMiddleStretchesBackToTheWhole) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const struct {
        const char* art;
        int w, h, border;
    } cases[] = {
        {"ui/panel_pause.svg", 907, 605, 76},   // the pause popup at 1280x720
        {"ui/panel_result.svg", 907, 574, 76},  // the result popups, drawn at their shown height
        {"ui/panel_pause.svg", 1588, 1058, 133},
        {"ui/panel_result.svg", 340, 215, 29},
        {"ui/panel_pause.svg", 60, 40, 30},  // too small to cut on either side: the whole drawing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.art) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Log::ClearHistory();
        const std::string path = engine::AssetPath(c.art);
        const auto whole = SvgTexture::Load(path, c.w, c.h);
        const auto cut = SvgTexture::LoadNineSlice(path, c.w, c.h, c.border);
        const SvgTexture::NineSlice n = SvgTexture::NineSlice::Of(c.w, c.h, c.border);
        ASSERT_EQ(cut->width(), n.textureWidth);
        ASSERT_EQ(cut->height(), n.textureHeight);
        EXPECT_EQ(n.cutX(), c.w > 2 * c.border + SvgTexture::NineSlice::kMiddle);
        const auto& wp = whole->appliedPixels();
        const auto& cp = cut->appliedPixels();
        // Every kept pixel is the whole drawing's own.
        for (int y = 0; y < n.textureHeight; ++y)
            for (int x = 0; x < n.textureWidth; ++x)
                ASSERT_EQ(Rgba(cp, n.textureWidth, x, y), Rgba(wp, c.w, n.SourceX(x), n.SourceY(y))) << x << "," << y;
        // And stretched back (the middle from its first kept column and row) it is the whole drawing.
        const auto from = [](int i, int whole, int border, int texture, bool cutSide) {
            if (!cutSide || i < border) return i;
            if (i >= whole - border) return i - (whole - texture);
            return border;
        };
        int worst = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                worst = std::max(worst, Apart(Rgba(wp, c.w, x, y),
                                              Rgba(cp, n.textureWidth, from(x, c.w, n.borderX, n.textureWidth, n.cutX()),
                                                   from(y, c.h, n.borderY, n.textureHeight, n.cutY()))));
        EXPECT_LE(worst, 2);
        EXPECT_FALSE(engine::Log::Contains("nine-slice")) << "the panels are the same all along their middle";
        if (n.cutX() && n.cutY()) {
            EXPECT_LT(cp.size() * 20, wp.size()) << "a fraction of the bytes";
        }
        // Drawn again after letting its bytes go (a lost context): the same cut.
        const std::vector<std::uint8_t> kept = cp;
        cut->ReleaseUploadedPixels();
        EXPECT_EQ(cut->appliedPixels(), kept);
    }
    // Kept by border as well as by size.
    const std::string pause = engine::AssetPath("ui/panel_pause.svg");
    EXPECT_EQ(SvgTexture::LoadNineSlice(pause, 907, 605, 76), SvgTexture::LoadNineSlice(pause, 907, 605, 76));
    EXPECT_NE(SvgTexture::LoadNineSlice(pause, 907, 605, 76), SvgTexture::LoadNineSlice(pause, 907, 605, 80));
    EXPECT_NE(SvgTexture::LoadNineSlice(pause, 907, 605, 76), SvgTexture::Load(pause, 907, 605));
}

TEST_F(SvgTextureTest, ANineSliceOfArtThatChangesAlongItsMiddleSaysSo) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-nine-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "halves.svg").string();
    std::ofstream(path) << kSvg;  // red and blue halves: the middle is not even
    const auto t = SvgTexture::LoadNineSlice(path, 200, 100, 20);
    EXPECT_EQ(t->width(), 42);
    EXPECT_TRUE(engine::Log::Contains("SVG: " + path + " is not the same all along its middle"));
    std::filesystem::remove_all(dir);
}

TEST_F(SvgTextureTest, ArtFromAFileWaitsForItsFirstUploadPackedAndComesOutAsDrawn) {
    if (!SvgTexture::available()) GTEST_SKIP() << "no SDL2_image in this build";
    const auto dir = std::filesystem::temp_directory_path() / "courier-svg-packed-test";
    std::filesystem::create_directories(dir);
    // Flat fills (long runs) and a gradient with a curve (pixels that differ one from the next).
    const std::string gradient = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#ff8000"/><stop offset="1" stop-color="#0040ff" stop-opacity="0.5"/></linearGradient></defs>
  <circle cx="20" cy="15" r="13" fill="url(#g)"/>
</svg>)svg";
    for (const std::string& svg : {std::string(kSvg), gradient}) {
        const std::string path = (dir / "art.svg").string();
        std::ofstream(path) << svg;
        SvgTexture::ClearCache();
        const auto file = SvgTexture::Load(path, 123, 77);
        EXPECT_FALSE(file->pixelsInMemory()) << "not yet uploaded: held packed";
        const auto text = SvgTexture::FromText(svg, 123, 77, "text");
        EXPECT_EQ(file->appliedPixels(), text->appliedPixels());
    }
    std::filesystem::remove_all(dir);
}
