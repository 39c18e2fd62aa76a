// The SDL2 window and its OpenGL ES 3.0 or desktop OpenGL 3.3 core context.
#include "engine/render/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Render.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace engine {

namespace {
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;
bool isFullscreen = false;

#if defined(__SANITIZE_ADDRESS__)
// The GL driver is unloaded when the window closes: Mesa closes its DRI driver (dri/*_dri.so) with
// the X display, SDL its EGL or GLX vendor library (libEGL_mesa, libGLX_mesa) with the video
// subsystem, all before LeakSanitizer looks at the heap at exit. The blocks their globals still
// hold then read as leaks from a module without a name, which no suppression can match. Pinned in
// memory, the drivers' globals keep those blocks reachable. Sanitizer builds only.
void KeepGLDriverMapped() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && ((std::strstr(name, "/dri/") && std::strstr(name, "_dri.so")) ||
                         std::strstr(name, "libEGL_") || std::strstr(name, "libGLX_")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // never closed: stays mapped
            return 0;
        },
        nullptr);
}
#else
void KeepGLDriverMapped() {}
#endif

void UpdateScreenSize() {
    int w = 0, h = 0;
    // Asks for pixels, not window units: on a high-DPI display a 1280x720 window can have a
    // 2560x1440 drawable.
    SDL_GL_GetDrawableSize(window, &w, &h);
    // An empty size is ignored, so Screen keeps its last usable resolution.
    if (w > 0 && h > 0) Screen::SetResolution(w, h);
}
}  // namespace

namespace {
bool contextIsEs = false;
bool vsyncOn = true;
int intervalSet = -1;  // the context's swap interval as last set (-1: not yet, or a new context)

// The swap interval the window's setting and the screen's suspension ask for, set when it differs.
bool ApplySwapInterval() {
    const int want = vsyncOn && !Screen::vsyncSuspended() ? 1 : 0;
    if (want == intervalSet) return true;
    intervalSet = want;  // a refusal is said once, not at every swap
    if (SDL_GL_SetSwapInterval(want) != 0) {
        Log::Warning(std::string("Window: swap interval ") + std::to_string(want) + " not set (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}
Uint32 windowFlags = 0;
std::string windowTitle;
int windowW = 0, windowH = 0;

void SetContextAttributes(bool es) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Multisampling is the renderer's own renderbuffer: a multisampled window costs start-up time
    // and, on some drivers (Mesa's software one among them), never shows its samples in a read-back.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

// One window with one context of the asked kind; false (nothing left open) with SDL's reason.
bool TryOpen(bool es, std::string& why) {
    SetContextAttributes(es);
    window = SDL_CreateWindow(windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
                              windowFlags);
    if (!window) {
        why = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    contextIsEs = es;
    return true;
}

// ES where X11's GLX refuses it: SDL's EGL path (Mesa offers ES 3.0 through EGL). The GL library
// is chosen when the first GL window opens, so it is unloaded first.
bool TryOpenEsThroughEgl(std::string& why) {
    const char* was = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    if (was && std::string(was) == "1") return false;
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (TryOpen(true, why)) return true;
    SDL_GL_UnloadLibrary();
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, was ? was : "0");
    return false;
}

// GLApi::Auto follows COURIER_GL (the test runs choose the context through it).
GLApi ResolveApi(GLApi asked) {
    if (asked != GLApi::Auto) return asked;
    const char* env = std::getenv("COURIER_GL");
    if (!env || !*env) return GLApi::Auto;
    const std::string v = env;
    if (v == "es") return GLApi::Es;
    if (v == "desktop") return GLApi::Desktop;
    Log::Warning("Window: COURIER_GL=\"" + v + "\" is neither es nor desktop; trying ES, then desktop GL");
    return GLApi::Auto;
}
}  // namespace

bool Window::Open(const WindowOptions& o) {
    if (window) return true;
    // SDL's video start connects to the session bus (screensaver, input methods); with no session
    // bus libdbus forks a helper to start one, about 20 ms, for nothing the game uses. An address
    // that names no transport makes that connection fail at once instead; it is put back after.
    const bool noBus = !std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (noBus) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    const int videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (noBus) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (videoStarted != 0) {
        Log::Error(std::string("Window: no display (") + SDL_GetError() + ")");
        return false;
    }
    windowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) windowFlags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowTitle = o.title;
    windowW = o.width > 0 ? o.width : 1280;
    windowH = o.height > 0 ? o.height : 720;
    // No bigger than the display shows: a window past it only costs memory (16384x16384 took GBs).
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
                           (windowW > usable.w || windowH > usable.h)) {
        const int w = std::min(windowW, usable.w), h = std::min(windowH, usable.h);
        Log::Warning("Window: " + std::to_string(windowW) + "x" + std::to_string(windowH) + " is larger than the display (" +
                     std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); using " + std::to_string(w) + "x" +
                     std::to_string(h));
        windowW = w;
        windowH = h;
    }
    const GLApi api = ResolveApi(o.gl);
    std::string why;
    bool opened = false;
    if (api != GLApi::Desktop) {
        opened = TryOpen(true, why) || TryOpenEsThroughEgl(why);
        if (!opened && api == GLApi::Es) {
            Log::Error("Window: no OpenGL ES 3.0 context (" + why + ")");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        if (!opened) Log::Warning("Window: no OpenGL ES 3.0 context (" + why + "); using desktop OpenGL 3.3");
    }
    if (!opened && !TryOpen(false, why)) {
        Log::Error("Window: no OpenGL 3.3 core context (" + why + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    KeepGLDriverMapped();
    isFullscreen = o.fullscreen;
    SetVsync(o.vsync);
    UpdateScreenSize();
    Screen::SetFullScreen(isFullscreen);
    return true;
}

bool Window::ContextUsable() { return window && context && SDL_GL_MakeCurrent(window, context) == 0; }

bool Window::RecreateContext() {
    if (!window) return false;
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SetContextAttributes(contextIsEs);
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("Window: the OpenGL context could not be made again (") + SDL_GetError() + ")");
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    intervalSet = -1;
    ApplySwapInterval();
    return true;
}

bool Window::isEs() { return window && contextIsEs; }

void Window::Close() {
    if (!window) return;
    // The GL renderer's objects live in this context: it goes first.
    if (Render::backend() && Render::backend()->kind() == RenderBackendKind::GL) {
        Log::Warning("Window: closed while the OpenGL renderer ran; the renderer is shut down too");
        Render::Shutdown();
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    intervalSet = -1;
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
    if (!window) return;
    ApplySwapInterval();
    SDL_GL_SwapWindow(window);
}

int Window::swapInterval() { return window ? SDL_GL_GetSwapInterval() : -1; }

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
    vsyncOn = on;
    intervalSet = -1;
    return ApplySwapInterval();
}

// SDL gives no window the ID 0, so it can stand for no window.
std::uint32_t Window::id() { return window ? SDL_GetWindowID(window) : 0; }
void* Window::nativeHandle() { return window; }

}  // namespace engine
