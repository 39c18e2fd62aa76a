// The scripted feed: parse errors with their line, every command's effect on its frame, failures.
#include "AutomationFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/automation/ScriptedFeed.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using engine::Application;
using engine::Input;
using engine::KeyCode;
using engine::ScriptedFeed;
using engine::TouchPhase;
using engine::Vector3;

namespace {

// Feeds short scripts to a ScriptedFeed and checks what they leave behind in Input, the scene, the
// prefs, the log, the printed text or the exit code. SetUp registers two scenes, loads alpha and
// points the feed's output at a string. A test then parses and installs text with Load and drives
// engine frames of 1/60 s with Frame or RunUntilQuit, while ParseError takes text that has to be
// refused. The helpers share one feed and the engine's global state, so a script must be loaded
// before the frames that are to run it.
class ScriptTest : public AutomationTest {
protected:
    void SetUp() override {
        AutomationTest::SetUp();
        engine::SceneManager::Register("alpha", [] {
            engine::GameObject* car = engine::GameObject::Create("Car");
            car->transform().SetPosition(Vector3(1, 2, 3));
            // The yaw makes world and local values differ: the wheel is at 0 0 2 locally but at 3
            // 2 3 in the world, so a print of the wrong one shows.
            car->transform().SetEulerAngles(Vector3(0, 90, 0));
            engine::GameObject* wheel = engine::GameObject::Create("Wheel", &car->transform());
            wheel->transform().SetLocalPosition(Vector3(0, 0, 2));
        });
        // Beta has a Sign and no Car, so an object lookup also tells which of the two scenes is
        // active.
        engine::SceneManager::Register("beta", [] { engine::GameObject::Create("Sign"); });
        // Loaded at once rather than at the end of a frame, so a script's first command can
        // already find Car.
        engine::SceneManager::LoadSceneNow("alpha");
        Input::Install();
        feed.SetOutput(out);
    }

    // Parses and installs; fails the test on a parse error.
    void Load(const std::string& text) {
        std::string error;
        // A fatal assertion returns only from this helper, not from the test that called it, so
        // the test body still goes on after a failed parse.
        ASSERT_TRUE(feed.LoadText(text, "t.txt", error)) << error;
        feed.Install();
    }
    std::string ParseError(const std::string& text) {
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. The feed isn't installed here.
        EXPECT_FALSE(feed.LoadText(text, "t.txt", error)) << text;
        return error;
    }
    // Runs frames as the app does: until a quit or `max` frames. Returns the frames run.
    int RunUntilQuit(int max = 600) {
        int n = 0;
        // The quit flag is tested before each frame, so the frame that asks to quit is counted: a
        // quit on the first frame gives 1. The default limit of 600 frames is 10 s of script time.
        while (n < max && !Application::quitRequested()) {
            engine::FrameLoop::RunFrame(1.0f / 60.0f);
            ++n;
        }
        return n;
    }
    // Runs one frame and returns what an Update would have read.
    void Frame() { engine::FrameLoop::RunFrame(1.0f / 60.0f); }

    ScriptedFeed feed;
    // Gathers the text of the print commands across frames; it isn't cleared between them, so
    // tests compare everything printed so far.
    std::ostringstream out;
};

struct ParseCase {
    const char* script;
    // Matched as the start of the reported error, so a row may leave off what follows. The line
    // number is part of the match.
    const char* error;
};

const ParseCase kParseErrors[] = {
    {"wait 1\njump\n", "t.txt:2: unknown command \"jump\""},
    {"# comment\n\n   key-down left   # held\nfoo bar", "t.txt:4: unknown command \"foo\""},
    {"wait x", "t.txt:1: wait: malformed number \"x\""},
    {"wait -1", "t.txt:1: wait: SECONDS can't be negative"},
    {"wait", "t.txt:1: usage: wait SECONDS"},
    {"wait-frames 1.5", "t.txt:1: wait-frames: malformed number \"1.5\""},
    {"key-down jump", "t.txt:1: key-down: unknown key \"jump\""},
    {"key-up", "t.txt:1: usage: key-up KEY"},
    {"touch-down 0 1", "t.txt:1: usage: touch-down ID X Y"},
    {"touch-down -1 1 1", "t.txt:1: touch-down: -1 is outside 0..1023"},
    {"touch-move 0 1 1e999", "t.txt:1: touch-move: malformed number \"1e999\""},
    {"touch-up zero", "t.txt:1: touch-up: malformed number \"zero\""},
    {"mouse-down 5 1 1", "t.txt:1: mouse-down: 5 is outside 0..2"},
    {"mouse-move 1", "t.txt:1: usage: mouse-move X Y"},
    {"mouse-up side", "t.txt:1: mouse-up: malformed number \"side\""},
    {"tilt 0 0 nan", "t.txt:1: tilt: malformed number \"nan\""},
    {"orientation sideways", "t.txt:1: orientation: unknown orientation \"sideways\""},
    {"load-scene nope", "t.txt:1: load-scene: unknown scene \"nope\""},
    {"wait-scene nope", "t.txt:1: wait-scene: unknown scene \"nope\""},
    {"wait-scene alpha 0", "t.txt:1: wait-scene: TIMEOUT must be above 0"},
    {"set-pref k int 1.5", "t.txt:1: set-pref: malformed number \"1.5\""},
    {"set-pref k int 99999999999", "t.txt:1: set-pref: malformed number \"99999999999\""},
    {"set-pref k float 1 2", "t.txt:1: usage: set-pref KEY int|float|string VALUE"},
    {"set-pref k bool 1", "t.txt:1: set-pref: unknown kind \"bool\""},
    {"expect-pref k", "t.txt:1: usage: expect-pref KEY VALUE"},
    {"print-pref", "t.txt:1: usage: print-pref KEY"},
    {"print-position", "t.txt:1: usage: print-position PATH"},
    {"print-rotation", "t.txt:1: usage: print-rotation PATH"},
    {"expect-log   # nothing", "t.txt:1: usage: expect-log TEXT"},
    {"expect-log \"open", "t.txt:1: unterminated quote"},
    {"screenshot", "t.txt:1: usage: screenshot FILE"},
    {"quit 256", "t.txt:1: quit: 256 is outside 0..255"},
    {"quit 0 1", "t.txt:1: usage: quit [CODE]"},
};

// Each row gets a fixture of its own, so no earlier script is in the feed when the command count
// is checked.
class ScriptParseErrors : public ScriptTest, public ::testing::WithParamInterface<ParseCase> {};

}  // namespace

TEST_P(ScriptParseErrors, NameTheLineAndKeepNothing) {
    const std::string error = ParseError(GetParam().script);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The first row has a good wait before its bad line, so a count of 0 shows that the commands
    // parsed before an error are dropped too.
    EXPECT_EQ(feed.commandCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Feed, ScriptParseErrors, ::testing::ValuesIn(kParseErrors));

TEST_F(ScriptTest, AFailedParseLeavesThePreviousScriptAlone) {
    Load("wait 1\nquit 4\n");
    EXPECT_FALSE(ParseError("wait 1\njump").empty());
    // The refused text has one good command before its bad line. A count of 2 means the old script
    // was neither replaced nor added to.
    EXPECT_EQ(feed.commandCount(), 2u);
}

TEST_F(ScriptTest, AnUnreadableFileNamesTheFile) {
    std::string error;
    EXPECT_FALSE(feed.LoadFile("/nonexistent/s.txt", error));
    EXPECT_EQ(error.rfind("/nonexistent/s.txt: can't read the script", 0), 0u) << error;
}

TEST_F(ScriptTest, LoadFileReadsCrLfLines) {
    const std::string path = (std::filesystem::temp_directory_path() / "courier-feed-crlf.txt").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it. A carriage return left on a line would become part of the 3
    // or the 5.
    std::ofstream(path) << "set-pref k int 3\r\nquit 5\r\n";
    std::string error;
    ASSERT_TRUE(feed.LoadFile(path, error)) << error;
    // The script has been read in full by now, so the file can go before any command runs.
    std::filesystem::remove(path);
    feed.Install();
    RunUntilQuit();
    EXPECT_EQ(Application::exitCode(), 5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("k"), 3);
}

namespace {
struct WaitCase {
    const char* script;  // ends with "key-down a"
    int frame;           // 1-based frame on which the key goes down
};
// A wait that is over lets the next command run in the same frame, so waits of zero cost nothing.
// At 1/60 s a frame, wait 0.5 starts on frame 1 and has lasted 30 frames on frame 31. In the last
// row wait 1 ends on frame 61, and the two further frames give 63.
const WaitCase kWaits[] = {
    {"key-down a", 1},
    {"wait 0\nkey-down a", 1},
    {"wait-frames 0\nkey-down a", 1},
    {"wait-frames 1\nkey-down a", 2},
    {"wait-frames 3\nkey-down a", 4},
    {"wait 0.5\nkey-down a", 31},
    {"wait 1\nwait-frames 2\nkey-down a", 63},
};
class ScriptWaits : public ScriptTest, public ::testing::WithParamInterface<WaitCase> {};
}  // namespace

TEST_P(ScriptWaits, KeyGoesDownOnTheFrameTheWaitEnds) {
    Load(GetParam().script);
    int downAt = 0;
    // The limit of 100 leaves room beyond the latest expected frame, 63. If the key never goes
    // down, downAt stays 0, which matches no row.
    for (int f = 1; f <= 100 && downAt == 0; ++f) {
        Frame();
        if (Input::GetKeyDown(KeyCode::A)) downAt = f;
    }
    EXPECT_EQ(downAt, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Feed, ScriptWaits, ::testing::ValuesIn(kWaits));

TEST_F(ScriptTest, KeysHoldFromDownToUp) {
    // The wait begins on the frame of the key-down, so the key is held on frames 1 and 2 and
    // released on frame 3.
    Load("key-down left\nwait-frames 2\nkey-up left\n");
    std::vector<std::string> seen;
    for (int f = 0; f < 4; ++f) {
        Frame();
        // Each frame becomes three characters: held, went down, went up. On the release frame the
        // key already reads as not held, hence "--U".
        seen.push_back(std::string(Input::GetKey(KeyCode::LeftArrow) ? "H" : "-") +
                       (Input::GetKeyDown(KeyCode::LeftArrow) ? "D" : "-") +
                       (Input::GetKeyUp(KeyCode::LeftArrow) ? "U" : "-"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"HD-", "H--", "--U", "---"}));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(ScriptTest, FingersAreStationaryBetweenTheirCommands) {
    // The finger lands on frame 1, rests on frame 2, moves on frame 3 and lifts on frame 4, which
    // leaves frames 5 and 6 without a touch.
    Load("touch-down 2 100 200\nwait-frames 2\ntouch-move 2 110 205\nwait-frames 1\ntouch-up 2\n");
    std::vector<TouchPhase> phases;
    for (int f = 0; f < 6; ++f) {
        Frame();
        // A lifted finger is still listed on the frame it ends, with phase Ended, and is gone on
        // the next one.
        if (Input::touchCount() == 1) phases.push_back(Input::GetTouch(0).phase);
        else EXPECT_EQ(Input::touchCount(), 0) << f;
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                               TouchPhase::Ended}));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(ScriptTest, TouchPositionIsInPixelsFromTheBottomLeft) {
    Load("touch-down 0 12.5 700\n");
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // The script's numbers come back unchanged: the half pixel is kept and y isn't flipped.
    EXPECT_EQ(Input::GetTouch(0).position, engine::Vector2(12.5f, 700));
}

namespace {
struct RuntimeFailure {
    const char* script;
    const char* line;  // the one failure line
};
// These scripts all parse and fail only when the command runs. Buttons may be given by name, but
// the message has the number: left is 0 and right is 1. expect-pref compares strings with regard
// to case, and a text that isn't a number, such as "two" against an int, counts as a mismatch.
// expect-log fails at once instead of waiting for the line to appear.
const RuntimeFailure kRuntimeFailures[] = {
    {"touch-move 0 1 1", "t.txt:1: touch-move: finger 0 is not down"},
    {"touch-down 0 1 1\ntouch-down 0 2 2", "t.txt:2: touch-down: finger 0 is already down"},
    {"touch-up 3", "t.txt:1: touch-up: finger 3 is not down"},
    {"mouse-up left", "t.txt:1: mouse-up: button 0 is not down"},
    {"mouse-down 1 0 0\nmouse-down right 0 0", "t.txt:2: mouse-down: button 1 is already down"},
    {"wait 0.1\nexpect-log never written", "t.txt:2: expect-log: no log line contains \"never written\""},
    {"expect-pref lives 3", "t.txt:1: expect-pref: lives is not set; expected 3"},
    {"set-pref lives int 2\nexpect-pref lives 3", "t.txt:2: expect-pref: lives is int 2; expected 3"},
    {"set-pref lives int 2\nexpect-pref lives two", "t.txt:2: expect-pref: lives is int 2; expected two"},
    {"set-pref speed float 0.5\nexpect-pref speed 0.51", "t.txt:2: expect-pref: speed is float 0.5; expected 0.51"},
    {"set-pref name string Ann\nexpect-pref name ann", "t.txt:2: expect-pref: name is string Ann; expected ann"},
    {"print-position Nobody", "t.txt:1: print-position: no object \"Nobody\""},
    {"print-rotation Car/Tyre", "t.txt:1: print-rotation: no object \"Car/Tyre\""},
    {"\n\nwait-scene beta 0.25", "t.txt:3: wait-scene: scene \"beta\" was not loaded within 0.25 s"},
};
class ScriptFailures : public ScriptTest, public ::testing::WithParamInterface<RuntimeFailure> {};
}  // namespace

TEST_P(ScriptFailures, EndTheRunWithExitCode3AndOneLine) {
    Load(GetParam().script);
    RunUntilQuit();
    // RunUntilQuit also returns when its frame limit is reached, so this tells a real quit from a
    // script that is still waiting.
    ASSERT_TRUE(Application::quitRequested());
    EXPECT_EQ(Application::exitCode(), 3);
    EXPECT_TRUE(feed.failed());
    EXPECT_EQ(feed.failure().rfind(GetParam().line, 0), 0u) << feed.failure();
    // The same line must reach the log as well as failure(), since a run is read from its log.
    EXPECT_TRUE(engine::Log::Contains(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Feed, ScriptFailures, ::testing::ValuesIn(kRuntimeFailures));

TEST_F(ScriptTest, NothingRunsAfterAFailure) {
    Load("expect-log nothing like this\nset-pref after int 1\n");
    RunUntilQuit();
    // A quit request doesn't stop RunFrame itself, so one more frame shows that the feed stays
    // idle after the failure.
    Frame();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("after"));
}

TEST_F(ScriptTest, MouseButtonsAndPosition) {
    // The button is pressed by name and released by number; both mean button 0. The waits put the
    // press, the move and the release on frames 1, 2 and 3.
    Load("mouse-down left 10 20\nwait-frames 1\nmouse-move 30 40\nwait-frames 1\nmouse-up 0\n");
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    EXPECT_EQ(Input::touchCount(), 0);  // the script's mouse is a mouse, not a finger
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(ScriptTest, TiltAndOrientation) {
    // The tilt values are exact binary fractions, so they can be compared without a tolerance. The
    // wait puts the two orientations on separate frames; without it only the second would be seen.
    Load("tilt 0.25 -0.5 -0.75\norientation landscape-right\nwait-frames 1\norientation face-down\n");
    Frame();
    EXPECT_EQ(Input::acceleration(), Vector3(0.25f, -0.5f, -0.75f));
    EXPECT_EQ(Input::deviceOrientation(), engine::DeviceOrientation::LandscapeRight);
    Frame();
    EXPECT_EQ(Input::deviceOrientation(), engine::DeviceOrientation::FaceDown);
}

TEST_F(ScriptTest, LoadSceneTakesEffectAtTheEndOfTheFrameAndWaitSceneWaitsForIt) {
    // On frame 1 the load is only requested, so Car is still found and printed, and wait-scene
    // then holds the script. The scene changes at the end of that frame, and frame 2 prints Sign
    // and quits. A quit without a code gives 0.
    Load("load-scene beta\nprint-position Car\nwait-scene beta\nprint-position Sign\nquit\n");
    EXPECT_EQ(RunUntilQuit(), 2);
    EXPECT_EQ(out.str(), "position Car 1 2 3\nposition Sign 0 0 0\n");
    EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(ScriptTest, WaitSceneWaitsForAReloadOfTheActiveScene) {
    Load("load-scene alpha\nwait-scene alpha\nquit\n");
    // SetUp has already loaded alpha, so the test looks at the rise in the count and not at its
    // value.
    const int loadsBefore = engine::SceneManager::loadCount();
    // Alpha is active from the start. A wait that looked only at the active scene's name would end
    // at once, and the run would take 1 frame instead of 2.
    EXPECT_EQ(RunUntilQuit(), 2);
    EXPECT_EQ(engine::SceneManager::loadCount(), loadsBefore + 1);
}

TEST_F(ScriptTest, PrintsWorldPositionAndRotation) {
    Load("print-position Car/Wheel\nprint-rotation Car/Wheel\nprint-rotation \"Car\"\n");
    Frame();
    float x = 0, y = 0, z = 0;
    std::string word, path;
    // The numbers are read back and compared with a tolerance, because the rotation leaves
    // rounding errors that a comparison of the whole text would trip over.
    std::istringstream in(out.str());
    in >> word >> path >> x >> y >> z;
    EXPECT_EQ(word, "position");
    EXPECT_EQ(path, "Car/Wheel");
    // The child sits 2 ahead of the car along its forward, which the 90° yaw turns to +x.
    EXPECT_NEAR(x, 3, 1e-4);
    EXPECT_NEAR(y, 2, 1e-4);
    EXPECT_NEAR(z, 3, 1e-4);
    in >> word >> path >> x >> y >> z;
    EXPECT_EQ(word, "rotation");
    // Angles read back in [0, 360): 359.9999 is 0.
    EXPECT_NEAR(engine::Math::DeltaAngle(x, 0), 0, 1e-3);
    EXPECT_NEAR(engine::Math::DeltaAngle(y, 90), 0, 1e-3);
    EXPECT_NEAR(engine::Math::DeltaAngle(z, 0), 0, 1e-3);
    in >> word >> path;
    // The script quotes this path; the quotes group the text and aren't printed.
    EXPECT_EQ(path, "Car");
}

TEST_F(ScriptTest, PrefsAreSetExpectedAndPrinted) {
    // A string value is the rest of the line, with its inner spaces kept and the comment and the
    // spaces before it cut off. Setting lives again with another kind replaces the old value and
    // its kind. A float is expected by value and not by spelling, so 0.25 and 2.5e-1 both match.
    Load("set-pref lives int -3\n"
         "set-pref volume float 0.25\n"
         "set-pref name string Ann  Lee   # two spaces kept\n"
         "set-pref empty string \"\"\n"
         "set-pref lives string now text\n"
         "expect-pref volume 0.25\n"
         "expect-pref volume 2.5e-1\n"
         "expect-pref name Ann  Lee\n"
         "expect-pref lives now text\n"
         "print-pref volume\n"
         "print-pref name\n"
         "print-pref empty\n"
         "print-pref missing\n"
         "set-pref lives int 7\n"
         "print-pref lives\n");
    // No command here waits, so the whole script runs in one frame.
    Frame();
    EXPECT_FALSE(feed.failed()) << feed.failure();
    // An empty string prints a space after its key and a missing key prints none, which is how the
    // two can be told apart. Printing a missing key isn't a failure.
    EXPECT_EQ(out.str(), "pref volume 0.25\npref name Ann  Lee\npref empty \npref missing\npref lives 7\n");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("lives"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "Ann  Lee");
}

TEST_F(ScriptTest, ExpectLogSeesLinesWrittenSoFar) {
    Load("expect-log level 3 cleared\nquit 0\n");
    // Written before the first frame: expect-log looks back through the log and accepts its text
    // anywhere inside a line.
    engine::Log::Info("Score: level 3 cleared in 41 s");
    RunUntilQuit();
    EXPECT_EQ(Application::exitCode(), 0);
    EXPECT_FALSE(feed.failed());
}

TEST_F(ScriptTest, QuotedTextKeepsHashesAndSpaces) {
    // Without the quotes the hash would start a comment and cut the text short. The log line below
    // has the same two spaces after the b, so the full text is found.
    Load("expect-log \"a # b  \"\nquit 0\n");
    engine::Log::Info("x a # b  y");
    RunUntilQuit();
    EXPECT_FALSE(feed.failed()) << feed.failure();
}

TEST_F(ScriptTest, ScreenshotWithoutARendererIsALogLineNotAFailure) {
    Load("screenshot shots/one.png\nquit 0\n");
    RunUntilQuit();
    EXPECT_EQ(Application::exitCode(), 0);
    // With no handler set, the request ends as a log line and the script goes on to its quit 0.
    EXPECT_TRUE(engine::Log::Contains("screenshot shots/one.png: no screenshot in headless runs"));
}

TEST_F(ScriptTest, ScreenshotGoesToTheHandlerAndARefusalFails) {
    std::vector<std::string> asked;
    bool accept = true;
    // The lambda holds accept by reference, so changing the variable between frames changes the
    // answer to the second request.
    feed.SetScreenshotHandler([&](const std::string& path) {
        asked.push_back(path);
        return accept;
    });
    // The file name is the rest of the line, so a name with a space needs no quotes.
    Load("screenshot a b.png\nwait-frames 1\nscreenshot c.png\n");
    Frame();
    EXPECT_EQ(asked, std::vector<std::string>{"a b.png"});
    accept = false;
    RunUntilQuit(5);
    EXPECT_EQ(Application::exitCode(), 3);
    EXPECT_EQ(feed.failure(), "t.txt:3: screenshot: c.png could not be taken");
}

TEST_F(ScriptTest, QuitEndsTheScriptWithItsCode) {
    Load("quit 7\nset-pref after int 1\n");
    // The quit takes effect on the first frame, and the feed then counts as finished although a
    // command is left.
    EXPECT_EQ(RunUntilQuit(), 1);
    EXPECT_EQ(Application::exitCode(), 7);
    EXPECT_TRUE(feed.finished());
    Frame();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("after"));
}

TEST_F(ScriptTest, TheEndOfTheScriptQuitsOnlyWhenAsked) {
    Load("wait-frames 2\n");
    RunUntilQuit(10);
    EXPECT_TRUE(feed.finished());
    EXPECT_FALSE(Application::quitRequested());

    // The first feed stays installed but has nothing left to run, so only this one can ask for the
    // quit.
    ScriptedFeed headless;
    std::string error;
    ASSERT_TRUE(headless.LoadText("wait-frames 2\n", "h.txt", error));
    headless.SetQuitWhenDone(true);
    headless.Install();
    // The wait begins on frame 1 and is over on frame 3, where the end of the script asks to quit
    // with code 0. The limit of 10 isn't reached.
    EXPECT_EQ(RunUntilQuit(10), 3);
    EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(ScriptTest, RegisteredCommandsParseAndRunLikeBuiltIns) {
    int runs = 0;
    // The outer function runs once, at parse time: it checks the arguments and returns the
    // executor, or fills in the error and returns an empty one to refuse the line. The executor
    // runs later, once a frame, until it returns Next.
    ScriptedFeed::RegisterCommand("hold-key", [&runs](const ScriptedFeed::Args& a, std::string& error)
                                                  -> ScriptedFeed::Executor {
        float seconds = 0;
        if (a.size() != 2) {
            error = "usage: hold-key KEY SECONDS";
            return {};
        }
        const KeyCode k = Input::KeyFromName(a.words[0]);
        if (!ScriptedFeed::ParseFloat(a.words[1], seconds, error)) return {};
        return [k, seconds, &runs](ScriptedFeed::Context& c) {
            ++runs;
            // The small margin keeps rounding in the summed frame times from adding a frame. With
            // 0.05 s the key is held at elapsed 0, 1/60 and 2/60, then released at 3/60.
            Input::FeedKey(k, c.elapsed + 1e-6 < seconds);
            return c.elapsed + 1e-6 < seconds ? ScriptedFeed::Step::Wait : ScriptedFeed::Step::Next;
        };
    });
    EXPECT_TRUE(ScriptedFeed::HasCommand("hold-key"));
    // The command supplies only its own words; the feed puts the file name and line in front.
    EXPECT_EQ(ParseError("hold-key up"), "t.txt:1: usage: hold-key KEY SECONDS");
    EXPECT_EQ(ParseError("hold-key up soon"), "t.txt:1: malformed number \"soon\"");
    Load("hold-key up 0.05\nquit 0\n");
    std::vector<bool> held;
    while (!Application::quitRequested() && held.size() < 10) {
        Frame();
        held.push_back(Input::GetKey(KeyCode::UpArrow));
    }
    // Three held frames, then one in which the key is released and the quit runs straight after
    // it. That makes four executor calls, as checked below.
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(runs, 4);
}

TEST_F(ScriptTest, EveryBuiltInCommandIsRegistered) {
    // A new built-in has to be added to this list by hand to be covered.
    for (const char* name : {"wait", "wait-frames", "key-down", "key-up", "touch-down", "touch-move", "touch-up",
                             "mouse-down", "mouse-move", "mouse-up", "tilt", "orientation", "load-scene",
                             "wait-scene", "set-pref", "expect-pref", "print-pref", "print-position",
                             "print-rotation", "expect-log", "screenshot", "quit"})
        EXPECT_TRUE(ScriptedFeed::HasCommand(name)) << name;
}

TEST_F(ScriptTest, AThrowingCommandFailsTheRunInsteadOfEscaping) {
    ScriptedFeed::RegisterCommand("explode", [](const ScriptedFeed::Args&, std::string&) -> ScriptedFeed::Executor {
        // The return type is spelled out because a body that only throws would be deduced as
        // returning void, which doesn't convert to a Step.
        return [](ScriptedFeed::Context&) -> ScriptedFeed::Step { throw std::runtime_error("boom"); };
    });
    Load("explode\n");
    RunUntilQuit(3);
    EXPECT_EQ(Application::exitCode(), 3);
    // The exception's own text ends up in the failure, after the file and line of the command that
    // threw it.
    EXPECT_EQ(feed.failure(), "t.txt:1: error: boom");
}
