// The app sent to the background and brought back on every screen: nothing moves or counts while it
// is away, audio is paused, the save is committed, and on return nothing resumes by itself.
#include "SceneFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"
#include "game/Stopwatch.h"

#include <sstream>

using namespace courier;
using engine::Application;
using engine::Vector3;

namespace {

// Every object's name and switch, and with `poses` its place and size, in one comparable text.
std::string Snapshot(bool poses = true) {
    std::ostringstream out;
    // Objects are written in the scene's own order, one line each, so two snapshots line up line
    // by line as long as no object came or went between them.
    for (const auto& go : engine::Scene::Loaded().objects()) {
        out << go->name() << ' ' << go->activeSelf();
        // World position and world scale, so a change to a parent also shows in its children's
        // lines.
        const Vector3 p = go->transform().position(), s = go->transform().lossyScale();
        if (poses) out << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << s.x << ',' << s.y << ',' << s.z;
        out << '\n';
    }
    return out.str();
}

// The lines where two snapshots differ, so that a failure shows only those.
std::string Differences(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, m, out;
    // Lines are paired by their place in the text, so both snapshots should list the same objects.
    // Equal snapshots give an empty string, which the tests compare against.
    while (std::getline(x, l) && std::getline(y, m))
        if (l != m) out += "  " + l + "  ->  " + m + "\n";
    return out;
}

class AppPauseTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Audio::Init(engine::AudioMode::Null);
    }
    void TearDown() override {
        // A failed ASSERT between pause and resume leaves a test early with the app still paused,
        // and that state belongs to Application, not to the fixture. It is undone here only if
        // needed, because a resume without a pause logs a line of its own.
        if (Application::isPaused()) Application::Resume("test");
        engine::Audio::Shutdown();
        SceneTest::TearDown();
    }
    // The system's pause or resume, arriving with the frame's input.
    void System(bool pause) {
        FeedNow([pause] { pause ? Application::Pause("the system") : Application::Resume("the system"); });
        Frames(1);
    }
};

}  // namespace

TEST_F(AppPauseTest, MidDriveThePopupOpensAndThirtySecondsAwayCostNothing) {
    Gameplay(0, 0);
    BindChosen();
    Press("controlsUI/btnAccelerate", 2);  // held while the app goes away
    Seconds(1.5f);
    // Makes sure the car is really moving; otherwise the checks that it stays put would pass for a
    // car that never set off.
    ASSERT_GT(ForwardSpeed(), 3.0f);
    System(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "opened as the pause button opens it";
    EXPECT_FALSE(hud->isAccelerate) << "the finger the system took away lets go";
    EXPECT_TRUE(engine::Audio::backend().devicePaused());
    // The save has to be complete once the pause is handled, since a mobile system may end a
    // background app without another call.
    EXPECT_FALSE(engine::PlayerPrefs::hasUnsavedChanges());
    // The reference values are taken after the pause frame, so the comparisons cover only the time
    // away and the return.
    const Vector3 at = vehicle->transform().position();
    const auto clock = hud->tsTotalTime;
    const std::string text = hud->dispTime->text;
    const float gameTime = engine::Time::time();

    Seconds(30.0f);
    EXPECT_EQ(engine::Time::time(), gameTime) << "no frame ran in the background";
    EXPECT_EQ(vehicle->transform().position(), at);

    System(false);
    EXPECT_FALSE(engine::Audio::backend().devicePaused());
    // Frames run again here, so it is the zero time scale of the open popup, and no longer the
    // app's pause, that holds the clock and the car.
    Seconds(2.0f);
    EXPECT_EQ(hud->tsTotalTime, clock);
    EXPECT_EQ(hud->dispTime->text, text);
    EXPECT_EQ(vehicle->transform().position(), at) << "the car has not moved";
    EXPECT_FLOAT_EQ(hud->popupSettings->transform().localScale().y, 1.0f) << "the popup is up";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "waiting for Continue";

    // Lifts the finger the test has held since before the pause, so that the press after Continue,
    // with the same id 2, is a new touch.
    Release(2);
    Tap("popupSettings/btnContinue");
    Press("controlsUI/btnAccelerate", 2);
    Seconds(0.5f);
    EXPECT_GT(hud->tsTotalTime, clock) << "Continue starts the clock again";
    EXPECT_NE(vehicle->transform().position(), at);
}

TEST_F(AppPauseTest, BehindAResultPopupAndOnEveryOtherScreenEverythingIsAsItWas) {
    const struct {
        const char* scene;
        bool levelCleared;
    } screens[] = {{"splash", false}, {"mainmenu", false}, {"carselection", false}, {"gameplay", true}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.scene);
        if (std::string(s.scene) == "gameplay") Gameplay(0, 0);
        else engine::SceneManager::LoadSceneNow(s.scene);
        Seconds(1.0f);
        if (s.levelCleared) {
            engine::GameObject::Find("scriptObject")->GetComponent<gameplay>()->showLevelCleared();
            Seconds(1.0f);
        }
        // Read before the pause and compared after the return, so the test doesn't depend on which
        // time scale a screen runs at.
        const float scale = engine::Time::timeScale();
        System(true);
        // Two snapshots for two rules. While the app is away not even a position may change, so
        // the first has poses; after the return half a second of frames runs and things may move
        // again, so the second compares only names and switches.
        const std::string before = Snapshot(), shown = Snapshot(false);
        Seconds(30.0f);
        EXPECT_EQ(Differences(before, Snapshot()), "") << "nothing moved in the background";
        System(false);
        Seconds(0.5f);
        EXPECT_EQ(Differences(shown, Snapshot(false)), "") << "what was shown is shown again";
        EXPECT_EQ(engine::SceneManager::activeSceneName(), s.scene) << "no scene change ran on in the background";
        EXPECT_EQ(engine::Time::timeScale(), scale);
        if (s.levelCleared) {
            EXPECT_TRUE(engine::GameObject::Find("scriptObject")->GetComponent<gameplay>()->popupLevelCleared->activeSelf());
            // The settings popup can be switched on and still be invisible, flattened to a y scale
            // of 0, so it counts as shown only when it is on and has height.
            EXPECT_FALSE(hud->popupSettings->activeSelf() && hud->popupSettings->transform().localScale().y > 0.0f)
                << "no pause popup over the result";
        }
    }
}

TEST_F(AppPauseTest, TwoPausesInARowAndAResumeWithoutAPauseAreOneLineEachAndChangeNothing) {
    Gameplay(0, 0);
    System(true);
    const std::string before = Snapshot();
    // Clears what the real pause logged, so the count of one line covers the refused call alone.
    engine::Log::ClearHistory();
    EXPECT_FALSE(Application::Pause("app-pause"));
    ASSERT_EQ(engine::Log::History().size(), 1u);
    EXPECT_EQ(engine::Log::History()[0], "app-pause: the app is already paused; nothing changes");
    System(false);
    engine::Log::ClearHistory();
    EXPECT_FALSE(Application::Resume("app-resume"));
    ASSERT_EQ(engine::Log::History().size(), 1u);
    EXPECT_EQ(engine::Log::History()[0], "app-resume: the app is not paused; nothing changes");
    // Poses are compared as well: a frame has run with the resume, but the time scale is still
    // zero, so nothing has moved.
    EXPECT_EQ(Differences(before, Snapshot()), "");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the popup still waits for Continue";
}

// A frame's share of the level clock is what the frame simulated: a hitch never costs the player time.
TEST(LevelClock, AFrameCountsAtMostThePhysicsCapHoweverLongItTook) {
    // A single frame adds at most 0.333 s. The 30 s row gives 1/60 + 0.333 + 1/60, about 0.366 s,
    // while zero and negative frames add nothing.
    const struct {
        const char* what;
        std::vector<float> frames;  // seconds each frame took
        double counted;             // seconds on the clock
    } rows[] = {
        {"a second at 60 Hz", std::vector<float>(60, 1.0f / 60.0f), 1.0},
        {"a 2 s hitch", {2.0f}, 0.333},
        {"a 30 s switch away", {1.0f / 60.0f, 30.0f, 1.0f / 60.0f}, 0.333 + 2.0 / 60.0},
        {"a frame just under the cap", {0.25f}, 0.25},
        {"a stalled clock", {0.0f, -1.0f}, 0.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The engine is started and stopped for each row, so no time or time scale carries over
        // from the row before.
        engine::Engine::Start();
        engine::Time::SetTimeScale(1.0f);
        Stopwatch watch;
        watch.Start();
        for (float f : r.frames) engine::FrameLoop::RunFrame(f);
        // The tolerance absorbs the rounding of sixty float steps, yet is small enough to tell a
        // cap of 0.333 from one of a third of a second, which is 0.00033 away.
        EXPECT_NEAR(watch.ElapsedSeconds(), r.counted, 1e-4);
        engine::Engine::Stop();
    }
}
