// Input's frame semantics: touch phases over frames, keys and buttons this frame, axes, defaults.
#include "DeviceFixture.h"

#include <string>
#include <vector>

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace {

// One call from the device. The coordinates default to 0 so that lifts and cancels, which carry no
// position, can leave them out.
struct Act {
    enum Kind { Down, Move, Up, Cancel } kind;
    int id;
    float x = 0, y = 0;
};

struct Seen {
    int id;
    TouchPhase phase;
    float x, y;
};

// The two lists run in parallel, one entry per frame, and an empty entry is a frame in which
// nothing was fed or nothing is seen.
struct TouchCase {
    const char* name;
    std::vector<std::vector<Act>> frames;  // what the device feeds in each frame
    std::vector<std::vector<Seen>> seen;   // what the game reads in that frame
};

// A cancel is a lift with the extra flag set, so both go through the same call and differ only in
// the phase the game reads.
void Apply(const Act& a) {
    switch (a.kind) {
        case Act::Down: Input::FeedTouchDown(a.id, Vector2(a.x, a.y)); break;
        case Act::Move: Input::FeedTouchMove(a.id, Vector2(a.x, a.y)); break;
        case Act::Up: Input::FeedTouchUp(a.id); break;
        case Act::Cancel: Input::FeedTouchUp(a.id, true); break;
    }
}

const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets the compiler warn
    // when a phase is added but not named here.
    return "?";
}

// Turns the touches into text such as "0:Began@10,20 ", so a failed comparison prints both lists
// in readable form. The coordinates are cut to whole numbers, so the tables should use whole
// numbers too.
std::string Describe(const std::vector<Seen>& s) {
    std::string out;
    for (const Seen& t : s)
        out += std::to_string(t.id) + ":" + PhaseName(t.phase) + "@" + std::to_string(int(t.x)) + "," +
               std::to_string(int(t.y)) + " ";
    return out;
}

// Copies the touches in index order, so the tables also fix the order in which the game sees two
// fingers.
std::vector<Seen> Read() {
    std::vector<Seen> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch& t = Input::GetTouch(i);
        out.push_back({t.fingerId, t.phase, t.position.x, t.position.y});
    }
    return out;
}

// One touch shows one phase per frame, and what does not fit waits. A tap within one frame reads
// Began and then Ended a frame later. A lift and new landing of finger 0 in one frame reads Ended
// at the old place (1,1), then Began at (9,9), so the game never misses a landing or a lift.
const TouchCase kTouchCases[] = {
    {"LandHoldMoveStillLiftGone",
     {{{Act::Down, 0, 10, 20}}, {}, {{Act::Move, 0, 15, 20}}, {{Act::Move, 0, 15, 20}}, {{Act::Up, 0}}, {}},
     {{{0, TouchPhase::Began, 10, 20}},
      {{0, TouchPhase::Stationary, 10, 20}},
      {{0, TouchPhase::Moved, 15, 20}},
      {{0, TouchPhase::Stationary, 15, 20}},  // a move to the same place is no move
      {{0, TouchPhase::Ended, 15, 20}},
      {}}},
    {"TapWithinOneFrameIsSeenLandingThenLifting",
     {{{Act::Down, 3, 5, 5}, {Act::Up, 3}}, {}, {}},
     {{{3, TouchPhase::Began, 5, 5}}, {{3, TouchPhase::Ended, 5, 5}}, {}}},
    {"LiftAndLandAgainInOneFrameWaitsForTheIdToFree",
     {{{Act::Down, 0, 1, 1}}, {{Act::Up, 0}, {Act::Down, 0, 9, 9}}, {}, {}},
     {{{0, TouchPhase::Began, 1, 1}},
      {{0, TouchPhase::Ended, 1, 1}},
      {{0, TouchPhase::Began, 9, 9}},
      {{0, TouchPhase::Stationary, 9, 9}}}},
    {"TwoFingersKeepTheirOwnPhases",
     {{{Act::Down, 0, 1, 1}}, {{Act::Down, 1, 2, 2}, {Act::Move, 0, 3, 3}}, {{Act::Cancel, 0}}, {}},
     {{{0, TouchPhase::Began, 1, 1}},
      {{0, TouchPhase::Moved, 3, 3}, {1, TouchPhase::Began, 2, 2}},
      {{0, TouchPhase::Canceled, 3, 3}, {1, TouchPhase::Stationary, 2, 2}},
      {{1, TouchPhase::Stationary, 2, 2}}}},
    {"MovesAndLiftsOfUnknownFingersAreIgnored",
     {{{Act::Move, 4, 1, 1}, {Act::Up, 5}}, {{Act::Down, 4, 7, 7}, {Act::Down, 4, 8, 8}}},
     {{}, {{4, TouchPhase::Began, 8, 8}}}},  // a second landing of a held finger is a move
};

class TouchPhases : public DeviceTest, public ::testing::WithParamInterface<TouchCase> {};

}  // namespace

TEST_P(TouchPhases, FrameByFrame) {
    const TouchCase& c = GetParam();
    // Guards the indexing of `seen` in the loop, which runs over the length of `frames`.
    ASSERT_EQ(c.frames.size(), c.seen.size());
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        // The order is the one the game has: the new frame settles the phases of the last one, the
        // device feeds, then the game reads. Feeding before this call would put the events in the
        // frame before.
        Input::BeginFrame();
        for (const Act& a : c.frames[f]) Apply(a);
        const std::vector<Seen> got = Read();
        EXPECT_EQ(Describe(got), Describe(c.seen[f])) << "frame " << f;
    }
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Input, TouchPhases, ::testing::ValuesIn(kTouchCases),
                         [](const auto& info) { return std::string(info.param.name); });

class InputTest : public DeviceTest {};

// The delta runs from where the finger stood at the start of the frame: (0,0) to (3,0) to (5,4)
// gives (5,4), not the last hop of (2,4). With no move in the next frame it falls back to zero.
TEST_F(InputTest, TouchDeltaAddsUpWithinAFrameAndClearsOnTheNext) {
    Input::BeginFrame();
    Input::FeedTouchDown(0, Vector2(0, 0));
    Input::BeginFrame();
    Input::FeedTouchMove(0, Vector2(3, 0));
    Input::FeedTouchMove(0, Vector2(5, 4));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 4));
    Input::BeginFrame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
}

TEST_F(InputTest, SingleTouchModeIgnoresExtraFingers) {
    // Has to come before the landings. The first finger keeps its place and the second is dropped,
    // not swapped in.
    Input::SetMultiTouchEnabled(false);
    Input::BeginFrame();
    Input::FeedTouchDown(0, Vector2(1, 1));
    Input::FeedTouchDown(1, Vector2(2, 2));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

// No finger is down, so index 0 is as far out of range as -1. Both reads give a blank touch, and
// the two together leave one log line, so a game asking every frame does not flood the log.
TEST_F(InputTest, OutOfRangeTouchIsACancelledBlankAndLogsOnce) {
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(-1).phase, TouchPhase::Canceled);
    EXPECT_EQ(engine::Log::History().size(), 1u);
}

// Everything happens within one frame, so the game would still read the first landing as Began.
// This question follows the feed instead: it turns false at the lift and true at the second
// landing, though neither has been shown yet.
TEST_F(InputTest, IsFingerDownCountsLandingsAndLiftsNotShownYet) {
    Input::BeginFrame();
    Input::FeedTouchDown(0, Vector2(1, 1));
    EXPECT_TRUE(Input::IsFingerDown(0));
    Input::FeedTouchUp(0);  // shown next frame, but the finger is up for the writers now
    EXPECT_FALSE(Input::IsFingerDown(0));
    Input::FeedTouchDown(0, Vector2(2, 2));  // lands once the id is free
    EXPECT_TRUE(Input::IsFingerDown(0));
    EXPECT_FALSE(Input::IsFingerDown(1));
}

namespace {
// `feed` is applied in order within the frame. The three flags are what the game should read
// afterwards: held now, pressed in this frame, released in this frame.
struct KeyStep {
    std::vector<std::pair<KeyCode, bool>> feed;
    bool held, down, up;
};
struct KeyCase {
    const char* name;
    std::vector<KeyStep> frames;
};
// A press and release within one frame leave the key up but set both flags, so a quick tap is not
// lost. The flags follow changes only, so a repeated press or a release of a key that is up sets
// neither.
const KeyCase kKeyCases[] = {
    {"PressHoldRelease",
     {{{{KeyCode::Escape, true}}, true, true, false},
      {{}, true, false, false},
      {{{KeyCode::Escape, false}}, false, false, true},
      {{}, false, false, false}}},
    {"PressAndReleaseInOneFrameShowsBoth", {{{{KeyCode::Escape, true}, {KeyCode::Escape, false}}, false, true, true}}},
    {"RepeatedPressIsNoNewPress",
     {{{{KeyCode::Escape, true}}, true, true, false}, {{{KeyCode::Escape, true}}, true, false, false}}},
    {"ReleaseWithoutPressIsIgnored", {{{{KeyCode::Escape, false}}, false, false, false}}},
};
class KeyFrames : public DeviceTest, public ::testing::WithParamInterface<KeyCase> {};
}  // namespace

TEST_P(KeyFrames, ThisFrameFlags) {
    int f = 0;
    for (const KeyStep& s : GetParam().frames) {
        Input::BeginFrame();
        for (auto [k, d] : s.feed) Input::FeedKey(k, d);
        EXPECT_EQ(Input::GetKey(KeyCode::Escape), s.held) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), s.down) << "frame " << f;
        EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), s.up) << "frame " << f;
        // `anyKey` follows held keys alone, so it is false in the frame of a release, while
        // `anyKeyActivity` below is still true.
        EXPECT_EQ(Input::anyKey(), s.held) << "frame " << f;
        // Callers skip their key questions when it is false: it must be true whenever one is.
        EXPECT_EQ(Input::anyKeyActivity(), s.held || s.down || s.up) << "frame " << f;
        ++f;
    }
}

INSTANTIATE_TEST_SUITE_P(Input, KeyFrames, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, MouseButtonsHaveTheSameFrameFlagsAsKeys) {
    Input::BeginFrame();
    Input::FeedMousePosition(Vector2(12, 34));
    Input::FeedMouseButton(1, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The position is fed in two dimensions and read in three, with z at 0.
    EXPECT_EQ(Input::mousePosition(), Vector3(12, 34, 0));
    EXPECT_TRUE(Input::anyKey());
    // The pressed flag lasts for the frame of the press only, while the button itself stays held
    // until it is released.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    Input::FeedMouseButton(1, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    // A button number beyond those that exist reads as not held.
    EXPECT_FALSE(Input::GetMouseButton(99));
}

namespace {
struct AxisCase {
    std::vector<KeyCode> held;
    float horizontal, vertical;
};
// Opposite keys cancel to 0, and two keys for the same direction still give 1 or -1, not 2. The
// last row shows that the two axes do not affect each other.
const AxisCase kAxisCases[] = {
    {{}, 0, 0},
    {{KeyCode::LeftArrow}, -1, 0},
    {{KeyCode::A}, -1, 0},
    {{KeyCode::RightArrow}, 1, 0},
    {{KeyCode::D}, 1, 0},
    {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0},
    {{KeyCode::LeftArrow, KeyCode::A}, -1, 0},
    {{KeyCode::UpArrow}, 0, 1},
    {{KeyCode::W}, 0, 1},
    {{KeyCode::DownArrow}, 0, -1},
    {{KeyCode::S, KeyCode::D}, 1, -1},
};
class RawAxes : public DeviceTest, public ::testing::WithParamInterface<AxisCase> {};
}  // namespace

TEST_P(RawAxes, FollowTheHeldKeys) {
    Input::BeginFrame();
    // The keys are fed and read in the same frame, since the raw axis has no ramp and needs no
    // time to reach its value.
    for (KeyCode k : GetParam().held) Input::FeedKey(k, true);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), GetParam().vertical);
}

INSTANTIATE_TEST_SUITE_P(Input, RawAxes, ::testing::ValuesIn(kAxisCases));

TEST_F(InputTest, SmoothedAxisRisesAtThreePerSecondSnapsOnReversalAndFalls) {
    // Sets the length of the frame before it begins, because the axis moves by that time: at 3 per
    // second, 0.1 s is a step of 0.3.
    auto frame = [] {
        engine::Time::state().unscaledDeltaTime = 0.1f;
        Input::BeginFrame();
    };
    frame();
    Input::FeedKey(KeyCode::RightArrow, true);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);  // reading twice moves nothing
    frame();
    frame();  // a frame nobody reads still counts
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.9f, 1e-5f);
    // A fourth step would reach 1.2, so this checks that the axis stops at exactly 1.
    frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::FeedKey(KeyCode::RightArrow, false);
    Input::FeedKey(KeyCode::LeftArrow, true);
    frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);  // through 0 at once, then on
    // With no key held the axis returns to 0 at the same rate, from -0.3 in one step, and must not
    // run past it.
    Input::FeedKey(KeyCode::LeftArrow, false);
    frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// The line is logged once for each name, not for each call, and both ways of reading share that
// memory: two reads of "Mouse X" leave one line, and "Jump" adds the second.
TEST_F(InputTest, UnknownAxisReadsZeroWithOneLogLinePerName) {
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 0.0f);
    EXPECT_EQ(engine::Log::History().size(), 1u);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(engine::Log::History().size(), 2u);
    EXPECT_TRUE(engine::Log::Contains("Mouse X"));
}

TEST_F(InputTest, DefaultsAndResetLookLikeADeviceLyingFlat) {
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    Input::FeedAcceleration(Vector3(0.5f, 0, -0.5f));
    Input::FeedDeviceOrientation(engine::DeviceOrientation::LandscapeRight);
    Input::BeginFrame();
    EXPECT_EQ(Input::acceleration(), Vector3(0.5f, 0, -0.5f));  // stays until the sensor says otherwise
    EXPECT_EQ(Input::deviceOrientation(), engine::DeviceOrientation::LandscapeRight);
    Input::FeedTouchDown(0, Vector2(1, 1));
    Input::FeedKey(KeyCode::A, true);
    // Clears what was fed at once: the finger is gone without an Ended or Canceled frame, unlike
    // CancelAll below, which lets the game see the lift.
    Input::Reset();
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
    EXPECT_EQ(Input::deviceOrientation(), engine::DeviceOrientation::Unknown);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST_F(InputTest, CancelAllLiftsFingersAsCancelledAndReleasesKeys) {
    Input::BeginFrame();
    Input::FeedTouchDown(0, Vector2(1, 1));
    Input::FeedKey(KeyCode::LeftArrow, true);
    Input::FeedMouseButton(0, true);
    // The second frame matters. By now the landing has been shown as Began, so the cancel can be
    // read at once. In the frame of the landing it would have to wait, as a lift does.
    Input::BeginFrame();
    Input::CancelAll();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    // The release flags are set as if the keys and buttons had been let go, so code waiting for a
    // release still gets one.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

// Capitals and the dash make no difference, and "back" is another name for Escape. "left" alone is
// the arrow, while "left-shift" is the modifier. A lone "f" is the letter, the function keys run
// from f1 to f12, and f0, f13 and unknown words give None.
TEST_F(InputTest, KeyNames) {
    const std::pair<const char*, KeyCode> names[] = {
        {"left", KeyCode::LeftArrow},   {"LeftArrow", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},       {"down", KeyCode::DownArrow},      {"escape", KeyCode::Escape},
        {"back", KeyCode::Escape},      {"a", KeyCode::A},                 {"Z", KeyCode::Z},
        {"7", KeyCode::Alpha7},         {"alpha0", KeyCode::Alpha0},       {"f1", KeyCode::F1},
        {"F12", KeyCode::F12},          {"space", KeyCode::Space},         {"left-shift", KeyCode::LeftShift},
        {"f13", KeyCode::None},         {"jump", KeyCode::None},           {"", KeyCode::None},
        {"f", KeyCode::F},              {"f0", KeyCode::None},
    };
    for (auto [name, key] : names) EXPECT_EQ(Input::KeyFromName(name), key) << name;
}

TEST_F(InputTest, InstallRunsBeginFrameBeforeTheDevicesFeedTheFrame) {
    Input::Install();
    Input::Install();  // once per frame however often it is installed
    int frame = 0;
    std::vector<int> seen;
    // This hook stands in for a device. It is added after Install and has to run after Input's own
    // step in the same phase, or that step would clear the flags it has just caused.
    engine::FrameLoop::AddHook(engine::FramePhase::PollInput, [&] {
        ++frame;
        if (frame == 1) Input::FeedTouchDown(0, Vector2(1, 1));
        if (frame == 3) Input::FeedKey(KeyCode::A, true);
    }, 0);
    // Notes two numbers per frame, the phase of the touch and whether A went down, at the point
    // where the whole frame has been handled.
    engine::FrameLoop::AddHook(engine::FramePhase::EndOfFrame, [&] {
        seen.push_back(static_cast<int>(Input::GetTouch(0).phase));
        seen.push_back(Input::GetKeyDown(KeyCode::A));
    });
    engine::FrameLoop::RunFrames(4);
    // Four frames in pairs. The landing reads Began only in frame 1, and the key reads down only
    // in frame 3. Beginning the frame after the feed would lose both, and beginning it twice would
    // too.
    const std::vector<int> want = {int(TouchPhase::Began), 0, int(TouchPhase::Stationary), 0,
                                   int(TouchPhase::Stationary), 1, int(TouchPhase::Stationary), 0};
    EXPECT_EQ(seen, want);
    Input::Shutdown();
}
