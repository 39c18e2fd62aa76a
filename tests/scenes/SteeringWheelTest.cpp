// The on-screen steering wheel: grab, dead zone, clamp, spring-back and the fingers it ignores.
#include "SceneFixture.h"

#include "engine/render/Camera.h"
#include "game/SteeringControl.h"

using namespace courier;
using engine::Vector2;
using engine::Vector3;

namespace {

// A wheel 200 pixels across in the middle of a 1280 x 720 screen, under an orthographic camera of
// size 5 (72 pixels per unit): its centre is at (640, 360).
class WheelTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Load([] {
            engine::GameObject* cam = engine::GameObject::Create("UICamera");
            cam->transform().SetPosition(Vector3(0, 0, -10));
            auto* c = cam->AddComponent<engine::Camera>();
            c->orthographic = true;
            c->orthographicSize = 5.0f;
            engine::GameObject* w = engine::GameObject::Create("wheel");
            w->AddComponent<engine::MeshFilter>(engine::Mesh::Quad());
            w->AddComponent<engine::MeshRenderer>(engine::Material::Create("Unlit/Color"));
            w->transform().SetLocalScale(Vector3(200.0f / 72.0f, 200.0f / 72.0f, 1));
            w->AddComponent<SteeringControl>()->camGUI = c;
        });
        wheel = engine::GameObject::Find("wheel")->GetComponent<SteeringControl>();
        wheel->InitializeSteering();
    }

    // A finger at `deg` round the centre (counter-clockwise from the top), `radius` pixels out.
    static Vector2 Round(float deg, float radius = 80.0f) {
        const float a = deg * engine::Math::Deg2Rad;
        return Vector2(640.0f - radius * std::sin(a), 360.0f + radius * std::cos(a));
    }
    void Down(int id, Vector2 at) {
        FeedNow([id, at] { engine::Input::FeedTouchDown(id, at); });
        Frames(1);
    }
    void Move(int id, Vector2 at) {
        FeedNow([id, at] { engine::Input::FeedTouchMove(id, at); });
        Frames(1);
    }
    // Turns a held finger round in steps of 5 degrees.
    void Turn(int id, float from, float to) {
        const float step = to > from ? 5.0f : -5.0f;
        for (float d = from + step; step > 0 ? d <= to + 1e-3f : d >= to - 1e-3f; d += step) Move(id, Round(d));
    }

    SteeringControl* wheel = nullptr;
};

}  // namespace

TEST_F(WheelTest, ItIsMeasuredOnScreenAndFollowsAFingerBothWays) {
    EXPECT_NEAR(wheel->wheelPosition.x, 540.0f, 0.5f);
    EXPECT_NEAR(wheel->wheelPosition.y, 260.0f, 0.5f) << "GUI coordinates, from the top";
    EXPECT_NEAR(wheel->wheelPosition.width, 200.0f, 0.5f);
    EXPECT_NEAR(wheel->wheelCenter.x, 640.0f, 0.5f);
    EXPECT_NEAR(wheel->wheelCenter.y, 360.0f, 0.5f);

    Down(1, Round(0));
    EXPECT_TRUE(wheel->wheelBeingHeld);
    Turn(1, 0, 40);  // counter-clockwise: a left turn, positive
    EXPECT_NEAR(wheel->wheelAngle, 40.0f, 0.01f);
    Turn(1, 40, -30);  // clockwise across the top
    EXPECT_NEAR(wheel->wheelAngle, -30.0f, 0.01f);
    const engine::Quaternion r = wheel->transform().localRotation();
    EXPECT_NEAR(engine::Math::QuaternionToEuler(r).z, 330.0f, 0.05f) << "the button is turned to match";
}

TEST_F(WheelTest, WithinTwentyPixelsOfTheCentreNothingTurnsButTheAngleIsTracked) {
    Down(1, Round(0));
    Move(1, Round(-90, 15));  // a quarter turn, but inside the dead zone
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_NEAR(wheel->wheelTempAngle, 90.0f, 0.01f);
    Move(1, Round(-95));  // out of the zone: only the 5 degrees since count
    EXPECT_NEAR(wheel->wheelAngle, -5.0f, 0.01f);
}

TEST_F(WheelTest, TurningPastTheLimitStopsThereAndTurningBackLeavesItAtOnce) {
    Down(1, Round(0));
    Turn(1, 0, 120);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 85.0f);
    Move(1, Round(115));
    EXPECT_NEAR(wheel->wheelAngle, 80.0f, 0.01f);
}

TEST_F(WheelTest, LetGoAtTheLimitItIsCentredAfterFourHundredAndTwentyFiveMilliseconds) {
    Down(1, Round(0));
    Turn(1, 0, 90);
    ASSERT_FLOAT_EQ(wheel->wheelAngle, 85.0f);
    FeedNow([] { engine::Input::FeedTouchUp(1); });
    Frames(1);  // the lift is seen: released, no spring-back yet
    EXPECT_FALSE(wheel->wheelBeingHeld);
    // 200 degrees a second, in frames of 5 ms: 85 steps of exactly one degree.
    for (int i = 0; i < 84; ++i) engine::FrameLoop::RunFrame(0.005f);
    EXPECT_GT(wheel->wheelAngle, 0.5f);
    EXPECT_LT(wheel->wheelAngle, 1.5f);
    engine::FrameLoop::RunFrame(0.005f);
    engine::FrameLoop::RunFrame(0.005f);
    EXPECT_NEAR(wheel->wheelAngle, 0.0f, 1e-3f);
}

TEST_F(WheelTest, ASecondFingerElsewhereLeavesTheWheelAlone) {
    Down(1, Round(0));
    Turn(1, 0, 30);
    Down(2, Vector2(1100, 100));  // on a pedal
    Move(2, Vector2(1150, 160));
    FeedNow([] { engine::Input::FeedTouchUp(2); });
    Frames(2);
    EXPECT_NEAR(wheel->wheelAngle, 30.0f, 0.01f);
    EXPECT_TRUE(wheel->wheelBeingHeld);
    EXPECT_EQ(wheel->touchId, 1);
}

TEST_F(WheelTest, ATouchThatSlidesOntoTheWheelDoesNotGrabIt) {
    Down(1, Vector2(900, 360));
    Move(1, Vector2(700, 360));
    Move(1, Round(30));
    EXPECT_FALSE(wheel->wheelBeingHeld);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(WheelTest, TheDesktopsArrowKeysTurnItWhileNoFingerHoldsIt) {
    wheel->keySteer = 1.0f;  // right
    Seconds(0.25f);
    EXPECT_LT(wheel->wheelAngle, -40.0f);
    wheel->keySteer = 0.0f;
    Seconds(0.5f);
    EXPECT_NEAR(wheel->wheelAngle, 0.0f, 1e-3f) << "springs back";
    Down(1, Round(0));
    wheel->keySteer = -1.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f) << "a finger rules";
}
