// The game's one window with its OpenGL context. The app's main loop polls events and calls
// OnResize / ToggleFullscreen; no SDL or GL type shows here.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    int samples = 4;  // multisampling for smooth edges; without it the window still opens
    std::string title = "Courier Drive";
};

class Window {
public:
    // Opens the window (OpenGL 3.3 core, multisampled when the driver can) and sets
    // Screen::width()/height to its drawable size.
    // False, with a log line saying why, when there is no display or no GL (or no GL in this build).
    static bool Open(const WindowOptions& options = {});
    static void Close();
    static bool isOpen();
    // Samples per pixel of the window's framebuffer (0 or 1: not multisampled).
    static int samples();

    // Presents the frame.
    static void Swap();
    // The window was resized to w x h (window units); Screen follows the drawable size.
    static void OnResize(int w, int h);
    static void SetFullscreen(bool on);
    static void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    static bool fullscreen();
    // Swap interval 1 (on) or 0 (off); false if the driver refused.
    static bool SetVsync(bool on);

    // SDL's id of the window, for the event loop to match window events (0 when closed).
    static std::uint32_t id();
    // The SDL_Window* for engine/device code that needs it, as an opaque pointer.
    static void* nativeHandle();
};

}  // namespace engine
