// The cached font atlas: what is read back is what was written, and nothing else is ever taken.
#include "engine/render/FontAtlasCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A 4x2 atlas with two glyphs: small, but every field and all three levels.
FontAtlasData SmallAtlas() {
    FontAtlasData a;
    a.width = 4;
    a.height = 2;
    // One byte per texel, and each level halves the one before until 1x1: 4x2 gives 8 bytes, 2x1
    // gives 2, 1x1 gives 1. The refusal tests below break this count on purpose.
    a.levels = {{0, 10, 20, 30, 40, 50, 60, 70}, {5, 55}, {30}};
    // The glyphs stand in rising code point order, '?' (63) before 'A' (65). Swapping them is one
    // of the cases Decode has to refuse, so a glyph added here must keep the order.
    a.entries = {{U'?', {0.0f, 1.0f}, {0.5f, 0.0f}}, {U'A', {0.5f, 1.0f}, {1.0f, 0.0f}}};
    a.fallback = a.entries[0];
    a.ascent = 38, a.descent = -10, a.lineSkip = 56;
    a.metrics = {{U'?', {20, 0, 20, -10, 38}}, {U'A', {30, 0, 30, -10, 38}}};
    return a;
}

// The value itself carries no meaning. What matters is that writing and reading use the same one;
// kKey + 1 serves as the key of some other font.
constexpr std::uint64_t kKey = 0x1234;

// Gives each test a new, empty folder on disk, so that counting its files or checking that a path
// is absent says something about that test alone.
class FontAtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "courier-atlas-XXXXXX").string();
        // mkdtemp writes the final name over the six X's in place, so it needs a writable buffer,
        // and dir can be taken from tmpl only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string dir;
};

TEST_F(FontAtlasCacheTest, WhatIsStoredIsReadBackWhole) {
    const std::string path = FontAtlasCache::PathFor(dir, "fonts/DejaVuSans.ttf");
    // The name keeps only the font's stem: the folder "fonts/" and the ".ttf" are dropped, then
    // "font-" and ".atlas" go around what is left.
    EXPECT_EQ(path, dir + "/font-DejaVuSans.atlas");
    // Store answers with an error text, so the empty string means success.
    ASSERT_EQ(FontAtlasCache::Store(path, SmallAtlas(), kKey), "");
    // Written under another name and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    FontAtlasData back;
    std::string why;
    bool missing = true, stale = true;
    ASSERT_TRUE(FontAtlasCache::Load(path, kKey, back, why, missing, stale)) << why;
    const FontAtlasData a = SmallAtlas();
    EXPECT_EQ(back.width, a.width);
    EXPECT_EQ(back.height, a.height);
    EXPECT_EQ(back.levels, a.levels);
    // An ASSERT, because the next lines index into the vector and must not run on a shorter one.
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[1].cp, U'A');
    EXPECT_EQ(back.entries[1].uvMin, a.entries[1].uvMin);
    EXPECT_EQ(back.fallback.cp, U'?');
    EXPECT_EQ(back.lineSkip, 56);
    ASSERT_EQ(back.metrics.size(), 2u);
    EXPECT_EQ(back.metrics[1].second.advance, 30);
}

TEST_F(FontAtlasCacheTest, AFontOrSizeThatChangedGivesAnotherKey) {
    const std::vector<char32_t> cps = {U'A', U'B'};
    // Each EXPECT_NE below changes one input and keeps the other three as they are here, so an
    // input left out of the key fails on its own line.
    const std::uint64_t k = FontAtlasCache::Key("font bytes", 48, 1024, cps);
    EXPECT_EQ(k, FontAtlasCache::Key("font bytes", 48, 1024, cps));
    EXPECT_NE(k, FontAtlasCache::Key("font bytez", 48, 1024, cps));
    EXPECT_NE(k, FontAtlasCache::Key("font bytes", 64, 1024, cps));
    EXPECT_NE(k, FontAtlasCache::Key("font bytes", 48, 2048, cps));
    EXPECT_NE(k, FontAtlasCache::Key("font bytes", 48, 1024, {U'A'}));

    FontAtlasData out;
    std::string why;
    bool stale = false;
    // The bytes are sound and only the key differs by one. That has to come out as stale, an atlas
    // made for something else, and not as damage.
    EXPECT_FALSE(FontAtlasCache::Decode(FontAtlasCache::Encode(SmallAtlas(), kKey), kKey + 1, out, why, stale));
    EXPECT_TRUE(stale) << why;
}

TEST_F(FontAtlasCacheTest, ADamagedOrForeignFileIsRefusedWithItsReason) {
    const std::string good = FontAtlasCache::Encode(SmallAtlas(), kKey);
    // The header: 8 magic, 4 version, 8 key, 8 length, 8 checksum.
    constexpr std::size_t kPayload = 36;
    struct Case {
        const char* what;
        std::string bytes;
        const char* why;
        bool stale;
    };
    std::string flipped = good;
    // Byte 56 lies past the 36 bytes of header. The XOR is sure to change it while the length
    // stays right, which leaves the checksum as the check that must notice.
    flipped[kPayload + 20] ^= 0x40;
    std::string otherVersion = good;
    // Offset 8 is the first byte after the magic. The key behind it is untouched, so the refusal
    // has to come from the version.
    otherVersion[8] = 9;
    const Case cases[] = {
        {"empty", "", "not a cached font atlas", false},
        {"another file", "PNG\r\n" + std::string(60, 'x'), "not a cached font atlas", false},
        {"header only", good.substr(0, kPayload), "cut short", false},
        {"cut short", good.substr(0, good.size() - 3), "cut short", false},
        {"padded", good + "x", "cut short or padded", false},
        {"a byte changed", flipped, "checksum", false},
        {"another format", otherVersion, "another version", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontAtlasData out;
        std::string why;
        // Starts as the opposite of what is expected, so Decode has to set the flag itself in
        // either direction.
        bool stale = !c.stale;
        EXPECT_FALSE(FontAtlasCache::Decode(c.bytes, kKey, out, why, stale));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(stale, c.stale);
        // A refused file must leave nothing half-read in the result.
        EXPECT_TRUE(out.levels.empty());
    }
}

TEST_F(FontAtlasCacheTest, SoundBytesWithSizesThatDoNotAddUpAreRefused) {
    // A file with a right checksum can still be wrong inside (written by hand, or by a bug): every
    // size is checked before it is used, so the upload never reads past a level.
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*spoil)(FontAtlasData&);
    };
    // Each case spoils one thing in an otherwise good atlas. The NaN is there because it compares
    // false with every number, so a check that only asks "too small or too large?" would let it
    // through.
    const Case cases[] = {
        {"a level too short", [](FontAtlasData& a) { a.levels[0].pop_back(); }},
        {"a level missing", [](FontAtlasData& a) { a.levels.pop_back(); }},
        {"no size", [](FontAtlasData& a) { a.width = 0; }},
        {"too wide", [](FontAtlasData& a) { a.width = 1 << 20; }},
        {"coordinates outside the atlas", [](FontAtlasData& a) { a.entries[0].uvMax.x = 2.0f; }},
        {"glyphs out of order", [](FontAtlasData& a) { std::swap(a.entries[0], a.entries[1]); }},
        {"not a number", [](FontAtlasData& a) { a.ascent = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontAtlasData a = SmallAtlas();
        c.spoil(a);
        FontAtlasData out;
        std::string why;
        bool stale = true;
        // Encode takes the spoiled atlas as it is and computes the checksum over it, so key,
        // length and checksum agree and only the check of the contents can refuse.
        EXPECT_FALSE(FontAtlasCache::Decode(FontAtlasCache::Encode(a, kKey), kKey, out, why, stale));
        EXPECT_EQ(why, "its contents are out of range");
        EXPECT_FALSE(stale);
    }
}

TEST_F(FontAtlasCacheTest, AMissingFileALinkAndAnUnwritableFolderAreToldApart) {
    FontAtlasData out;
    std::string why;
    // Load has to raise missing for the absent file, then lower it again for the link: the same
    // variable goes into both calls.
    bool missing = false, stale = false;
    EXPECT_FALSE(FontAtlasCache::Load(dir + "/none.atlas", kKey, out, why, missing, stale));
    EXPECT_TRUE(missing);

    // A link in the save folder is not followed, even to a good atlas.
    const std::string real = dir + "/real.atlas";
    ASSERT_EQ(FontAtlasCache::Store(real, SmallAtlas(), kKey), "");
    fs::create_symlink(real, dir + "/link.atlas");
    // The target is a good atlas under the same key, so being a link is the one reason left to
    // refuse it.
    EXPECT_FALSE(FontAtlasCache::Load(dir + "/link.atlas", kKey, out, why, missing, stale));
    EXPECT_FALSE(missing);

    const std::string error = FontAtlasCache::Store(dir + "/no/such/folder.atlas", SmallAtlas(), kKey);
    EXPECT_NE(error, "");
    // Store reports the missing parent folder and does not create it on the way.
    EXPECT_FALSE(fs::exists(dir + "/no"));
}

}  // namespace
