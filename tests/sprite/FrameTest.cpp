// The frame-building rule, the event and asset records, and the string helpers.
#include "sprite/Animation2DEvent.h"
#include "sprite/Animation2DFrame.h"
#include "sprite/AnimationAsset.h"
#include "sprite/StringHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace courier;

namespace {

// Runs sprite authoring values through the Animation2DFrame constructor and compares the resulting
// record with figures worked out by hand. Authoring holds the inputs with defaults for a centred
// 40 x 20 sprite, so a case changes just the fields it is about, and Expected holds the matching
// outputs. The remaining tests cover how events store frames, how the asset indexer reports a bad
// index, and how the string helpers treat null, empty and overlong input.
struct Authoring {
    float scaleX = 1, scaleY = 1, angle = 0;
    int anchorX = 20, anchorY = 10, positionX = 100, positionY = 50, frameWidth = 256, frameHeight = 256;
    float width = 40, height = 20, left = 0, top = 0;
    Animation2DFrame Build() const {
        return Animation2DFrame(3, "name", 100, scaleX, scaleY, angle, anchorX, anchorY, "wav", positionX, positionY,
                                frameWidth, frameHeight, width, height, left, top);
    }
};

// The px to qy values are two corners relative to the quad's centre, not a box with an area: for
// the centred sprite (-2, -1) and (2, -1) are the bottom corners, and the top ones are their
// negatives. That is why ptRect's y and yMax can be equal.
struct Expected {
    float correctX, correctY, posX, posY;
    float uvX, uvY, uvXMax, uvYMax;
    float px, py, qx, qy;
    FrameFlags flags;
};

TEST(FrameRule, AuthoringValuesBecomeFrameRecords) {
    struct Case {
        const char* what;
        Authoring in;
        Expected out;
    };
    Authoring mirrored;
    mirrored.scaleX = -1;
    // The quarter turn is clockwise with y up: the offset (1, 0) becomes (0, -1), and the corner
    // (-2, -1) becomes (-1, 2).
    Authoring turned;  // dx = (40 * 0.5 - 10) * 0.1 = 1, dy = 0
    turned.anchorX = 10;
    turned.angle = 90;
    // Here u runs from 64 / 256 = 0.25 to 96 / 256 = 0.375, and v from 1 - 64 / 128 = 0.5 to 1 -
    // 32 / 128 = 0.75.
    Authoring inSheet;  // a 32 x 32 sprite at (64, 32) of a 256 x 128 sheet
    inSheet.width = inSheet.height = 32;
    inSheet.left = 64;
    inSheet.top = 32;
    inSheet.frameHeight = 128;
    inSheet.anchorX = inSheet.anchorY = 16;
    // Scale applies to the anchor offset too: (20 - 0) * 0.1 * 2 = 4 across and (0 - 10) * 0.1 *
    // 0.5 = -0.5 up.
    Authoring scaled;  // twice as wide, half as high, anchored at the sprite's top left
    scaled.scaleX = 2;
    scaled.scaleY = 0.5f;
    scaled.anchorX = 0;
    scaled.anchorY = 0;
    const Case cases[] = {
        {"a sprite anchored at its centre", {}, {0, 0, 8, 28, 0, 0.921875f, 0.15625f, 1, -2, -1, 2, -1, FrameFlags::WindingCW}},
        {"mirrored by a negative scaleX: the texture's horizontal extent is reversed",
         mirrored,
         {0, 0, 8, 28, 0.15625f, 0.921875f, 0, 1, 2, -1, -2, -1, FrameFlags::WindingCCW}},
        {"an anchor off the centre turned by 90 degrees moves Correct by the turned offset",
         turned,
         {0, -1, 9, 27, 0, 0.921875f, 0.15625f, 1, -1, 2, -1, -2, FrameFlags::WindingCW}},
        {"a sprite inside the sheet: v counts up from the sheet's bottom",
         inSheet,
         {0, 0, 8.4f, 28.6f, 0.25f, 0.5f, 0.375f, 0.75f, -1.6f, -1.6f, 1.6f, -1.6f, FrameFlags::WindingCW}},
        {"scaled and anchored at its top left",
         scaled,
         {4, -0.5f, 14, 26.5f, 0, 0.921875f, 0.15625f, 1, -4, -0.5f, 4, -0.5f, FrameFlags::WindingCW}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Animation2DFrame f = c.in.Build();
        const Expected& e = c.out;
        // Steps of 0.1 have no exact binary form, so results such as 8.4 need a tolerance.
        constexpr float tol = 1e-5f;
        EXPECT_EQ(f.MaterialIndex, 3);
        EXPECT_NEAR(f.Correct.x, e.correctX, tol);
        EXPECT_NEAR(f.Correct.y, e.correctY, tol);
        EXPECT_NEAR(f.FramePos.x, e.posX, tol);
        EXPECT_NEAR(f.FramePos.y, e.posY, tol);
        EXPECT_NEAR(f.uvRect.x, e.uvX, tol);
        EXPECT_NEAR(f.uvRect.y, e.uvY, tol);
        EXPECT_NEAR(f.uvRect.xMax(), e.uvXMax, tol);
        EXPECT_NEAR(f.uvRect.yMax(), e.uvYMax, tol);
        EXPECT_NEAR(f.ptRect.x, e.px, tol);
        EXPECT_NEAR(f.ptRect.y, e.py, tol);
        EXPECT_NEAR(f.ptRect.xMax(), e.qx, tol);
        EXPECT_NEAR(f.ptRect.yMax(), e.qy, tol);
        EXPECT_EQ(f.Flags, e.flags);
        EXPECT_EQ(f.WindingCCW(), e.flags == FrameFlags::WindingCCW);
    }
}

TEST(FrameRule, TheCentredExampleIsExactInSinglePrecision) {
    const Animation2DFrame f = Authoring{}.Build();
    // 40 / 256 and 20 / 256 are exact binary fractions, so these compare equal without a
    // tolerance.
    EXPECT_EQ(f.uvRect.width, 0.15625f);
    EXPECT_EQ(f.uvRect.height, 0.078125f);
    EXPECT_EQ(f.FramePos, engine::Vector2(8, 28));
}

TEST(FrameRule, ASheetOfSizeZeroIsNotChecked) {
    Authoring a;
    a.frameWidth = 0;
    const Animation2DFrame f = a.Build();
    // Floating-point division by zero does not trap: 0 / 0 gives NaN for x and 40 / 0 gives
    // infinity for the width. A caller has to make sure of the sheet size itself.
    EXPECT_FALSE(std::isfinite(f.uvRect.x) && std::isfinite(f.uvRect.width));
}

TEST(EventRecord, SlotsFlagsAndTheAssetIndexer) {
    Animation2DEvent empty;
    EXPECT_EQ(empty.Fps, 0.0f);
    EXPECT_TRUE(empty.Frames.empty());

    // The integer form takes a frame count and fills that many slots with default frames, to be
    // set one at a time by SetFrame.
    Animation2DEvent e(12, 1 | 2 | 4, 5);
    ASSERT_EQ(e.frameCount(), 5);
    for (const Animation2DFrame& f : e.Frames) EXPECT_EQ(f, Animation2DFrame()) << "an empty slot";
    const Animation2DFrame built = Authoring{}.Build();
    e.SetFrame(3, built);
    EXPECT_EQ(e.Frames[3], built);
    EXPECT_EQ(e.Frames[2], Animation2DFrame());
    EXPECT_TRUE(e.Loop());
    EXPECT_TRUE(e.HideAfterStop());
    EXPECT_TRUE(e.DontStopWav());
    const Animation2DEvent plain(10, AnimationFlags::EVENT_PING_PONG | AnimationFlags::EVENT_REWIND, {});
    EXPECT_FALSE(plain.Loop() || plain.HideAfterStop() || plain.DontStopWav());

    AnimationAsset asset;
    asset.Events = {plain, e};
    EXPECT_EQ(&asset[1], &asset.Events[1]);
    // The index equal to the size is the first bad one, and it throws instead of reading past the
    // end.
    EXPECT_THROW(asset[2], std::out_of_range);
}

TEST(StringHelperTest, NullOrEmptyAndRemove) {
    const std::string some = "Sprite";
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(nullptr));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(""));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(&some));
    EXPECT_EQ(StringHelper::Remove(some, 3), "Spr");
    EXPECT_EQ(StringHelper::Remove(some, 0), "");
    // A length beyond the end is accepted and returns the whole string.
    EXPECT_EQ(StringHelper::Remove(some, 99), "Sprite");
}

}  // namespace
