// The SDL2 window and its OpenGL 3.3 core context.
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Render.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {

namespace {
// Keeps one SDL window with its GL context and reports the drawable size and fullscreen state to
// Screen. Open creates both and Close destroys them; in between, the other methods work on these
// shared variables and check for a null window where they need one. While a window exists, another
// Open returns true and ignores its options.
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool isFullscreen = false;

void UpdateScreenSize() {
    int w = 0, h = 0;
    // Asks for pixels, not window units: on a high-DPI display a 1280x720 window can have a
    // 2560x1440 drawable.
    SDL_GL_GetDrawableSize(window, &w, &h);
    // An empty size is ignored, so Screen keeps its last usable resolution.
    if (w > 0 && h > 0) Screen::SetResolution(w, h);
}
}  // namespace

bool Window::Open(const WindowOptions& o) {
    if (window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Window: no display (") + SDL_GetError() + ")");
        return false;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    // A multisampled framebuffer first; a driver without one gets a plain window and a log line.
    for (const int want : {std::clamp(o.samples, 0, 16), 0}) {
        // samples = 4 tries 4 and then 0; samples = 40 is clamped to 16. With 0 or 1 the first
        // pass already asks for none.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, want > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, want > 1 ? want : 0);
        window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window) context = SDL_GL_CreateContext(window);
        if (window && context) break;
        // The pixel format is fixed when a window is created, so the retry needs a new window as
        // well as a new context.
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (want <= 1) break;
        Log::Warning(std::string("Window: no ") + std::to_string(want) + "x multisampled OpenGL context (" +
                     SDL_GetError() + "); edges are drawn without smoothing");
    }
    if (!window) {
        Log::Error(std::string("Window: cannot create the window (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!context) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    isFullscreen = o.fullscreen;
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent. A
    // refusal is only logged; Open still succeeds.
    SetVsync(o.vsync);
    UpdateScreenSize();
    Screen::SetFullScreen(isFullscreen);
    return true;
}

void Window::Close() {
    if (!window) return;
    // The GL renderer's objects live in this context: it goes first.
    if (Render::backend() && Render::backend()->kind() == RenderBackendKind::GL) {
        Log::Warning("Window: closed while the OpenGL renderer ran; the renderer is shut down too");
        Render::Shutdown();
    }
    // The context goes before the window it was made for, and the video subsystem last.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::isOpen() { return window != nullptr; }

// Reports what the driver granted, which may differ from the number asked for; 0 means no
// multisampling or a failed query.
int Window::samples() {
    int buffers = 0, n = 0;
    if (!window || SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) != 0 || buffers == 0) return 0;
    return SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &n) == 0 ? n : 0;
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

// The arguments are ignored and the drawable size is queried afresh, since window units and pixels
// can differ.
void Window::OnResize(int, int) {
    if (window) UpdateScreenSize();
}

void Window::SetFullscreen(bool on) {
    if (!window || on == isFullscreen) return;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: fullscreen switch refused (") + SDL_GetError() + ")");
        return;
    }
    // Recorded only after SDL accepts the switch, so a refused one can be tried again.
    isFullscreen = on;
    Screen::SetFullScreen(on);
    UpdateScreenSize();
}

bool Window::fullscreen() { return isFullscreen; }

bool Window::SetVsync(bool on) {
    if (!window) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) {
        Log::Warning(std::string("Window: swap interval not set (") + SDL_GetError() + ")");
        return false;
    }
    return true;
}

// SDL gives no window the ID 0, so it can stand for no window.
std::uint32_t Window::id() { return window ? SDL_GetWindowID(window) : 0; }
void* Window::nativeHandle() { return window; }

}  // namespace engine
