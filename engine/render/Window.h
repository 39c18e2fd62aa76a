// The game's one window with its OpenGL context. The app's main loop polls events and calls
// OnResize / ToggleFullscreen; no SDL or GL type shows here.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The kind of OpenGL context: ES 3.0 (what phones run) or desktop OpenGL 3.3 core.
enum class GLApi {
    Auto,     // the COURIER_GL environment variable ("es" or "desktop") when set, else ES with desktop as fallback
    Es,       // ES 3.0 only: no fallback
    Desktop,  // desktop GL 3.3 core only
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    GLApi gl = GLApi::Auto;
    std::string title = "Courier Drive";
};

class Window {
public:
    // Opens the window with the context `options.gl` asks for and sets Screen::width()/height to
    // its drawable size. The window's own framebuffer is never multisampled: the renderer
    // multisamples into a renderbuffer of its own, as ES 3.0 phones do.
    // False, with a log line saying why, when there is no display, no context of the asked kind
    // (or no GL in this build).
    static bool Open(const WindowOptions& options = {});
    static void Close();
    static bool isOpen();
    // Whether the open context is OpenGL ES (false for desktop GL or no window).
    static bool isEs();
    // Samples per pixel of the window's framebuffer (0 or 1: not multisampled).
    static int samples();
    // Destroys the GL context and makes a new one of the same kind on the same window, as a phone
    // does when the app comes back after its context was lost. Every GL object is gone: the
    // renderer rebuilds them (Render::RestoreContext does both). False, logged, when no context
    // could be made; the window is then closed.
    static bool RecreateContext();
    // Whether the context can still be made current (false once the system has taken it).
    static bool ContextUsable();

    // Presents the frame.
    static void Swap();
    // The window was resized to w x h (window units); Screen follows the drawable size.
    static void OnResize(int w, int h);
    static void SetFullscreen(bool on);
    static void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
    static bool fullscreen();
    // Swap interval 1 (on) or 0 (off); false if the driver refused. While Screen::vsyncSuspended()
    // the window presents with 0 whatever this says, and goes back to it at the swap after.
    static bool SetVsync(bool on);
    // The context's swap interval now (-1 without a window).
    static int swapInterval();

    // SDL's id of the window, for the event loop to match window events (0 when closed).
    static std::uint32_t id();
    // The SDL_Window* for engine/device code that needs it, as an opaque pointer.
    static void* nativeHandle();
};

}  // namespace engine
