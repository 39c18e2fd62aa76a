// Frame-loop hooks for rendering: cameras by depth, then the GUI list, then any screenshot.
#include "engine/render/Render.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GUITexture.h"
#include "engine/render/NullRenderBackend.h"

#ifdef COURIER_HAVE_GL
#include "engine/render/gl/GLBackendFactory.h"
#endif

#include <memory>
#include <vector>

namespace engine {

namespace {
// Keeps one renderer state per Engine and drives it from three frame-loop hooks. RenderCameras
// opens the back end's frame and draws a list for each camera; BeginGUI starts the GUI list;
// EndGUI adds the GUI textures, draws the sorted commands, serves a waiting screenshot and closes
// the frame. Install chooses the back end and registers the hooks, and Shutdown undoes both. A
// screenshot request only leaves a path and a flag here, and its outcome can be read once EndGUI
// has run.
struct State {
    std::unique_ptr<RenderBackend> backend;
    std::vector<int> hooks;
    std::vector<Camera*> cameras;
    DrawList list;
    std::vector<const GUI::Command*> gui;
    bool frameOpen = false;
    int lastDrawCalls = 0;
    long frames = 0;
    std::string screenshotPath;
    bool screenshotPending = false;
    bool screenshotOk = false;
    std::string lastScreenshotPath;
};
State& S() { return Engine::Current().Get<State>(); }
}  // namespace

namespace {
// Removing the old ids first keeps a repeated Install from registering the hooks twice, which
// would render each frame twice.
void AddHooks(State& s) {
    // Ids from before a FrameLoop::ClearHooks are gone already; removing them is harmless.
    for (int id : s.hooks) FrameLoop::RemoveHook(id);
    s.hooks.clear();
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::Render, [] { Render::RenderCameras(); }, 0));
    // The two extreme orders bracket the other GUI hooks: the list must be started before they
    // record and drawn after they finish.
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::GUI, [] { Render::BeginGUI(); }, -1000000));
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::GUI, [] { Render::EndGUI(); }, 1000000));
}
}  // namespace

bool Render::Install(RenderBackendKind kind) {
    State& s = S();
    // The comparison uses the back end actually running. If GL failed earlier and the null one
    // took over, asking for GL again does not match, so it is tried afresh.
    if (s.backend && s.backend->kind() == kind) {
        AddHooks(s);  // the same back end; its hooks come back if ClearHooks took them
        return true;
    }
    // The old back end goes before the new one is created, and a screenshot still waiting on it is
    // reported as failed.
    Shutdown();
    bool ok = true;
    if (kind == RenderBackendKind::GL) {
#ifdef COURIER_HAVE_GL
        s.backend = CreateGLBackend();
        if (!s.backend) {
            Log::Error("Render: the OpenGL back end did not start; drawing nothing");
            ok = false;
        }
#else
        Log::Error("Render: this build has no OpenGL back end; drawing nothing");
        ok = false;
#endif
    }
    // A failed GL start still leaves a working null back end, so the frame loop runs on; only the
    // return value and the log tell the caller.
    if (!s.backend) s.backend = std::make_unique<NullRenderBackend>();
    AddHooks(s);
    s.frames = 0;
    return ok;
}

void Render::Shutdown() {
    State& s = S();
    for (int id : s.hooks) FrameLoop::RemoveHook(id);
    s.hooks.clear();
    s.backend.reset();
    s.frameOpen = false;
    s.lastDrawCalls = 0;
    s.frames = 0;
    // Settling the request as failed lets code that polls screenshotPending stop waiting.
    if (s.screenshotPending) {
        Log::Error("Screenshot \"" + s.screenshotPath + "\" not written: the renderer shut down first");
        s.screenshotPending = false;
        s.screenshotOk = false;
        s.lastScreenshotPath = s.screenshotPath;
    }
}

bool Render::installed() { return S().backend != nullptr; }
RenderBackend* Render::backend() { return S().backend.get(); }
int Render::drawCalls() { return S().lastDrawCalls; }
long Render::framesRendered() { return S().frames; }

void Render::RenderCameras() {
    State& s = S();
    if (!s.backend) return;
    s.backend->BeginFrame();
    s.frameOpen = true;
    Camera::GetAllCameras(s.cameras);
    for (Camera* c : s.cameras) {
        // One list is rebuilt for every camera, so its contents hold only until the next Build.
        s.list.Build(*c);
        s.backend->RenderCamera(*c, s.list);
    }
}

void Render::BeginGUI() { GUI::BeginFrame(); }

void Render::EndGUI() {
    State& s = S();
    if (!s.backend) return;
    if (!s.frameOpen) {
        // A GUI pass with no Render phase before it (a test driving the hooks) still needs a frame.
        s.backend->BeginFrame();
        s.frameOpen = true;
    }
    // Textures must be recorded before the sort, so that they are ordered by depth together with
    // the other commands.
    GUITexture::RecordAll();
    GUI::SortedForDrawing(s.gui);
    s.backend->DrawGUI(s.gui);
    // The pixels are read after the GUI is drawn and before the frame ends, so the picture
    // includes the GUI. The flag is cleared first, so a failed read is not retried on the next
    // frame.
    if (s.screenshotPending) {
        s.screenshotPending = false;
        Image img;
        if (s.backend->ReadPixels(img)) {
            s.screenshotOk = WritePng(s.screenshotPath, img);
            if (s.screenshotOk) Log::Info("Screenshot written: " + s.screenshotPath);
        } else {
            Log::Error("Screenshot \"" + s.screenshotPath + "\" not written: no window to read the frame from");
            s.screenshotOk = false;
        }
        s.lastScreenshotPath = s.screenshotPath;
    }
    s.backend->EndFrame();
    s.frameOpen = false;
    // Copied once the frame is complete, so drawCalls() reports the last finished frame, not a
    // partial count.
    s.lastDrawCalls = s.backend->drawCalls();
    ++s.frames;
}

void Render::RequestScreenshot(std::string path) {
    State& s = S();
    // An empty path changes nothing: an earlier request stays pending and the last result stands.
    if (path.empty()) {
        Log::Error("Screenshot not taken: no file name given");
        return;
    }
    if (!s.backend) {
        Log::Error("Screenshot \"" + path + "\" not written: the renderer is not installed");
        s.screenshotOk = false;
        s.lastScreenshotPath = path;
        return;
    }
    // There is room for one request, so a second one before the frame ends replaces the first.
    s.screenshotPath = std::move(path);
    s.screenshotPending = true;
}

bool Render::screenshotPending() { return S().screenshotPending; }
bool Render::lastScreenshotOk() { return S().screenshotOk; }
const std::string& Render::lastScreenshotPath() { return S().lastScreenshotPath; }

bool Render::ReadPixels(Image& out) {
    State& s = S();
    // Without a back end this returns false and leaves out untouched.
    return s.backend && s.backend->ReadPixels(out);
}

}  // namespace engine
