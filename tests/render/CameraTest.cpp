// Camera projections both ways, rays, viewports and camera selection, without a window.
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "tests/render/RenderFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Checks that a camera maps world points to the screen and back, builds matching rays, and takes
// its place among the other cameras. MakeCamera gives a camera with default lens settings at a
// chosen pose; tests then change fields directly and expect the next call to follow them, with no
// frame run between. Screen points are in pixels with y counting up from the bottom, and their z
// is the distance in front of the camera. Tests that set no resolution count on a screen of 1280
// by 720.
class CameraTest : public courier::test::RenderFixture {
protected:
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler, bool ortho) {
        GameObject* go = GameObject::Create("cam");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// One row of the table below, used in both directions: world must project to screen, and screen
// must lead back to world.
struct ProjectionCase {
    const char* name;
    bool ortho;
    Vector3 camPos;
    Vector3 camEuler;
    Vector3 world;
    Vector3 screen;  // expected
};

TEST_F(CameraTest, WorldToScreenKnownPoints) {
    // 1280x720, fov 60: a point at distance d on the top edge has y = d * tan(30).
    const float t30 = std::tan(30.0f * Math::Deg2Rad);
    // Perspective at distance 10: the top edge is 10 * tan(30), about 5.77 up, and lands on y =
    // 720. The orthographic rows rest on a half height of 5, so the half width is 5 * 1280 / 720,
    // about 8.89. Their z shows plain distance: from z = -10 to 3 is 13.
    const ProjectionCase cases[] = {
        {"centre, perspective", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {640, 360, 10}},
        {"top edge, perspective", false, {0, 0, 0}, {0, 0, 0}, {0, 10 * t30, 10}, {640, 720, 10}},
        {"right edge, perspective", false, {0, 0, 0}, {0, 0, 0}, {10 * t30 * 1280.0f / 720.0f, 0, 10}, {1280, 360, 10}},
        {"moved camera", false, {5, 2, -3}, {0, 0, 0}, {5, 2, 7}, {640, 360, 10}},
        {"turned right 90", false, {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {640, 360, 10}},
        {"pitched down 90", false, {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {640, 360, 10}},
        {"ortho centre", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {640, 360, 10}},
        {"ortho top right", true, {0, 0, -10}, {0, 0, 0}, {5 * 1280.0f / 720.0f, 5, 3}, {1280, 720, 13}},
        {"ortho bottom left", true, {1, 1, 0}, {0, 0, 0}, {1 - 5 * 1280.0f / 720.0f, -4, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Camera* cam = MakeCamera(c.camPos, c.camEuler, c.ortho);
        // The tolerance here is in pixels; on the next line it is in world units.
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 0.05f, c.name);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world, 1e-3f, c.name);
        Destroy(&cam->gameObject());
    }
}

TEST_F(CameraTest, RoundTripsBothWaysAcrossSettings) {
    struct Setting { bool ortho; float fov; float size; Vector3 euler; int w, h; };
    const Setting settings[] = {
        {false, 60, 5, {0, 0, 0}, 1280, 720}, {false, 35, 5, {20, -40, 10}, 800, 600},
        {false, 90, 5, {-10, 170, 0}, 720, 1280}, {true, 60, 5, {0, 0, 0}, 1280, 720},
        {true, 60, 2.5f, {30, 45, 0}, 1024, 768},
    };
    const Vector3 screens[] = {{0, 0, 1}, {100, 650, 4}, {1279, 719, 50}, {333, 222, 0.5f}};
    for (const Setting& s : settings) {
        // The camera takes its aspect from the screen, so each setting is tried with its own
        // shape, portrait included.
        Screen::SetResolution(s.w, s.h);
        Camera* cam = MakeCamera({3, 4, 5}, s.euler, s.ortho);
        cam->fieldOfView = s.fov;
        cam->orthographicSize = s.size;
        for (Vector3 sp : screens) {
            // The sample points were chosen for a large screen. Clamping keeps them on this one:
            // (1279, 719) becomes (800, 600) at 800x600, which is exactly the corner.
            sp.x = std::min(sp.x, static_cast<float>(s.w));
            sp.y = std::min(sp.y, static_cast<float>(s.h));
            const Vector3 w = cam->ScreenToWorldPoint(sp);
            ExpectNear(cam->WorldToScreenPoint(w), sp, 0.02f, s.ortho ? "ortho" : "perspective");
            // Viewport points run from 0 to 1 across the view and keep the same z, so they make a
            // second round trip that needs no pixel size.
            const Vector3 vp = cam->WorldToViewportPoint(w);
            ExpectNear(cam->ViewportToWorldPoint(vp), w, 1e-3f, "viewport");
        }
        Destroy(&cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughTheProjectedPoint) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({1, 2, -8}, {15, 30, 0}, ortho);
        const Vector3 target(2, 1, 6);
        const Vector3 sp = cam->WorldToScreenPoint(target);
        const Ray r = cam->ScreenPointToRay(sp);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        // The ray starts on the near plane and hits the target.
        const Vector3 toTarget = target - r.origin;
        // The direction has length 1, so the dot product is the distance along the ray to the
        // point nearest the target. GetPoint must then land on the target itself.
        const float along = glm::dot(toTarget, r.direction);
        EXPECT_GT(along, 0.0f);
        ExpectNear(r.GetPoint(along), target, 2e-3f, ortho ? "ortho ray" : "perspective ray");
        // The near distance is measured along the camera's forward axis. A slanted perspective ray
        // has its origin farther from the camera than that, so a plain length would not match.
        EXPECT_NEAR(glm::dot(r.origin - cam->transform().position(), cam->transform().forward()),
                    cam->nearClipPlane, 1e-3f);
        if (ortho) ExpectNear(r.direction, cam->transform().forward(), 1e-5f, "ortho rays are parallel");
        Destroy(&cam->gameObject());
    }
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
    Screen::SetResolution(600, 800);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.75f);
    cam->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    // Drops the fixed value and follows the screen again: 600 / 800 = 0.75.
    cam->ResetAspect();
    EXPECT_FLOAT_EQ(cam->aspect(), 0.75f);
}

TEST_F(CameraTest, ViewportRectOffsetsScreenPoints) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, true);
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 0.5f);  // bottom-right quarter
    // Fractions of the screen become pixels: x and width are 0.5 * 1280 = 640, and the height is
    // 0.5 * 720 = 360.
    EXPECT_EQ(cam->pixelRect(), Rect(640, 0, 640, 360));
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 5});
    ExpectNear(centre, {960, 180, 5}, 0.01f, "viewport centre");
    // The screen point has moved to (640 + 320, 180), but viewport points are relative to the
    // camera's own rectangle, so the middle is still 0.5, 0.5.
    ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-4f, "viewport point");
}

TEST_F(CameraTest, ScaleOfTheCameraObjectDoesNotChangeTheView) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    const Vector3 before = cam->WorldToScreenPoint({1, 1, 10});
    // Uneven on purpose. A view matrix that simply inverted the object's full transform would take
    // this scale in and distort the picture.
    cam->transform().SetLocalScale({3, 0.5f, 2});
    ExpectNear(cam->WorldToScreenPoint({1, 1, 10}), before, 1e-3f, "scaled camera");
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndAllAreByDepth) {
    Camera* hud = MakeCamera({0, 0, 0}, {0, 0, 0}, true);
    hud->depth = 5;
    Camera* world = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    world->depth = -1;
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    other->depth = 2;
    // Three enabled cameras exist but none has the tag, so there is no main camera and no fallback
    // to some other one.
    EXPECT_EQ(Camera::main(), nullptr);
    world->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), world);
    const auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    // Lowest depth comes first: -1, 2, 5. They were created as 5, -1, 2, so the order of creation
    // cannot pass by luck.
    EXPECT_EQ(all[0], world);
    EXPECT_EQ(all[1], other);
    EXPECT_EQ(all[2], hud);
    // A disabled camera loses its role as main, although it keeps the tag, and also leaves the
    // list. Deactivating the object below has the same effect on the list.
    world->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
    other->gameObject().SetActive(false);
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{hud});
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_TRUE(cam->SeesLayer(0));
    EXPECT_TRUE(cam->SeesLayer(31));
    cam->cullingMask = 1 << 5;
    EXPECT_FALSE(cam->SeesLayer(0));
    EXPECT_TRUE(cam->SeesLayer(5));
    // A 32-bit mask ends at layer 31, so the answer has to be no. A bare shift by 32 would be
    // undefined in C++.
    EXPECT_FALSE(cam->SeesLayer(32));
}

}  // namespace
