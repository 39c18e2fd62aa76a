// Made-up SDL events pushed onto SDL's own queue, for tests of the SDL input mapping.
#include "engine/device/sdl/SdlSyntheticEvents.h"

#include <SDL.h>

#include <cstring>

namespace engine {

namespace {
// Builds one zeroed SDL_Event per call, fills the fields of the chosen event type, and hands it to
// Push, which stamps the time and queues it. Key, axis and button names are resolved first, and an
// unknown one returns false with nothing queued. Nothing is remembered between calls, so a press
// stays unreleased until the caller sends the matching release. SDL_PushEvent copies the event, so
// the local may go out of scope; it gives 1 when queued, 0 when an event filter dropped it and a
// negative number on error, hence the comparison with 1.
bool Push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&e) == 1;
}
}  // namespace

bool SdlSyntheticEvents::MouseButton(int button, bool down, int x, int y, bool fromTouch) {
    SDL_Event e;
    // The fields not set below, such as windowID, then read as 0 instead of stack garbage.
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    // Any number other than 0 and 1 becomes the middle button, so 7 acts as 2 does.
    e.button.button = button == 0 ? SDL_BUTTON_LEFT : button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool SdlSyntheticEvents::MouseMotion(int x, int y, bool fromTouch) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.which = fromTouch ? SDL_TOUCH_MOUSEID : 0;
    // Only the position is set: xrel, yrel and the held-button mask stay 0, so a handler working
    // from relative motion sees no movement.
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool SdlSyntheticEvents::Finger(FingerKind kind, std::int64_t touchId, std::int64_t fingerId, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = kind == FingerKind::Down ? SDL_FINGERDOWN : kind == FingerKind::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    e.tfinger.touchId = static_cast<SDL_TouchID>(touchId);
    e.tfinger.fingerId = static_cast<SDL_FingerID>(fingerId);
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = kind == FingerKind::Up ? 0.0f : 1.0f;
    return Push(e);
}

bool SdlSyntheticEvents::Key(const char* sdlKeyName, bool down, bool repeat) {
    const SDL_Keycode sym = SDL_GetKeyFromName(sdlKeyName);
    if (sym == SDLK_UNKNOWN) return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    // The scancode follows from the key code through SDL's current keymap. keysym.mod stays 0, so
    // a held Shift or Ctrl is not reported.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return Push(e);
}

bool SdlSyntheticEvents::ControllerAxis(const char* axisName, int value) {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(axisName);
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would wrap it to -25536.
    e.caxis.value = static_cast<Sint16>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
    return Push(e);
}

bool SdlSyntheticEvents::ControllerButton(const char* buttonName, bool down) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(buttonName);
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return false;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return Push(e);
}

bool SdlSyntheticEvents::AppBackground(bool background) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    // One event for each direction; a handler waiting for SDL_APP_DIDENTERBACKGROUND gets nothing
    // from here.
    e.type = background ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    return Push(e);
}

bool SdlSyntheticEvents::Window(WindowKind kind, int data1, int data2) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    switch (kind) {
        case WindowKind::FocusGained: e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED; break;
        case WindowKind::FocusLost: e.window.event = SDL_WINDOWEVENT_FOCUS_LOST; break;
        case WindowKind::Minimized: e.window.event = SDL_WINDOWEVENT_MINIMIZED; break;
        case WindowKind::Restored: e.window.event = SDL_WINDOWEVENT_RESTORED; break;
        case WindowKind::SizeChanged: e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED; break;
    }
    // For SizeChanged SDL defines these as the new width and height.
    e.window.data1 = data1;
    e.window.data2 = data2;
    return Push(e);
}

bool SdlSyntheticEvents::QuitRequest() {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_QUIT;
    return Push(e);
}

}  // namespace engine
