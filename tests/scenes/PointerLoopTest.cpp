// The loop with one kind of pointer only, through SDL's own events as a player's device makes them:
// the left mouse button alone, then fingers alone. From the splash to a level held to its finish
// on the accelerator, and home. SDL runs on its dummy video driver: no display is needed.
#include "tests/scenes/MenuFixture.h"

#include "engine/device/sdl/SdlInput.h"
#include "engine/device/sdl/SdlSyntheticEvents.h"
#include "game/gameplay.h"

#include <cstdlib>

using namespace courier;
using Ev = engine::SdlSyntheticEvents;

namespace {

enum class Pointer { Mouse, Finger };

class PointerLoopTest : public MenuTest, public ::testing::WithParamInterface<Pointer> {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override {
        MenuTest::SetUp();
        ASSERT_TRUE(engine::SdlInput::Install());
        Frames(1);  // whatever SDL queued at start
    }
    void TearDown() override {
        // No finger or button left down for the next test.
        Ev::Window(Ev::WindowKind::FocusLost);
        Frames(1);
        Ev::Window(Ev::WindowKind::FocusGained);
        Frames(1);
        engine::SdlInput::Shutdown();
        MenuTest::TearDown();
    }

    // Lands (or lifts) the pointer on the middle of the object on screen.
    void Put(const std::string& name, bool down) {
        const engine::Vector2 c = Centre(name);
        const int x = static_cast<int>(c.x), y = engine::Screen::height() - static_cast<int>(c.y);  // SDL's origin is the top left
        if (GetParam() == Pointer::Mouse) {
            ASSERT_TRUE(Ev::MouseButton(0, down, x, y));
        } else {
            ASSERT_TRUE(Ev::Finger(down ? Ev::FingerKind::Down : Ev::FingerKind::Up, 1, 7,
                                   static_cast<float>(x) / static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(y) / static_cast<float>(engine::Screen::height())));
        }
        Frames(1);
    }
    void Click(const std::string& name, float thenSeconds = 0.4f) {
        SCOPED_TRACE(name);
        Put(name, true);
        Put(name, false);
        Seconds(thenSeconds);
    }
};

}  // namespace

TEST_P(PointerLoopTest, FromTheSplashThroughALevelAndHome) {
    Arrive("splash");
    Seconds(3.2f);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "menu");
    Seconds(0.4f);
    Click("btnCloseAds");
    Click("btnPlay");
    Click("btnAdultMode");
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "carselection");
    Click("btnNextcar", 0.7f);
    EXPECT_EQ(Selection()->counter, 1);
    Click("btnPrevcar", 0.7f);
    Click("btnGo", 0.3f);
    Click("0", 0.2f);
    ASSERT_EQ(engine::SceneManager::activeSceneName(), "gameplay");

    // The accelerator held down the straight first course to the finish line.
    Put("btnAccelerate", true);
    for (int f = 0; f < 60 * 60 && !gameplay::isGameStopped; ++f) Frames(1);
    Put("btnAccelerate", false);
    ASSERT_TRUE(Active("popupLevelCleared")) << "the level ended at the finish line";
    EXPECT_EQ(PrefKeys::LockPref(PrefKeys::LockKey(1, 0, 0)).Get(), "2");
    Seconds(0.5f);
    Click("btnLCHome");
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "mainmenu");
}

INSTANTIATE_TEST_SUITE_P(OnePointer, PointerLoopTest, ::testing::Values(Pointer::Mouse, Pointer::Finger),
                         [](const auto& info) { return info.param == Pointer::Mouse ? "Mouse" : "Fingers"; });
