// Two engines made and freed in one process each start from scratch, and the outer engine survives them.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/device/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/GUI.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// Puts an engine to full use, frees it, and checks that the next one shows no trace of it. The
// static calls of the modules act on the current engine: constructing an Engine makes it current,
// and its end gives the place back to the outer one. Each run calls ExpectFresh before
// UseEverything, so the second run inspects an engine made after a heavily used one has gone. This
// counter lives outside the engines and keeps its value between runs, which is why it is compared
// before and after a frame and not with zero.
int hookRuns = 0;

// Changes every piece of engine state away from its start value.
void UseEverything() {
    Log::SetEcho(false);
    Log::Info("a line from the last run");
    Time::SetTimeScale(0.5f);
    Time::SetFixedDeltaTime(0.01f);
    Screen::SetResolution(800, 600);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetFullScreen(true);
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetEditor(true);
    Application::SetDevelopmentBuild(true);
    Application::SetFocused(false);
    // Quitting here only records the request and its code; the frames run further down still go
    // ahead.
    Application::Quit(4);
    Physics::SetGravity(Vector3(0, -1, 0));
    Physics::SetQueriesHitTriggers(false);
    RenderSettings::SetFog(true);
    GUI::SetDepth(7);
    AudioListener::SetVolume(0.25f);
    // Moves the random source on by one, so if the next engine shared it, its first draws would
    // differ from the first run's.
    Random::value();

    Input::Install();
    Physics::Install();
    Tween::Install();
    Render::Install(RenderBackendKind::Null);
    Audio::Init(AudioMode::Null);
    // The hook touches nothing but the global counter, so one that outlived its engine would show
    // up as a higher count.
    FrameLoop::AddHook(FramePhase::EndOfFrame, [] { ++hookRuns; });

    SceneManager::Register("busy", [] {
        GameObject* box = GameObject::Create("box");
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>();
        GameObject::Create("camera")->AddComponent<Camera>();
    });
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(SceneManager::LoadSceneNow("busy"));
    Tween::MoveTo(GameObject::Find("box"), Vector3(5), TweenArgs{});
    Input::SetMultiTouchEnabled(false);
    FrameLoop::RunFrames(3);
    // Fed after the last frame and never released, so the engine is freed with a touch and a key
    // still down.
    Input::FeedTouchDown(0, Vector2(10, 10));
    Input::FeedKey(KeyCode::Space, true);
    // Shows that the body really reached the physics world; without this, the zero expected of the
    // next engine would prove little.
    ASSERT_EQ(Physics::simulatedBodyCount(), 1);
    ASSERT_GT(hookRuns, 0);
}

// Every piece of engine state is where a new run starts.
void ExpectFresh() {
    EXPECT_TRUE(Log::History().empty());

    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.0f);
    // Compared exactly: this clock must not have moved on by itself since the engine was made.
    EXPECT_EQ(Time::realtimeSinceStartup(), 0.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(Time::inFixedTimeStep());

    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(Screen::fullScreen());

    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Application::isEditor());
    EXPECT_FALSE(Application::isDevelopmentBuild());
    EXPECT_TRUE(Application::isFocused());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 0);

    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::multiTouchEnabled());

    EXPECT_EQ(SceneManager::activeSceneName(), "");
    EXPECT_TRUE(SceneManager::RegisteredNames().empty());
    EXPECT_EQ(SceneManager::loadCount(), 0);
    EXPECT_EQ(Scene::Loaded().objectCount(), 0u);

    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    EXPECT_TRUE(Physics::queriesHitTriggers());
    EXPECT_EQ(Physics::simulatedBodyCount(), 0);
    EXPECT_EQ(Physics::stepCount(), 0);
    EXPECT_EQ(FrameLoop::fixedStepCount(), 0);

    EXPECT_FALSE(Render::installed());
    EXPECT_EQ(Render::framesRendered(), 0);
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(GUI::depth(), 0);
    EXPECT_EQ(Audio::mode(), AudioMode::Null);
    EXPECT_EQ(Audio::loopback(), nullptr);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(Tween::Count(), 0);

    // No hook survived: a frame runs none of the last run's.
    const int before = hookRuns;
    // Has to come last, since a frame moves on the frame count and the times that were checked
    // above.
    FrameLoop::RunFrame(1.0f / 60);
    EXPECT_EQ(hookRuns, before);
}

}  // namespace

TEST(EngineTest, EachNewEngineStartsFromScratchAndTheOuterOneComesBack) {
    // Taken before any inner engine exists, to compare against once each of them has gone.
    Engine& outer = Engine::Current();
    Log::Info("the outer engine's line");
    std::vector<float> firstDraws;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        {
            Engine engine;
            ASSERT_EQ(&Engine::Current(), &engine);
            ExpectFresh();
            // A braced list is evaluated from left to right, so the vector holds the draws in
            // sequence.
            std::vector<float> draws{Random::value(), Random::value(), Random::value()};
            // The first run stores its own draws and so matches itself; the real comparison is
            // made in the second run.
            if (run == 0) firstDraws = draws;
            EXPECT_EQ(draws, firstDraws) << "the random source starts at the same seed";
            // Comes after all the checks of a fresh engine, because it changes the state they look
            // at.
            UseEverything();
        }  // freed with a loaded scene, a Bullet world and every module in use
        EXPECT_EQ(&Engine::Current(), &outer);
        EXPECT_TRUE(Log::Contains("the outer engine's line"));
        EXPECT_FALSE(Log::Contains("a line from the last run"));
    }
}
