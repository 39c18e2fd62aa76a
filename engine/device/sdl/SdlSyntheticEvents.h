// Pushes made-up SDL events onto SDL's queue, so tests can drive SdlInput without SDL headers.
#pragma once

#include <cstdint>

namespace engine {

// Every call pushes one real SDL event with SDL_PushEvent (SDL's event part must be started, e.g.
// by SdlInput::Install) and returns whether SDL took it. Names are SDL's own, so a test does not
// lean on the mapping it checks: keys as SDL_GetKeyFromName knows them ("Left", "Escape", "A"),
// controller axes and buttons as SDL_GameControllerGet*FromString does ("leftx", "a", "start").
class SdlSyntheticEvents {
public:
    enum class FingerKind { Down, Motion, Up };
    enum class WindowKind { FocusGained, FocusLost, Minimized, Restored, SizeChanged };

    // button: 0 left, 1 right, 2 middle. x, y: window coordinates (origin top left).
    // fromTouch marks it as SDL's own mouse copy of a touch.
    static bool MouseButton(int button, bool down, int x, int y, bool fromTouch = false);
    static bool MouseMotion(int x, int y, bool fromTouch = false);
    // x, y normalised to [0, 1], origin top left.
    static bool Finger(FingerKind kind, std::int64_t touchId, std::int64_t fingerId, float x, float y);
    static bool Key(const char* sdlKeyName, bool down, bool repeat = false);
    static bool ControllerAxis(const char* axisName, int value);
    static bool ControllerButton(const char* buttonName, bool down);
    static bool Window(WindowKind kind, int data1 = 0, int data2 = 0);
    static bool QuitRequest();
    // SDL_APP_WILLENTERBACKGROUND (true) or SDL_APP_DIDENTERFOREGROUND (false), as a phone sends them.
    static bool AppBackground(bool background);
};

}  // namespace engine
