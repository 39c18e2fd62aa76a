// Sprites drawn by the real renderer (Xvfb + llvmpipe): a known frame of the flag and the mirrored
// van match their sheets' pictures, pixel for pixel within a small tolerance.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "sprite/Animation2D.h"
#include "sprite/AnimationAssetLoader.h"
#include "tests/render/RenderFixture.h"

#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace engine;
using courier::Animation2D;
using courier::AnimationAssetLoader;

namespace {

// The sheet as its file holds it: RGBA, top row first.
struct Sheet {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    const std::uint8_t* At(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

Sheet ReadSheet(const std::string& path) {
    Sheet s;
    Image image;
    std::string reason;
    if (!ReadPng(path, image, reason)) return s;
    s.w = image.width;
    s.h = image.height;
    s.px = std::move(image.rgba);
    return s;
}

class SpriteWindowTest : public courier::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        courier::AnimationAssetLoader::ClearCache();
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        ASSERT_TRUE(Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
        // Ten pixels per world unit: one authoring pixel is one screen pixel, corners on pixel edges.
        GameObject* go = GameObject::Create("cam");
        go->transform().SetPosition({0, 0, -10});
        cam = go->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 36;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
    }
    void TearDown() override {
        RenderFixture::TearDown();
        Window::Close();
    }

    // Compares the screen rectangle under the sprite with its sheet rectangle composited over black
    // (mirrored when asked); returns the share of pixels off by more than 3 of 255 in any channel.
    static double Mismatch(const Image& img, const Camera& cam, const Animation2D& a, const Sheet& sheet, bool mirrored,
                           double& meanDiff) {
        const Bounds b = a.mesh()->bounds().Transformed(a.transform().localToWorldMatrix());
        const Vector3 lo = cam.WorldToScreenPoint(b.min()), hi = cam.WorldToScreenPoint(b.max());
        const int x0 = static_cast<int>(std::lround(lo.x)), x1 = static_cast<int>(std::lround(hi.x));
        const int y0 = static_cast<int>(std::lround(lo.y)), y1 = static_cast<int>(std::lround(hi.y));
        const courier::Animation2DFrame& f = *a.CurrentFramePtr();
        // The frame's rectangle in sheet pixels, from the top left.
        const float u0 = std::fmin(f.uvRect.x, f.uvRect.xMax()), v1 = f.uvRect.yMax();
        const int left = static_cast<int>(std::lround(u0 * sheet.w));
        const int top = static_cast<int>(std::lround((1 - v1) * sheet.h));
        const int w = x1 - x0, h = y1 - y0;
        long off = 0, total = 0;
        double sum = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const int sx = left + (mirrored ? w - 1 - i : i), sy = top + j;
                const std::uint8_t* s = sheet.At(sx, sy);
                const std::uint8_t* p = img.At(x0 + i, img.height - y1 + j);
                int worst = 0;
                for (int c = 0; c < 3; ++c) {
                    const int want = static_cast<int>(std::lround(s[c] * (s[3] / 255.0)));
                    const int d = std::abs(p[c] - want);
                    worst = std::max(worst, d);
                    sum += d;
                }
                off += worst > 3;
                ++total;
            }
        meanDiff = total ? sum / (3.0 * static_cast<double>(total)) : 255;
        return total ? static_cast<double>(off) / static_cast<double>(total) : 1.0;
    }

    Camera* cam = nullptr;
};

TEST_F(SpriteWindowTest, AKnownFrameAndAMirroredFrameMatchTheirSheets) {
    auto flagAsset = AnimationAssetLoader::Load("sprites/finish-flag.json");
    auto vanAsset = AnimationAssetLoader::Load("sprites/courier-van.json");
    ASSERT_TRUE(flagAsset && vanAsset);
    Animation2D* flag = Animation2D::AddTo(*GameObject::Create("flag"), flagAsset);
    flag->transform().SetPosition({5, 0, 0});
    Animation2D* van = Animation2D::AddTo(*GameObject::Create("van"), vanAsset);
    van->transform().SetPosition({-30, -20, 0});
    flag->Play(0);
    van->Play(1);  // driving left: the mirror image of the sheet
    for (int i = 0; i < 2; ++i) {
        FrameLoop::RunFrame(0.1f);
        Window::Swap();
    }
    FrameLoop::RunFrame(0.1f);  // 0.3 s at 12 frames a second
    Image img;
    ASSERT_TRUE(Render::ReadPixels(img));
    Window::Swap();
    ASSERT_EQ(flag->CurrentFrame, 3);
    ASSERT_EQ(van->CurrentFrame, 3);
    if (const char* keep = std::getenv("COURIER_RENDER_SHOTS")) WritePng(std::string(keep) + "/sprites.png", img);

    const Sheet flagSheet = ReadSheet(AssetPath("sprites/finish-flag.png"));
    const Sheet vanSheet = ReadSheet(AssetPath("sprites/courier-van.png"));
    ASSERT_FALSE(flagSheet.px.empty() || vanSheet.px.empty());
    double mean = 0;
    EXPECT_LT(Mismatch(img, *cam, *flag, flagSheet, false, mean), 0.01) << "flag frame 3";
    EXPECT_LT(mean, 1.0);
    EXPECT_LT(Mismatch(img, *cam, *van, vanSheet, true, mean), 0.01) << "van frame 3, mirrored";
    EXPECT_LT(mean, 1.0);

    // The wrong frame would not match: the comparison tells frames apart.
    flag->SetFrame(0);
    FrameLoop::RunFrame(0.0f);
    Image other;
    ASSERT_TRUE(Render::ReadPixels(other));
    Window::Swap();
    flag->CurrentFrame = 3;
    EXPECT_GT(Mismatch(other, *cam, *flag, flagSheet, false, mean), 0.05);
}

}  // namespace
