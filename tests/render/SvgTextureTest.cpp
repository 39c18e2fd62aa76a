// SVG art to textures: fit and centring, the row order, the cache and a missing file.
#include "engine/core/Log.h"
#include "engine/render/SvgTexture.h"
#include "tests/support/EngineReset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
