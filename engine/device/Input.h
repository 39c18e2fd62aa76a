// The input state of the current frame: touches, accelerometer, orientation, keys, axes and mouse.
// Devices (SDL) or the scripted feed write it through the Feed* calls once per frame.
#pragma once

#include "engine/core/Screen.h"
#include "engine/math/Math.h"

#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position{0};       // pixels, origin bottom left
    Vector2 deltaPosition{0};  // since the last frame
    float deltaTime = 0.0f;
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    LeftShift = 304,
    RightShift = 303,
    LeftControl = 306,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

class Input {
public:
    // Readers (the game).
    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool on);
    static Vector3 acceleration();
    static DeviceOrientation deviceOrientation();

    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool anyKey();
    // Whether GetKey, GetKeyDown or GetKeyUp could answer true for some key this frame: false
    // spares a caller its questions about each key.
    static bool anyKeyActivity();
    // "Horizontal" (left/right arrows, A/D) and "Vertical" (up/down arrows, W/S), in [-1, 1].
    // GetAxisRaw is -1, 0 or 1 from the keys held now. GetAxis follows it at 3 units per second of
    // unscaled time (and back to 0 at 3 units/s when released; a reversal snaps through 0), advanced
    // once per BeginFrame. An unknown name reads 0, with one log line per name.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();  // pixels, origin bottom left, z = 0
    static bool mousePresent();
    static void SetMousePresent(bool present);

    // Key names as the scripted feed writes them ("left", "escape", "a"); None when unknown.
    static KeyCode KeyFromName(std::string_view name);

    // Writers (devices, the scripted feed, tests). A frame: BeginFrame, then events, then reads.
    // A finger reads Began in the frame it lands, Moved in a frame its position changed and
    // Stationary otherwise, Ended/Canceled in the frame it lifts, and is gone the frame after.
    // Every finger is seen landing: one lifted in the frame it landed reads Ended the next frame,
    // and one landing while its id still reads Ended lands the frame after. tapCount is always 1.
    static void BeginFrame();  // ends "this frame" flags, ages Began/Moved touches to Stationary
    static void FeedTouchDown(int fingerId, Vector2 pos);
    static void FeedTouchMove(int fingerId, Vector2 pos);
    static void FeedTouchUp(int fingerId, bool canceled = false);
    static void FeedKey(KeyCode k, bool down);
    static void FeedMouseButton(int button, bool down);
    static void FeedMousePosition(Vector2 pos);
    static void FeedAcceleration(Vector3 a);
    static void FeedDeviceOrientation(DeviceOrientation o);
    // Whether a finger is down as far as the writers are concerned (including a lift or a landing
    // that shows next frame), so a feed can tell a free id from a held one.
    static bool IsFingerDown(int fingerId);
    // Lifts every finger as cancelled and releases every key and button (focus lost).
    static void CancelAll();
    // Clears everything (tests, scene-independent).
    static void Reset();

    // While captured (a full-screen ad covers the game), the readers above see no touches, keys,
    // mouse buttons or axes; the writers go on as usual and the capture's owner reads the fingers
    // through uncapturedTouches(). Reset ends a capture.
    static void SetCaptured(bool captured);
    static bool captured();
    static const std::vector<Touch>& uncapturedTouches();

    // Adds the PollInput hook that runs BeginFrame before any device or script feeds the frame.
    // Idempotent; Shutdown removes it.
    static void Install();
    static void Shutdown();
};

}  // namespace engine
