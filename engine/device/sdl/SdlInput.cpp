// SDL2 events into Input: fingers, the mouse as a finger, keys, gamepads, the accelerometer and focus.
#include "engine/device/sdl/SdlInput.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/device/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Both limits are exclusive: a stick at exactly 12000 holds nothing, at 12001 it holds the right
// arrow. Small drift around the centre stays below them.
constexpr Sint16 kStickDeadZone = 12000;   // of 32767: past this the stick holds an arrow
constexpr Sint16 kTriggerPress = 8000;     // of 32767: past this a trigger holds its pedal
constexpr Uint32 kSubsystems = SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR;

// Where a held arrow comes from, so one source letting go doesn't release another's key.
enum Source : unsigned {
    // One bit per source, so several can be joined in one mask per key; a new source needs a bit
    // of its own, or its release would clear another's hold.
    kKeyboard = 1u << 0,
    kStick = 1u << 1,
    kDpad = 1u << 2,
    kTrigger = 1u << 3,
    kPadButton = 1u << 4,
};

// Input state that lasts between polls, one per engine. It owns the open controllers, the sensor
// and the SDL parts recorded in initialised, and Release gives all of them back.
struct SdlState {
    bool installed = false;
    Uint32 initialised = 0;  // the SDL parts this file started
    int hookId = 0;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;  // SDL finger → our finger id
    // Indexed by our finger id; touches and the mouse finger draw from the same pool, so their ids
    // can't clash.
    std::vector<bool> fingerUsed;
    int mouseFinger = -1;  // our finger id of the held left button, -1 when up
    // For each key, the Source bits holding it now; the key counts as down while its mask isn't
    // zero.
    std::map<KeyCode, unsigned> keySources;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    SDL_Sensor* accel = nullptr;
    SDL_DisplayOrientation display = SDL_ORIENTATION_UNKNOWN;
    bool focused = true;
    bool minimized = false;
    bool background = false;  // between SDL_APP_WILLENTERBACKGROUND and SDL_APP_DIDENTERFOREGROUND
    // The last result UpdatePause worked out from the three flags above, kept so that Pause and
    // Resume are called only when it changes.
    bool paused = false;
    std::function<void(int, int)> resize;

    // Copies are forbidden because two states would close the same handles. Moves stay for the
    // reset in Shutdown, but the defaulted move copies installed and the accel pointer as they
    // are, so both sides should be released before one is assigned to the other.
    SdlState() = default;
    SdlState(const SdlState&) = delete;
    SdlState& operator=(const SdlState&) = delete;
    SdlState(SdlState&&) = default;
    SdlState& operator=(SdlState&&) = default;
    // An engine freed without SdlInput::Shutdown still gives back what Install took from SDL.
    ~SdlState() { Release(); }
    // Safe to call twice, since it returns at once when not installed. Controllers and the sensor
    // are closed while their SDL parts still run, and the event part, which the others build on,
    // is given back last. Only parts that really started are in initialised, so the counts SDL
    // keeps for each part stay balanced.
    void Release() {
        if (!installed) return;
        for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
        controllers.clear();
        if (accel) SDL_SensorClose(accel);
        accel = nullptr;
        SDL_QuitSubSystem(initialised & ~Uint32(SDL_INIT_EVENTS));
        SDL_QuitSubSystem(initialised & SDL_INIT_EVENTS);
        initialised = 0;
        installed = false;
    }
};

// The state belongs to the current engine rather than to a global, so each call looks it up afresh
// and another engine starts with its own.
SdlState& S() { return Engine::Current().Get<SdlState>(); }

// Takes the lowest free id and grows the list only when none is free: with 0 and 2 in use it
// returns 1, with 0, 1 and 2 in use it returns 3. Each id must go back through FreeFinger.
int AllocFinger() {
    auto& used = S().fingerUsed;
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            used[i] = true;
            return static_cast<int>(i);
        }
    }
    used.push_back(true);
    return static_cast<int>(used.size() - 1);
}

void FreeFinger(int id) {
    auto& used = S().fingerUsed;
    // The range check matters after ReleaseEverything has emptied the list; an id unknown to it is
    // ignored.
    if (id >= 0 && static_cast<std::size_t>(id) < used.size()) used[static_cast<std::size_t>(id)] = false;
}

// Sets or clears one source's bit and feeds Input only when the mask goes between zero and
// non-zero. With the left arrow held by keyboard and d-pad the mask is 1 | 4 = 5; letting go of
// the d-pad leaves 1 and feeds nothing, and letting go of the key gives 0 and feeds the release.
// Repeating a press or a release is harmless.
void Press(KeyCode k, unsigned source, bool down) {
    if (k == KeyCode::None) return;
    unsigned& mask = S().keySources[k];
    const unsigned before = mask;
    mask = down ? (mask | source) : (mask & ~source);
    if ((before != 0) != (mask != 0)) Input::FeedKey(k, mask != 0);
}

// Maps by the character the layout gives, not by the key's place on the board. The three ranges
// rely on KeyCode keeping letters, digits and F-keys in unbroken order, as SDL does: SDLK_c is two
// past SDLK_a, so it becomes A + 2. Anything unlisted becomes None, which Press drops.
KeyCode FromSdlKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back key
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        default: return KeyCode::None;
    }
}

// Window coordinates (points, origin top left) → screen pixels (origin bottom left).
Vector2 WindowToPixels(float x, float y, Uint32 windowId) {
    // The scale stays 1 when the window is already gone or reports no size, which also avoids a
    // division by zero.
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // A high-density display has more pixels than points.
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(ww);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(wh);
        }
    }
    // Scale first, then flip y. In an 800×600 point window on a 1600×1200 pixel screen, (100, 50)
    // becomes (200, 1200 - 100) = (200, 1100).
    return Vector2(x * sx, static_cast<float>(Screen::height()) - y * sy);
}

// SDL gives finger positions as fractions of the window from its top left. On a 1000×500 screen,
// (0.25, 0.1) becomes (250, 450).
Vector2 NormalisedToPixels(float x, float y) {
    return Vector2(x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height()));
}

void OnFinger(const SDL_TouchFingerEvent& e) {
    if (e.touchId == SDL_MOUSE_TOUCHID) return;  // SDL's copy of a mouse press; the mouse is handled itself
    SdlState& s = S();
    // Finger ids are only unique within one touch device, so the device id is part of the key.
    const auto key = std::make_pair(e.touchId, e.fingerId);
    const Vector2 pos = NormalisedToPixels(e.x, e.y);
    auto it = s.fingers.find(key);
    if (e.type == SDL_FINGERUP) {
        // A lift for a finger that isn't tracked, such as one dropped by ReleaseEverything, has
        // nothing left to end.
        if (it == s.fingers.end()) return;
        // The id is reported up and freed before the erase, because the iterator holds it.
        Input::FeedTouchUp(it->second);
        FreeFinger(it->second);
        s.fingers.erase(it);
        return;
    }
    if (it == s.fingers.end()) {
        // A motion for a finger we never saw land (it landed before focus came back): land it now.
        const int id = AllocFinger();
        s.fingers.emplace(key, id);
        Input::FeedTouchDown(id, pos);
        return;
    }
    Input::FeedTouchMove(it->second, pos);
}

// SDL numbers the middle button 2 and the right one 3, while Input takes 1 for right and 2 for
// middle, hence the swap. The side buttons just shift down by one, so 4 becomes 3; beyond 7 the
// result is -1.
int MouseButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return b <= 7 ? b - 1 : -1;
    }
}

void OnMouseButton(const SDL_MouseButtonEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch, already reported
    SdlState& s = S();
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const Vector2 pos = WindowToPixels(static_cast<float>(e.x), static_cast<float>(e.y), e.windowID);
    // The position goes in before the button, so Input already has the place of the click when the
    // button changes.
    Input::FeedMousePosition(pos);
    Input::FeedMouseButton(MouseButtonIndex(e.button), down);
    if (e.button != SDL_BUTTON_LEFT) return;
    // The checks on mouseFinger keep presses and lifts in pairs: a second down can't take another
    // id, and an up after ReleaseEverything finds -1 and ends no touch.
    if (down && s.mouseFinger < 0) {
        s.mouseFinger = AllocFinger();
        Input::FeedTouchDown(s.mouseFinger, pos);
    } else if (!down && s.mouseFinger >= 0) {
        // Moves the finger to the release point first, since FeedTouchUp carries no position.
        Input::FeedTouchMove(s.mouseFinger, pos);
        Input::FeedTouchUp(s.mouseFinger);
        FreeFinger(s.mouseFinger);
        s.mouseFinger = -1;
    }
}

void OnMouseMotion(const SDL_MouseMotionEvent& e) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    const Vector2 pos = WindowToPixels(static_cast<float>(e.x), static_cast<float>(e.y), e.windowID);
    Input::FeedMousePosition(pos);
    if (S().mouseFinger >= 0) Input::FeedTouchMove(S().mouseFinger, pos);
}

void OnControllerAxis(const SDL_ControllerAxisEvent& e) {
    switch (e.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            // Both arrows are updated on every event, so a stick that jumps from -20000 to 20000
            // in one step releases left and presses right.
            Press(KeyCode::LeftArrow, kStick, e.value < -kStickDeadZone);
            Press(KeyCode::RightArrow, kStick, e.value > kStickDeadZone);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Press(KeyCode::UpArrow, kTrigger, e.value > kTriggerPress); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Press(KeyCode::DownArrow, kTrigger, e.value > kTriggerPress); break;
        default: break;
    }
}

void OnControllerButton(const SDL_ControllerButtonEvent& e) {
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    switch (e.button) {
        // The d-pad, stick, trigger and buttons use different source bits, so d-pad up and A can
        // hold the up arrow together and it lifts only when both are let go.
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Press(KeyCode::LeftArrow, kDpad, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Press(KeyCode::RightArrow, kDpad, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Press(KeyCode::UpArrow, kDpad, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Press(KeyCode::DownArrow, kDpad, down); break;
        case SDL_CONTROLLER_BUTTON_A: Press(KeyCode::UpArrow, kPadButton, down); break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_X: Press(KeyCode::DownArrow, kPadButton, down); break;
        case SDL_CONTROLLER_BUTTON_START:
        case SDL_CONTROLLER_BUTTON_BACK: Press(KeyCode::Escape, kPadButton, down); break;
        default: break;
    }
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("Gamepad couldn't be opened: ") + SDL_GetError());
        return;
    }
    // The device index can change as pads come and go; the instance id stays with this connection,
    // so the map is keyed by it.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // Opening a pad that is already open only adds to SDL's count for it, so the extra close here
    // takes that count back and the first handle stays valid.
    if (S().controllers.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL reports pads present at start twice
        return;
    }
    S().controllers[id] = c;
    const char* name = SDL_GameControllerName(c);
    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

// Takes the instance id, not a device index, and ignores pads that never opened.
void CloseController(SDL_JoystickID id) {
    auto it = S().controllers.find(id);
    if (it == S().controllers.end()) return;
    SDL_GameControllerClose(it->second);
    S().controllers.erase(it);
    // Whatever that pad held is let go.
    for (auto& [key, mask] : std::map<KeyCode, unsigned>(S().keySources))
        Press(key, kStick | kDpad | kTrigger | kPadButton, false);
}

// Drops every held finger and key, for a focus loss: their lifts would go to another window.
void ReleaseEverything() {
    // Input cancels its touches and keys while the tables here are cleared with it, so the two
    // agree. A key release that arrives later finds a zero mask in Press and feeds nothing, and
    // new fingers start again from id 0.
    SdlState& s = S();
    Input::CancelAll();
    s.fingers.clear();
    s.fingerUsed.clear();
    s.mouseFinger = -1;
    s.keySources.clear();
}

// COURIER_IGNORE_FOCUS=1 (tools/xvfb sets it): on a display shared by parallel test windows the
// focus moves from one to the next, which is not the player leaving the game.
bool FocusPauses() {
    // Read once per process, so changing the variable later has no effect. Unset, empty and "0"
    // all leave focus loss pausing the game.
    static const bool ignore = [] {
        const char* v = std::getenv("COURIER_IGNORE_FOCUS");
        return v && *v && std::string(v) != "0";
    }();
    return !ignore;
}

// Joins the three reasons into one state, so overlapping ones pause once. Losing focus pauses,
// minimising after it changes nothing, restoring still leaves the window unfocused, and only the
// regained focus resumes. Call it after any change to focused, minimized or background.
void UpdatePause() {
    SdlState& s = S();
    const bool paused = (!s.focused && FocusPauses()) || s.minimized || s.background;
    // Passed on before the early return, because focus can change while the paused state doesn't,
    // as when the window is minimised or focus is being ignored.
    Application::SetFocused(s.focused);
    if (paused == s.paused) return;
    s.paused = paused;
    // Held input is dropped before the app is told to pause, so nothing stays pressed through it.
    if (paused) ReleaseEverything();
    // A script may have paused or resumed the app meanwhile; Application says so in one line.
    if (paused) Application::Pause("the system");
    else Application::Resume("the system");
}

void OnWindow(const SDL_WindowEvent& e) {
    SdlState& s = S();
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: s.focused = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: s.focused = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: s.minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: s.minimized = false; break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Empty sizes are skipped, and a resize has no bearing on the pause, so it returns
            // without UpdatePause.
            if (s.resize && e.data1 > 0 && e.data2 > 0) s.resize(e.data1, e.data2);
            return;
        default: return;
    }
    UpdatePause();
}

// ToScreenAxes turns readings by this result, so the two must agree on which way each landscape
// lies.
ScreenOrientation ToScreenOrientation(SDL_DisplayOrientation o) {
    switch (o) {
        case SDL_ORIENTATION_LANDSCAPE: return ScreenOrientation::LandscapeLeft;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return ScreenOrientation::LandscapeRight;
        case SDL_ORIENTATION_PORTRAIT: return ScreenOrientation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return ScreenOrientation::PortraitUpsideDown;
        default: return ScreenOrientation::Unknown;
    }
}

void ReadAccelerometer() {
    SdlState& s = S();
    if (!s.accel) return;
    float v[3] = {0.0f, 0.0f, 0.0f};
    // A failed read feeds nothing, so Input keeps its last values.
    if (SDL_SensorGetData(s.accel, v, 3) != 0) return;
    // SDL reports the push against gravity in m/s² (face up flat: +z); the game wants gravity in g.
    const Vector3 d(-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY);
    // The way the device is held comes from its own axes, so it uses d before the turn to the
    // screen. The current orientation goes in as the fallback for unclear readings.
    Input::FeedDeviceOrientation(SdlInput::OrientationOf(d, Input::deviceOrientation()));
    Input::FeedAcceleration(SdlInput::ToScreenAxes(d, ToScreenOrientation(s.display)));
}

void OpenAccelerometer() {
    SdlState& s = S();
    // Goes on if either this code or another part of the program has started SDL's sensors.
    if (!(s.initialised & SDL_INIT_SENSOR) && !SDL_WasInit(SDL_INIT_SENSOR)) return;
    const int n = SDL_NumSensors();
    // Stops at the first accelerometer that opens; one that fails leaves accel null, so the next
    // is tried.
    for (int i = 0; i < n && !s.accel; ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        s.accel = SDL_SensorOpen(i);
        if (!s.accel) Log::Warning(std::string("Accelerometer couldn't be opened: ") + SDL_GetError());
    }
}

}  // namespace

bool SdlInput::Install() {
    SdlState& s = S();
    if (s.installed) {
        // The frame loop's hooks may have been cleared since (tests): put ours back.
        FrameLoop::RemoveHook(s.hookId);
        // The old hook goes first, so that Poll never runs twice in a frame.
        s.hookId = FrameLoop::AddHook(FramePhase::PollInput, [] { Poll(); }, 0);
        return true;
    }
    // The accelerometer is read as a sensor, not as a joystick (Android).
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // A mouse press is our finger already; SDL's own touch copy of it would double it.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Only the event system is essential. The hints above are set before any part starts, so that
    // SDL sees them from the beginning.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Input: SDL's event system couldn't start: ") + SDL_GetError());
        return false;
    }
    s.initialised = SDL_INIT_EVENTS;
    // Each part is started by itself, so a machine without sensors still gets gamepads; a failure
    // costs a warning and leaves its bit out of initialised.
    for (Uint32 part : {Uint32(SDL_INIT_GAMECONTROLLER), Uint32(SDL_INIT_SENSOR)}) {
        if (SDL_InitSubSystem(part) == 0) s.initialised |= part;
        else Log::Warning(std::string("Input: ") + (part == SDL_INIT_SENSOR ? "sensors" : "gamepads") +
                          " are not available: " + SDL_GetError());
    }
    // Set once something has been started, as Release does nothing without it.
    s.installed = true;
    OpenAccelerometer();
    if (s.initialised & SDL_INIT_GAMECONTROLLER)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
    // Asked for here because display events report only later changes, and the accelerometer needs
    // the turn from the first poll.
    s.display = SDL_GetDisplayOrientation(0);
    if (s.accel && s.display != SDL_ORIENTATION_UNKNOWN) Screen::SetOrientation(ToScreenOrientation(s.display));
    s.hookId = FrameLoop::AddHook(FramePhase::PollInput, [] { Poll(); }, 0);
    return true;
}

// Removes the hook before the state goes, then resets everything but the resize handler, which
// therefore survives a Shutdown followed by Install.
void SdlInput::Shutdown() {
    SdlState& s = S();
    if (!s.installed) return;
    FrameLoop::RemoveHook(s.hookId);
    s.Release();
    auto resize = std::move(s.resize);
    // Release has to come first: the assignment would overwrite the handles without closing them.
    s = SdlState{};
    s.resize = std::move(resize);
}

void SdlInput::Poll() {
    SdlState& s = S();
    if (!s.installed) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: OnFinger(e.tfinger); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: OnMouseButton(e.button); break;
            case SDL_MOUSEMOTION: OnMouseMotion(e.motion); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats of a held key are skipped; Input hears only of real presses and lifts.
                if (!e.key.repeat) Press(FromSdlKey(e.key.keysym.sym), kKeyboard, e.type == SDL_KEYDOWN);
                break;
            case SDL_CONTROLLERAXISMOTION: OnControllerAxis(e.caxis); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: OnControllerButton(e.cbutton); break;
            // SDL puts a device index in which for an added pad, but an instance id for a removed
            // one.
            case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which); break;
            case SDL_WINDOWEVENT: OnWindow(e.window); break;
            case SDL_APP_WILLENTERBACKGROUND:
                if (s.background) Log::Warning("SDL_APP_WILLENTERBACKGROUND while already in the background; nothing changes");
                s.background = true;
                UpdatePause();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                if (!s.background) Log::Warning("SDL_APP_DIDENTERFOREGROUND without going to the background first; nothing changes");
                s.background = false;
                UpdatePause();
                break;
            case SDL_DISPLAYEVENT:
                if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION) {
                    s.display = static_cast<SDL_DisplayOrientation>(e.display.data1);
                    const ScreenOrientation o = ToScreenOrientation(s.display);
                    // An unknown orientation leaves Screen as it was, while accelerometer readings
                    // then pass unturned.
                    if (o != ScreenOrientation::Unknown) Screen::SetOrientation(o);
                }
                break;
            case SDL_QUIT: Application::Quit(0); break;
            default: break;
        }
    }
    // Read after the queue is drained, so a display turn reported this frame already applies to
    // this reading.
    ReadAccelerometer();
}

// Turns the reading about the screen's normal, so z never changes. With the device's top edge to
// the left, gravity runs along its -x: (-1, 0, 0) becomes (0, -1, 0), straight down on the screen.
Vector3 SdlInput::ToScreenAxes(Vector3 d, ScreenOrientation display) {
    switch (display) {
        case ScreenOrientation::LandscapeLeft: return Vector3(-d.y, d.x, d.z);  // the top edge to the left
        case ScreenOrientation::LandscapeRight: return Vector3(d.y, -d.x, d.z);  // the top edge to the right
        case ScreenOrientation::PortraitUpsideDown: return Vector3(-d.x, -d.y, d.z);
        default: return d;
    }
}

DeviceOrientation SdlInput::OrientationOf(Vector3 d, DeviceOrientation previous) {
    const Vector3 m = glm::abs(d);
    // At rest the reading is 1 g long, so its largest part is at least 1/√3, about 0.58, and
    // passes this limit; only readings well below 1 g keep the previous answer.
    if (std::max({m.x, m.y, m.z}) <= 0.5f) return previous;  // falling, shaken, or on its edge
    // The largest part decides, and its sign picks the side; ties go to z, then y. For (0.1, -0.7,
    // -0.6) y leads and is negative, giving Portrait.
    if (m.z >= m.x && m.z >= m.y) return d.z < 0 ? DeviceOrientation::FaceUp : DeviceOrientation::FaceDown;
    if (m.y >= m.x) return d.y < 0 ? DeviceOrientation::Portrait : DeviceOrientation::PortraitUpsideDown;
    return d.x < 0 ? DeviceOrientation::LandscapeLeft : DeviceOrientation::LandscapeRight;
}

void SdlInput::WaitForEvent(int timeoutMs) {
    // Without an install it returns at once instead of sleeping, so a loop that relies on it for
    // its pace needs Install first.
    if (!S().installed) return;
    // Blocks in the system until an event comes (left in the queue for the next Poll) or the time is up.
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

// Can be set before Install. The handler runs inside Poll, in the middle of draining the queue.
void SdlInput::SetResizeHandler(std::function<void(int, int)> handler) { S().resize = std::move(handler); }
bool SdlInput::hasAccelerometer() { return S().accel != nullptr; }
int SdlInput::controllerCount() { return static_cast<int>(S().controllers.size()); }
// Covers only the window and background reasons tracked here; a pause made by a script doesn't
// show.
bool SdlInput::paused() { return S().paused; }

}  // namespace engine
