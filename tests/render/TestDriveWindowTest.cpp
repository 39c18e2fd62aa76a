// The test course under the GL back end: sky above, ground below, the vehicle where the camera must see it.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Render.h"
#include "engine/render/Window.h"
#include "engine/tween/Tween.h"
#include "scenes/Scenes.h"
#include "tests/render/RenderFixture.h"
#include "tests/render/WindowFrame.h"
#include "vehicle/SmoothFollow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace engine;
using courier::test::RenderOneFrame;

namespace {

// Loads the test course in a real GL window and judges the rendered pixels. It takes one frame
// with the vehicle and one with its renderers disabled, then compares them around the place where
// the camera projects the vehicle. Sky, ground and the variety of colours are checked on the first
// frame alone. SetUp opens the window before installing the GL back end, which needs it, and
// TearDown undoes the set-up with the scene going first.
class TestDriveWindowTest : public courier::test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        WindowOptions o;
        o.vsync = false;
        ASSERT_TRUE(Window::Open(o)) << "no display: run under xvfb-run";
        ASSERT_TRUE(Render::Install(RenderBackendKind::GL));
        Input::Install();
        Physics::Install();
        Tween::Install();
        courier::RegisterScenes();
    }
    // The scene is reset while tweening, physics and input still exist, so its objects can let go
    // of them. Those systems then stop in the reverse of their install order. The window closes
    // last because GL resources need its context. This also runs when an assertion in SetUp fails.
    void TearDown() override {
        SceneManager::Reset();
        Tween::Shutdown();
        Physics::Shutdown();
        Input::Shutdown();
        RenderFixture::TearDown();
        Window::Close();
    }
    Image Frame() { return RenderOneFrame(); }
};

TEST_F(TestDriveWindowTest, CourseShowsSkyGroundAndTheVehicle) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("testdrive"));
    FrameLoop::RunFrames(60);  // the car settles and the camera closes in
    Transform* car = courier::SmoothFollow::target.get();
    ASSERT_NE(car, nullptr);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);

    // Freeze the world so the frame with and without the vehicle see the same thing.
    Time::SetTimeScale(0);
    const std::string shot = ::testing::TempDir() + "testdrive.png";
    // The request has to come before the frame, since the next rendered frame is the one that
    // serves it.
    Render::RequestScreenshot(shot);
    const Image with = Frame();
    ASSERT_TRUE(Render::lastScreenshotOk());
    // Setting the variable to a directory keeps a copy of the picture, because the temporary one
    // is deleted right after.
    if (const char* keep = std::getenv("COURIER_RENDER_SHOTS")) WritePng(std::string(keep) + "/testdrive.png", with);
    std::remove(shot.c_str());
    std::vector<MeshRenderer*> parts;
    car->gameObject().GetComponentsInChildren(parts);
    ASSERT_FALSE(parts.empty());
    // Starting from the first part and not from an empty box keeps the world origin out of the
    // union. The assertion above guarantees that there is a first part.
    Bounds carBounds = parts[0]->bounds();
    for (MeshRenderer* r : parts) {
        carBounds.Encapsulate(r->bounds());
        // Only the renderers are switched off. The vehicle object stays active, so the camera's
        // target is unchanged for the second frame.
        r->SetEnabled(false);
    }
    const Image without = Frame();

    float topBlue = 0;
    for (int x = 0; x < with.width; x += 64) {
        const Color c = with.ColorAt(x, 3);
        EXPECT_GT(c.b, c.r) << "sky at x " << x;
        topBlue += c.b;
    }
    // At a width of 1280 the loop takes 20 samples, and the sum is divided by 1280 / 64 = 20.
    EXPECT_GT(topBlue / (with.width / 64), 0.6f);
    // The ground at the bottom: not sky blue (it may be road or grass).
    for (int x = 0; x < with.width; x += 64) {
        const Color c = with.ColorAt(x, with.height - 3);
        // Blue has to lead red clearly and also beat green to count as sky. A grey such as 0.35,
        // 0.35, 0.38 passes as ground because its lead is only 0.03.
        EXPECT_FALSE(c.b > c.r + 0.2f && c.b > c.g) << "ground at x " << x;
    }

    // The vehicle's box on the screen: many pixels there change when the vehicle is hidden.
    const Vector3 centre = cam->WorldToScreenPoint(carBounds.center);
    // A point behind the camera can still project to plausible x and y values, so the depth is
    // checked first.
    ASSERT_GT(centre.z, 0);
    ASSERT_TRUE(centre.x > 0 && centre.x < with.width && centre.y > 0 && centre.y < with.height);
    int changed = 0, total = 0;
    for (int dy = -20; dy <= 20; dy += 2)
        for (int dx = -20; dx <= 20; dx += 2) {
            // Screen y counts up from the bottom and image rows count down from the top. In a
            // 720-high image, screen y 300 is row 419.
            const int x = static_cast<int>(centre.x) + dx, y = with.height - 1 - (static_cast<int>(centre.y) + dy);
            const Color a = with.ColorAt(x, y), b = without.ColorAt(x, y);
            ++total;
            changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.1f;
        }
    // The grid has 21 by 21 = 441 samples, so at least 221 must differ by more than 0.1 summed
    // over the three channels.
    EXPECT_GT(changed, total / 2) << "vehicle pixels around its projected centre";

    std::set<std::uint32_t> colours;
    // Steps of 20 bytes visit every fifth RGBA pixel. More than 100 distinct colours rule out a
    // blank or flatly filled frame.
    for (std::size_t i = 0; i < with.rgba.size(); i += 4 * 5)
        colours.insert(with.rgba[i] << 16 | with.rgba[i + 1] << 8 | with.rgba[i + 2]);
    EXPECT_GT(colours.size(), 100u);
    Log::Info("testdrive draw calls: " + std::to_string(Render::drawCalls()));
}

}  // namespace
