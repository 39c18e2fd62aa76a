// Window functions for a build without the window back end: opening fails with a clear line.
#include "engine/render/Window.h"

#ifndef COURIER_HAVE_GL
#include "engine/core/Log.h"

namespace engine {

bool Window::Open(const WindowOptions&) {
    Log::Error("Window: this build has no window support (configured with COURIER_WINDOW=OFF)");
    return false;
}
void Window::Close() {}
bool Window::isOpen() { return false; }
int Window::samples() { return 0; }
bool Window::isEs() { return false; }
bool Window::RecreateContext() { return false; }
bool Window::ContextUsable() { return true; }
void Window::Swap() {}
void Window::OnResize(int, int) {}
void Window::SetFullscreen(bool) {}
bool Window::fullscreen() { return false; }
bool Window::SetVsync(bool) { return false; }
int Window::swapInterval() { return -1; }
std::uint32_t Window::id() { return 0; }
void* Window::nativeHandle() { return nullptr; }

}  // namespace engine
#endif
