// Desktop and phone input through SDL2: touches, mouse as finger, keys, gamepads, accelerometer, focus.
#pragma once

#include "engine/core/Screen.h"
#include "engine/device/Input.h"

#include <functional>

namespace engine {

// Drains SDL's event queue into Input once per frame (the PollInput phase). It is the only reader
// of that queue, so window events come through here too: focus and minimising pause the game,
// size changes go to the resize handler, a quit request quits. Going to the background
// (SDL_APP_WILLENTERBACKGROUND) or losing focus or being minimised pauses the app (Application::Pause)
// once; coming back with focus resumes it.
// - Touches get small finger ids (0, 1, ...), the lowest free one, reused after a lift.
// - The left mouse button is a finger as well (the lowest free id, so 0 on a desktop), and the
//   mouse buttons and position are reported through the mouse API. Mouse events SDL makes up
//   from touches are ignored, since the touch is already reported.
// - Positions are pixels with the origin at the bottom left of Screen::width() × Screen::height().
// - Gamepads: left stick x and d-pad left/right are the left/right arrows; the right trigger,
//   A and d-pad up are the up arrow (accelerator); the left trigger, B, X and d-pad down are the
//   down arrow (brake); Start and Back are Escape.
// - The accelerometer (the first SDL_SENSOR_ACCEL) is read in g, face-up flat reading (0, 0, -1),
//   turned to the display's orientation; with no sensor Input keeps (0, 0, -1).
class SdlInput {
public:
    // Starts SDL's event, sensor and game controller parts and adds the PollInput hook.
    // False, with one log line, when SDL's event system can't start. Idempotent.
    static bool Install();
    static void Shutdown();
    // Reads every pending SDL event into Input; the hook calls it once per frame.
    static void Poll();

    // Sleeps until an SDL event is waiting or `timeoutMs` has passed (the paused app's loop).
    static void WaitForEvent(int timeoutMs);

    // Called with the new window size when the window is resized.
    static void SetResizeHandler(std::function<void(int width, int height)> handler);

    static bool hasAccelerometer();
    static int controllerCount();
    // Whether the game is paused because the window lost focus or was minimised.
    static bool paused();

    // An accelerometer reading (g, the device's own axes, gravity's direction) in the axes of a
    // display turned to `display`: x to the right and y up as the player sees the screen.
    static Vector3 ToScreenAxes(Vector3 deviceG, ScreenOrientation display);
    // The way the device is held as gravity shows it; `previous` while no axis clearly leads.
    static DeviceOrientation OrientationOf(Vector3 deviceG, DeviceOrientation previous);
};

}  // namespace engine
