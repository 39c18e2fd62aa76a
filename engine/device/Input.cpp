// The frame's input state and the writer calls that devices and the scripted feed use.
#include "engine/device/Input.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cctype>
#include <set>
#include <string>

namespace engine {

namespace {

// A key's KeyCode number is its bit index in the key sets. The highest number in KeyCode is 306,
// so every key fits; a key numbered 512 or above would be ignored by Slot.
constexpr int kKeySlots = 512;
constexpr int kMouseButtons = 7;
constexpr float kAxisSpeed = 3.0f;  // units per second, towards the keys and back to rest
// What acceleration() reads until the first FeedAcceleration, and again after Reset.
const Vector3 kFlatFaceUp{0.0f, 0.0f, -1.0f};

// Per-touch bookkeeping the public Touch has no room for.
struct TouchExtra {
    // Real time of the landing or of the last accepted move; Touch::deltaTime is measured from it.
    double lastChange = 0.0;
    bool pendingUp = false;  // lifted in the frame it landed: the lift is shown next frame
    // Means something only while pendingUp is set: BeginFrame clears pendingUp alone, and Lift
    // writes both together.
    bool pendingCancel = false;
};

// A finger that landed while its id was still ending; it lands at the next BeginFrame.
struct PendingDown {
    // At most one entry per id: FeedTouchDown moves an entry that is already waiting instead of
    // adding another.
    int fingerId;
    Vector2 position;
    bool thenUp = false;
    bool canceled = false;
};

struct AxisState {
    float value = 0.0f;
};

// Reset assigns a default-built InputState, so the initialisers here are also the state after a
// reset, hookId excepted.
struct InputState {
    std::vector<Touch> touches;
    // Each push or erase on one of the two vectors must be matched on the other, because a touch
    // and its extra are paired by index alone.
    std::vector<TouchExtra> extras;  // parallel to touches
    std::vector<PendingDown> pendingDowns;
    std::bitset<kKeySlots> keyHeld, keyDown, keyUp;
    std::array<bool, kMouseButtons> mouseHeld{}, mouseDown{}, mouseUp{};
    Vector2 mouse{0.0f};
    Vector3 acceleration = kFlatFaceUp;
    DeviceOrientation orientation = DeviceOrientation::Unknown;
    AxisState horizontal, vertical;
    // Frame time not yet applied to the axes. BeginFrame sets it and AdvanceAxes uses it up, which
    // is how the axes move once per frame.
    float pendingAxisTime = 0.0f;
    std::set<std::string, std::less<>> unknownAxes;
    bool badTouchIndexLogged = false;
    bool multiTouchEnabled = true;
    bool mousePresent = true;
    bool captured = false;  // a full-screen overlay has the input; the game's readers see none
    int hookId = 0;
};

// touches() returns a reference, so the empty list needs static storage.
const std::vector<Touch>& NoTouches() {
    static const std::vector<Touch> none;
    return none;
}

InputState& S() { return Engine::Current().Get<InputState>(); }

// The bit index of a key, or -1 for KeyCode::None and for numbers outside the sets. Callers must
// test for -1 before indexing.
int Slot(KeyCode k) {
    const int v = static_cast<int>(k);
    return v > 0 && v < kKeySlots ? v : -1;
}

// Ignores a capture, so the axes built on it keep following the keys while the game's readers are
// shut off.
bool Held(KeyCode k) {
    const int s = Slot(k);
    return s >= 0 && S().keyHeld[static_cast<std::size_t>(s)];
}

// Also finds touches that have ended but stay listed until the next BeginFrame. The index holds
// only until touches is next changed.
int FindTouch(int fingerId) {
    const auto& t = S().touches;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].fingerId == fingerId) return static_cast<int>(i);
    return -1;
}

// A touch whose lift is put off still has phase Began and counts as live here, so writers also
// test pendingUp to learn whether the finger is really down.
bool Live(const Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }

// The pointer goes into the vector, so it must not be kept across a push to pendingDowns.
PendingDown* FindPending(int fingerId) {
    for (PendingDown& p : S().pendingDowns)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

// Two keys for the same side count once, and opposite sides cancel: LeftArrow with D gives 0.
float RawAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
    float v = 0.0f;
    if (Held(posA) || Held(posB)) v += 1.0f;
    if (Held(negA) || Held(negB)) v -= 1.0f;
    return v;
}

float RawHorizontal() { return RawAxis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D); }
float RawVertical() { return RawAxis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W); }

// A reversal starts from 0 rather than running back through the old value: at 0.5 with target -1
// and dt 0.1, the value drops to 0 and ends at -0.3.
void StepAxis(AxisState& a, float target, float dt) {
    if (target != 0.0f && a.value != 0.0f && (target > 0.0f) != (a.value > 0.0f)) a.value = 0.0f;  // snap
    a.value = Math::MoveTowards(a.value, target, kAxisSpeed * dt);
}

// Both axes step together because they share one time budget. Zeroing it makes further calls in
// the frame do nothing, so reading an axis twice doesn't move it twice.
void AdvanceAxes() {
    InputState& s = S();
    if (s.pendingAxisTime <= 0.0f) return;
    const float dt = s.pendingAxisTime;
    s.pendingAxisTime = 0.0f;
    StepAxis(s.horizontal, RawHorizontal(), dt);
    StepAxis(s.vertical, RawVertical(), dt);
}

// Which axis a name means: 0 Horizontal, 1 Vertical, -1 none (logged once per name).
int AxisIndex(std::string_view name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    InputState& s = S();
    // The set's std::less<> comparator lets find take the string_view directly, so a name already
    // logged costs no string.
    if (s.unknownAxes.find(name) == s.unknownAxes.end()) {
        s.unknownAxes.emplace(name);
        Log::Error("Input axis \"" + std::string(name) + "\" is not set up; it reads 0");
    }
    return -1;
}

// Doesn't look for a duplicate id; callers make sure the id is free. The new touch goes to the
// back, where BeginFrame expects it when it lifts a finger straight after landing it.
void LandNow(int fingerId, Vector2 pos) {
    InputState& s = S();
    Touch t;
    t.fingerId = fingerId;
    t.position = pos;
    t.phase = TouchPhase::Began;
    s.touches.push_back(t);
    TouchExtra e;
    e.lastChange = Time::realtimeSinceStartup();
    s.extras.push_back(e);
}

// Phase Began lasts for the whole landing frame, even if the finger moves, so it marks a lift that
// came too early to show. BeginFrame turns the stored lift into Ended or Canceled.
void Lift(std::size_t i, bool canceled) {
    InputState& s = S();
    if (s.touches[i].phase == TouchPhase::Began) {
        // A finger must be seen landing before it is seen lifting.
        s.extras[i].pendingUp = true;
        s.extras[i].pendingCancel = canceled;
    } else {
        s.touches[i].phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        s.touches[i].deltaTime = static_cast<float>(Time::realtimeSinceStartup() - s.extras[i].lastChange);
    }
}

}  // namespace

int Input::touchCount() { return static_cast<int>(touches().size()); }

// The reference points into the live list and is good only until the touches change, at the latest
// in the next BeginFrame. During a capture the list is empty, so every index is out of range. The
// error is logged once until Reset.
const Touch& Input::GetTouch(int index) {
    const auto& t = touches();
    if (index >= 0 && static_cast<std::size_t>(index) < t.size()) return t[static_cast<std::size_t>(index)];
    static const Touch none{0, Vector2{0.0f}, Vector2{0.0f}, 0.0f, 0, TouchPhase::Canceled};
    if (!S().badTouchIndexLogged) {
        S().badTouchIndexLogged = true;
        Log::Error("Input::GetTouch(" + std::to_string(index) + ") is out of range (touchCount is " +
                   std::to_string(t.size()) + "); a cancelled empty touch is returned");
    }
    return none;
}

const std::vector<Touch>& Input::touches() { return S().captured ? NoTouches() : S().touches; }

void Input::SetCaptured(bool captured) { S().captured = captured; }
bool Input::captured() { return S().captured; }
const std::vector<Touch>& Input::uncapturedTouches() { return S().touches; }

Vector3 Input::acceleration() { return S().acceleration; }
DeviceOrientation Input::deviceOrientation() { return S().orientation; }

// The state is found once per question: the game asks a dozen of them every frame.
bool Input::GetKey(KeyCode k) {
    const int s = Slot(k);
    const InputState& st = S();
    return !st.captured && s >= 0 && st.keyHeld[static_cast<std::size_t>(s)];
}
// The down and up flags stand until the next BeginFrame. A key pressed and released within one
// frame sets both, while GetKey already answers false.
bool Input::GetKeyDown(KeyCode k) {
    const int s = Slot(k);
    if (s < 0) return false;
    const InputState& st = S();
    return !st.captured && st.keyDown[static_cast<std::size_t>(s)];
}
bool Input::GetKeyUp(KeyCode k) {
    const int s = Slot(k);
    if (s < 0) return false;
    const InputState& st = S();
    return !st.captured && st.keyUp[static_cast<std::size_t>(s)];
}

// The down and up sets count too, since a key released this frame is no longer held but GetKeyUp
// still answers true for it.
bool Input::anyKeyActivity() {
    const InputState& s = S();
    return !s.captured && (s.keyHeld.any() || s.keyDown.any() || s.keyUp.any());
}

// Counts mouse buttons as well, unlike anyKeyActivity, but only what is held at this moment.
bool Input::anyKey() {
    const InputState& s = S();
    if (s.captured) return false;
    if (s.keyHeld.any()) return true;
    return std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}

float Input::GetAxis(std::string_view name) {
    const int i = AxisIndex(name);
    if (i < 0) return 0.0f;
    // Runs before the capture test, so the smoothed value keeps up with the keys during a capture
    // instead of resuming from a stale one.
    AdvanceAxes();
    if (S().captured) return 0.0f;
    return i == 0 ? S().horizontal.value : S().vertical.value;
}

float Input::GetAxisRaw(std::string_view name) {
    const int i = AxisIndex(name);
    if (i < 0 || S().captured) return 0.0f;
    return i == 0 ? RawHorizontal() : RawVertical();
}

bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kMouseButtons && !S().captured && S().mouseHeld[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kMouseButtons && !S().captured && S().mouseDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kMouseButtons && !S().captured && S().mouseUp[static_cast<std::size_t>(b)];
}
// A capture doesn't hide the pointer position, only the buttons.
Vector3 Input::mousePosition() { return Vector3(S().mouse, 0.0f); }

KeyCode Input::KeyFromName(std::string_view name) {
    // Case, '-' and '_' don't matter: "left", "LeftArrow" and "left-arrow" are one key.
    std::string n;
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char c : name)
        if (c != '-' && c != '_') n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1) {
        const char c = n[0];
        // Relies on A to Z, and below on Alpha0 to Alpha9, being numbered consecutively in
        // KeyCode.
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
    }
    if (n.size() == 6 && n.rfind("alpha", 0) == 0 && n[5] >= '0' && n[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[5] - '0'));
    // A lone "f" was taken as a letter above. "f12" gives 12 and so F1 + 11, which is 293; "f0"
    // and "f13" give None.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int f = 0;
        for (std::size_t i = 1; i < n.size(); ++i) {
            if (n[i] < '0' || n[i] > '9') return KeyCode::None;
            f = f * 10 + (n[i] - '0');
        }
        return f >= 1 && f <= 12 ? static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1) : KeyCode::None;
    }
    struct Named {
        const char* name;
        KeyCode key;
    };
    // Names here must be lower case without '-' or '_', because they are compared with the
    // normalised name.
    static const Named table[] = {
        {"left", KeyCode::LeftArrow},       {"leftarrow", KeyCode::LeftArrow},
        {"right", KeyCode::RightArrow},     {"rightarrow", KeyCode::RightArrow},
        {"up", KeyCode::UpArrow},           {"uparrow", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},       {"downarrow", KeyCode::DownArrow},
        {"escape", KeyCode::Escape},        {"esc", KeyCode::Escape},
        {"back", KeyCode::Escape},  // the device's back key
        {"space", KeyCode::Space},          {"return", KeyCode::Return},
        {"enter", KeyCode::Return},         {"tab", KeyCode::Tab},
        {"backspace", KeyCode::Backspace},  {"shift", KeyCode::LeftShift},
        {"leftshift", KeyCode::LeftShift},  {"rightshift", KeyCode::RightShift},
        {"ctrl", KeyCode::LeftControl},     {"control", KeyCode::LeftControl},
        {"leftctrl", KeyCode::LeftControl}, {"leftcontrol", KeyCode::LeftControl},
    };
    for (const Named& e : table)
        if (n == e.name) return e.key;
    return KeyCode::None;
}

// The order matters: ended touches go first to free their ids, the rest age, and only then do
// waiting fingers land, so that a new touch keeps phase Began for this frame.
void Input::BeginFrame() {
    InputState& s = S();
    // Walks backwards so that an erase doesn't shift entries still to be visited.
    for (std::size_t i = s.touches.size(); i-- > 0;) {
        if (!Live(s.touches[i])) {
            s.touches.erase(s.touches.begin() + static_cast<std::ptrdiff_t>(i));
            s.extras.erase(s.extras.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (std::size_t i = 0; i < s.touches.size(); ++i) {
        Touch& t = s.touches[i];
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{0.0f};
        // The landing was seen last frame, so the stored lift shows now and the touch is erased at
        // the next BeginFrame.
        if (s.extras[i].pendingUp) {
            s.extras[i].pendingUp = false;
            t.phase = s.extras[i].pendingCancel ? TouchPhase::Canceled : TouchPhase::Ended;
        }
    }
    // Fingers that landed while their id was still in use land now, unless it still is.
    std::vector<PendingDown> waiting;
    // With down, up and down again for one id in frame 1, the first touch reads Began in frame 1
    // and Ended in frame 2, where the second landing still waits; it reads Began in frame 3.
    for (const PendingDown& p : s.pendingDowns) {
        if (FindTouch(p.fingerId) >= 0) {
            waiting.push_back(p);
            continue;
        }
        LandNow(p.fingerId, p.position);
        // The touch has just landed with phase Began, so Lift only stores the lift and it shows a
        // frame later.
        if (p.thenUp) Lift(s.touches.size() - 1, p.canceled);
    }
    s.pendingDowns.swap(waiting);

    s.keyDown.reset();
    s.keyUp.reset();
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    // Last frame's time, if nobody read the axes then, moves them with the keys of last frame.
    AdvanceAxes();
    s.pendingAxisTime = Time::unscaledDeltaTime();
}

// A free id lands at once. An id whose touch is ending or has a stored lift is queued, so that no
// two listed touches share an id.
void Input::FeedTouchDown(int fingerId, Vector2 pos) {
    InputState& s = S();
    if (PendingDown* p = FindPending(fingerId)) {
        p->position = pos;
        return;
    }
    const int i = FindTouch(fingerId);
    if (i >= 0) {
        const auto idx = static_cast<std::size_t>(i);
        if (Live(s.touches[idx]) && !s.extras[idx].pendingUp) {
            FeedTouchMove(fingerId, pos);  // the device lost the lift; the finger is still down
        } else {
            s.pendingDowns.push_back(PendingDown{fingerId, pos});
        }
        return;
    }
    // With multi-touch off, a second finger is dropped, not queued; its later moves and lift find
    // no touch and are ignored.
    if (!s.multiTouchEnabled && std::any_of(s.touches.begin(), s.touches.end(), Live)) return;
    LandNow(fingerId, pos);
}

void Input::FeedTouchMove(int fingerId, Vector2 pos) {
    InputState& s = S();
    if (PendingDown* p = FindPending(fingerId)) {
        // After its lift, a waiting finger keeps the position it was lifted at.
        if (!p->thenUp) p->position = pos;
        return;
    }
    const int i = FindTouch(fingerId);
    if (i < 0) return;
    const auto idx = static_cast<std::size_t>(i);
    Touch& t = s.touches[idx];
    if (!Live(t) || s.extras[idx].pendingUp || t.position == pos) return;
    // Adds up over the frame, since BeginFrame zeroes it: moves of 3 and then 4 pixels read as 7.
    t.deltaPosition += pos - t.position;
    t.position = pos;
    t.deltaTime = static_cast<float>(Time::realtimeSinceStartup() - s.extras[idx].lastChange);
    s.extras[idx].lastChange = Time::realtimeSinceStartup();
    // A finger that moves in its landing frame stays Began, though its position and delta do
    // change.
    if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
}

// Lifts for unknown ids or fingers already lifted are ignored, so a device may repeat them.
void Input::FeedTouchUp(int fingerId, bool canceled) {
    InputState& s = S();
    if (PendingDown* p = FindPending(fingerId)) {
        p->thenUp = true;
        p->canceled = canceled;
        return;
    }
    const int i = FindTouch(fingerId);
    if (i < 0) return;
    const auto idx = static_cast<std::size_t>(i);
    if (!Live(s.touches[idx]) || s.extras[idx].pendingUp) return;
    Lift(idx, canceled);
}

void Input::FeedKey(KeyCode k, bool down) {
    const int slot = Slot(k);
    if (slot < 0) return;
    const auto i = static_cast<std::size_t>(slot);
    InputState& s = S();
    if (down == s.keyHeld[i]) return;  // key repeat, or a release we never saw pressed
    s.keyHeld[i] = down;
    (down ? s.keyDown : s.keyUp)[i] = true;
}

void Input::FeedMouseButton(int button, bool down) {
    if (button < 0 || button >= kMouseButtons) return;
    const auto i = static_cast<std::size_t>(button);
    InputState& s = S();
    if (down == s.mouseHeld[i]) return;
    s.mouseHeld[i] = down;
    (down ? s.mouseDown : s.mouseUp)[i] = true;
}

void Input::FeedMousePosition(Vector2 pos) { S().mouse = pos; }
void Input::FeedAcceleration(Vector3 a) { S().acceleration = a; }
void Input::FeedDeviceOrientation(DeviceOrientation o) { S().orientation = o; }

// A waiting landing is asked first because it is newer than the ending touch with the same id. A
// touch with a stored lift counts as up even while it still reads Began.
bool Input::IsFingerDown(int fingerId) {
    if (const PendingDown* p = FindPending(fingerId)) return !p->thenUp;
    const int i = FindTouch(fingerId);
    if (i < 0) return false;
    const auto idx = static_cast<std::size_t>(i);
    return Live(S().touches[idx]) && !S().extras[idx].pendingUp;
}

void Input::CancelAll() {
    InputState& s = S();
    // If an id also has a waiting landing, the cancel goes to that entry; the listed touch has
    // already ended or has its lift stored.
    for (const Touch& t : std::vector<Touch>(s.touches)) FeedTouchUp(t.fingerId, true);
    // Waiting fingers aren't dropped: they still land and read Canceled one frame after.
    for (PendingDown& p : s.pendingDowns) {
        p.thenUp = true;
        p.canceled = true;
    }
    // FeedKey ignores keys that aren't held, so only those really down get an up flag.
    for (int k = 1; k < kKeySlots; ++k) FeedKey(static_cast<KeyCode>(k), false);
    for (int b = 0; b < kMouseButtons; ++b) FeedMouseButton(b, false);
}

bool Input::multiTouchEnabled() { return S().multiTouchEnabled; }
// Turning it off leaves fingers already down alone; only later landings are refused.
void Input::SetMultiTouchEnabled(bool on) { S().multiTouchEnabled = on; }
bool Input::mousePresent() { return S().mousePresent; }
void Input::SetMousePresent(bool present) { S().mousePresent = present; }

// The hook stays registered in FrameLoop, so its id must outlive the reset; without it Install
// would add a second BeginFrame hook and Shutdown couldn't remove the first.
void Input::Reset() {
    InputState& s = S();
    const int hook = s.hookId;
    s = InputState{};
    s.hookId = hook;
}

void Input::Install() {
    InputState& s = S();
    // An id of 0 means no hook. Removing the old one first keeps BeginFrame to one run per frame,
    // since a second run would wipe the down and up flags.
    if (s.hookId != 0) FrameLoop::RemoveHook(s.hookId);
    // Lowest order of the phase: devices and scripts that feed this frame run after it.
    s.hookId = FrameLoop::AddHook(FramePhase::PollInput, [] { BeginFrame(); }, -1000);
}

void Input::Shutdown() {
    InputState& s = S();
    if (s.hookId != 0) FrameLoop::RemoveHook(s.hookId);
    // Makes a repeated Shutdown harmless and lets Install start afresh.
    s.hookId = 0;
}

}  // namespace engine
