// A small screen of buttons seen through an orthographic camera, pressed by script commands.
#include "InputFixture.h"

#include "engine/device/ObjectCommands.h"
#include "engine/device/ScriptedFeed.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <sstream>

using courier::ObserverCollider;
using courier::ObserverTouch;
using engine::GameObject;
using engine::Vector3;
using J = std::vector<std::string>;

namespace {

// The buttons sit on this layer, the UI camera draws only it and the tracker hits only it, while
// the main camera leaves it out. The four uses must agree, or the buttons are drawn or hit through
// the wrong camera.
constexpr int kUiLayer = 5;

// The screen's controller: a press and a release handler on every target, acting by name.
struct ButtonsScreen : engine::Component {
    // BuildButtons fills this after AddComponent returns, so it is still empty in Awake and can
    // first be read in Start. The scene owns the objects; these are plain pointers.
    std::vector<ObserverCollider*> buttons;
    J journal;
    void Start() override {
        // The list includes the inactive btnHidden, so its handlers are already in place when a
        // test switches it on.
        for (ObserverCollider* b : buttons) {
            b->TouchDown += courier::ObserverColliderTouchEventHandler::Bind<&ButtonsScreen::Down>(this);
            b->TouchUp += courier::ObserverColliderTouchEventHandler::Bind<&ButtonsScreen::Up>(this);
            b->Moving += courier::ObserverColliderTouchEventHandler::Bind<&ButtonsScreen::Moving>(this);
        }
    }
    // An entry reads like "down:btnPlay@17". The frame number lets a test check when an event came
    // as well as its order.
    void Note(const char* what, ObserverTouch& t) {
        journal.push_back(std::string(what) + ":" + t.TouchCollider->gameObject().name() + "@" +
                          std::to_string(engine::Time::frameCount()));
    }
    void Down(ObserverTouch& t) {
        // The touch box and the renderer's bounds follow the local scale, so a held button is 90
        // units wide and goes back to 100 on release.
        t.TouchCollider->transform().SetLocalScale(Vector3(90, 90, 1));
        Note("down", t);
    }
    void Up(ObserverTouch& t) {
        t.TouchCollider->transform().SetLocalScale(Vector3(100, 100, 1));
        Note("up", t);
    }
    void Moving(ObserverTouch& t) {
        // rfind with position 0 is a prefix test. A run of Moving events leaves a single entry,
        // stamped with the frame of the first, so a drag's journal doesn't depend on how many
        // moves it makes.
        if (journal.empty() || journal.back().rfind("moving", 0) != 0) Note("moving", t);
    }
};

// The 1 by 1 collider at scale 100 gives a touch box of 100 by 100 units. The quad and its
// renderer supply the bounds that the script commands aim at.
ObserverCollider* Button(const std::string& name, Vector3 pos, engine::Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kUiLayer);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale({100, 100, 1});
    go->AddComponent<engine::MeshFilter>(engine::Mesh::Quad());
    go->AddComponent<engine::MeshRenderer>();
    return go->AddComponent<ObserverCollider>(Vector3(1, 1, 0), Vector3(0));
}

void BuildButtons() {
    GameObject* world = GameObject::Create("Main Camera");
    auto* main = world->AddComponent<engine::Camera>();
    // Leaving the UI layer out here means a button's screen rectangle can't come from this camera;
    // the one below has to be picked by layer.
    main->cullingMask = ~(1 << kUiLayer);
    world->transform().SetPosition({0, 50, -300});
    GameObject* ui = GameObject::Create("UICamera");
    ui->transform().SetPosition({0, 0, -10});
    auto* cam = ui->AddComponent<engine::Camera>();
    cam->orthographic = true;
    // Half of the 720-pixel height, so world units are pixels counted from the screen's centre: x
    // = -300 shows at 640 - 300 = 340.
    cam->orthographicSize = 360;
    cam->cullingMask = 1 << kUiLayer;
    cam->depth = 1;
    cam->clearFlags = engine::CameraClearFlags::Depth;
    auto* tracker = GameObject::Create("DragObserver")->AddComponent<courier::DragObserver>();
    tracker->Cam = cam;
    tracker->HitLayers = 1 << kUiLayer;

    auto* screen = GameObject::Create("screen")->AddComponent<ButtonsScreen>();
    GameObject* panel = GameObject::Create("panel");
    // btnFar at x = 5000 lies far beyond the right edge at 640. btnHidden has to stay last,
    // because the line that hides it and the hook that shows it again both reach it through
    // back().
    screen->buttons = {Button("btnPlay", {-300, 0, 0}), Button("btnBack", {0, 0, 0}, &panel->transform()),
                       Button("btnSlide", {300, 0, 0}), Button("btnFar", {5000, 0, 0}), Button("btnHidden", {0, -200, 0})};
    screen->buttons.back()->gameObject().SetActive(false);
}

class ObjectCommandsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        engine::ObjectCommands::Register();
        engine::ObjectCommands::Reset();
        engine::Input::Install();
        engine::SceneManager::Register("buttons", BuildButtons);
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("buttons"));
        // The first frame runs the Start methods: the targets register with the tracker and the
        // screen subscribes its handlers. A script run before that would press buttons that nobody
        // listens to.
        engine::FrameLoop::RunFrames(1);
    }
    void TearDown() override {
        // The feed goes first because it works through the input and the commands that are shut
        // down and reset after it.
        feed.Shutdown();
        engine::Input::Shutdown();
        engine::ObjectCommands::Reset();
        InputTest::TearDown();
    }
    // Loads the script and runs it to its end (at most `frames` frames).
    void RunScript(const std::string& text, int frames = 200) {
        std::string error;
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on and
        // is marked as failed.
        ASSERT_TRUE(feed.LoadText(text, "buttons.script", error)) << error;
        feed.SetOutput(out);
        feed.Install();
        // Fixed steps of 1/60 s make script times countable in frames: 0.1 s is 6 frames, and the
        // default limit of 200 is about 3.3 s.
        for (int i = 0; i < frames && !feed.finished(); ++i) engine::FrameLoop::RunFrame(1.0f / 60.0f);
        // Lets a lift fed by the script's last command reach the handlers before the test reads
        // the journal.
        engine::FrameLoop::RunFrames(2);
        ASSERT_TRUE(feed.finished());
    }
    static ButtonsScreen& Screen() { return *engine::FindObjectOfType<ButtonsScreen>(); }

    engine::ScriptedFeed feed;
    std::ostringstream out;
};

TEST_F(ObjectCommandsTest, TapPressReleaseAndDragReachTheButtonsByNameOrPath) {
    // Read before the script starts, so the expected frames count from here whatever the setup has
    // used up.
    const long long f0 = engine::Time::frameCount();
    RunScript(
        "tap btnPlay\n"
        "wait-frames 1\n"
        "press panel/btnBack\n"
        "wait-frames 3\n"
        "release panel/btnBack\n"
        "drag btnSlide 200 0 0.1\n");
    EXPECT_FALSE(feed.failed()) << feed.failure();
    auto at = [&](const char* what, long long frame) { return std::string(what) + "@" + std::to_string(f0 + frame); };
    // A tap is down on one frame and up on the next; press and release are as far apart as the wait;
    // the drag moves on frames 7 to 12 (0.1 s) and lifts on the frame after.
    const J expected = {at("down:btnPlay", 1),    at("up:btnPlay", 2),     at("down:btnBack", 3),
                        at("up:btnBack", 6),      at("down:btnSlide", 6),  at("moving:btnSlide", 8),
                        at("up:btnSlide", 13)};
    // The press on frame 3 plus a wait of 3 gives the release on 6, and the drag lands in that
    // same frame. Its first move, on frame 7, raises BeginMove, which the screen doesn't subscribe
    // to, so "moving" first appears on frame 8.
    EXPECT_EQ(Screen().journal, expected);
    // The slide went 200 px to the right of the button's centre (screen x 940 → world x 500).
    const courier::DragObserver& d = *courier::DragObserver::Instance();
    EXPECT_NEAR(d.Touches[0].LastPos.x, 500, 1e-2);
}

TEST_F(ObjectCommandsTest, TheRectangleIsTheRenderersBoundsThroughTheLayersCamera) {
    engine::Rect r;
    std::string why;
    ASSERT_TRUE(engine::ObjectCommands::ScreenRect("btnPlay", r, why)) << why;
    // The button's centre is at screen (340, 360) and it is 100 pixels wide and high, so it spans
    // 290 to 390 by 310 to 410.
    EXPECT_NEAR(r.xMin(), 290, 1e-2);
    EXPECT_NEAR(r.xMax(), 390, 1e-2);
    EXPECT_NEAR(r.yMin(), 310, 1e-2);
    EXPECT_NEAR(r.yMax(), 410, 1e-2);
    // Half off the right edge: only the part on the screen counts.
    GameObject::Find("btnSlide")->transform().SetPosition({640, 0, 0});
    ASSERT_TRUE(engine::ObjectCommands::ScreenRect("btnSlide", r, why)) << why;
    // Centred on world x 640, the button spans 1230 to 1330 on the screen; cut at 1280, a width of
    // 50 is left.
    EXPECT_NEAR(r.xMax(), 1280, 1e-2);
    EXPECT_NEAR(r.width, 50, 1e-2);
}

TEST_F(ObjectCommandsTest, FingersInUseAreLeftAlone) {
    // Finger 0 rests on empty space and adds nothing to the screen's journal, so the script must
    // press with another finger to get its two entries.
    engine::Input::FeedTouchDown(0, {10, 10});
    RunScript("press btnPlay\nwait-frames 1\nrelease btnPlay\n");
    EXPECT_FALSE(feed.failed()) << feed.failure();
    EXPECT_TRUE(engine::Input::IsFingerDown(0));
    EXPECT_EQ(Screen().journal.size(), 2u);
}

TEST_F(ObjectCommandsTest, ABadTargetFailsTheScriptWithOneLine) {
    struct Case {
        const char* script;
        const char* line;
    };
    // Each script fails while it runs, not while it loads, and the expected line gives the
    // script's name, the line, the command and the reason. The last case also shows that a name
    // with a space is taken whole.
    for (const Case& c : {Case{"tap btnMissing", "buttons.script:1: tap: no object \"btnMissing\""},
                          Case{"wait-frames 1\npress btnHidden", "buttons.script:2: press: \"btnHidden\" is inactive"},
                          Case{"drag btnFar 10 0 1", "buttons.script:1: drag: \"btnFar\" is off screen"},
                          Case{"release btnPlay", "buttons.script:1: release: \"btnPlay\" is not pressed"},
                          Case{"press btnPlay\npress btnPlay", "buttons.script:2: press: \"btnPlay\" is already pressed"},
                          Case{"tap Main Camera", "buttons.script:1: tap: \"Main Camera\" has no renderer to aim at"}}) {
        SCOPED_TRACE(c.script);
        // The exit code, the pressed buttons and the log outlive a script, so without these resets
        // one case could pass or fail on what the case before it left behind.
        engine::Application::ResetQuit();
        engine::ObjectCommands::Reset();
        engine::Log::ClearHistory();
        RunScript(c.script);
        EXPECT_TRUE(feed.failed());
        // Compares the start of the message only, so more text may follow the expected line.
        EXPECT_EQ(feed.failure().rfind(c.line, 0), 0u) << feed.failure();
        EXPECT_EQ(engine::Application::exitCode(), engine::ScriptedFeed::kFailureExitCode);
        EXPECT_TRUE(engine::Log::Contains(c.line));
        feed.Shutdown();
        engine::FrameLoop::RunFrames(2);  // lift whatever the script left down
        // A script that fails halfway, such as the double press, can leave a finger down, and the
        // next case must start with none.
        engine::Input::CancelAll();
        engine::FrameLoop::RunFrames(2);
    }
}

TEST_F(ObjectCommandsTest, WaitObjectWaitsForAButtonToComeUpOrFailsAtItsTimeout) {
    // btnHidden comes up 0.5 s in; the script then taps it.
    engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [] {
        if (engine::Time::unscaledTime() > 0.5) Screen().buttons.back()->gameObject().SetActive(true);
    });
    RunScript("wait-object btnHidden 2\ntap btnHidden\n");
    EXPECT_FALSE(feed.failed()) << feed.failure();
    ASSERT_EQ(Screen().journal.size(), 2u);
    EXPECT_EQ(Screen().journal[0].rfind("down:btnHidden@", 0), 0u);

    feed.Shutdown();
    // 0.25 s is 15 frames, so the timeout comes long before the limit of 60.
    RunScript("wait-object btnMissing 0.25\n", 60);
    EXPECT_EQ(feed.failure(), "buttons.script:1: wait-object: \"btnMissing\" did not appear within 0.25 s");
}

TEST_F(ObjectCommandsTest, MalformedCommandsStopTheScriptBeforeItRuns) {
    // In turn: no name, a missing number, a word for a number, a negative duration, no name, and a
    // timeout of zero. LoadText must refuse each one and put the line number in the error.
    for (const char* bad : {"tap", "drag btnPlay 1 2", "drag btnPlay 1 x 2", "drag btnPlay 1 2 -1", "wait-object",
                            "wait-object btnPlay 0"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(feed.LoadText(bad, "bad.script", error));
        EXPECT_EQ(error.rfind("bad.script:1: ", 0), 0u) << error;
    }
}

}  // namespace
