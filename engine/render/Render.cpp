// Frame-loop hooks for rendering: cameras by depth, then the GUI list, then any screenshot.
#include "engine/render/Render.h"

#include "engine/core/Application.h"
#include "engine/render/SvgTexture.h"

#include "engine/core/Engine.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/GUITexture.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Window.h"

#ifdef COURIER_HAVE_GL
#include "engine/render/gl/GLBackendFactory.h"
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {

namespace {
struct State {
    std::unique_ptr<RenderBackend> backend;
    std::vector<int> hooks;
    int lifecycle = 0;  // Application's handler for the way back from the background
    std::vector<Camera*> cameras;
    DrawList list;
    DrawList casters;
    FrameDescription frame;
    std::vector<const GUI::Command*> gui;
    bool frameOpen = false;
    int lastDrawCalls = 0;
    long lastTriangles = 0;
    long frames = 0;
    long contextRestores = 0;
    int loadsDrawn = 0;  // the scene loads counted when this frame's cameras were drawn
    std::string screenshotPath;
    bool screenshotPending = false;
    bool screenshotOk = false;
    std::string lastScreenshotPath;
    RenderQuality quality;
    std::vector<RenderQuality> warmUpAlso;
};
State& S() { return Engine::Current().Get<State>(); }
}  // namespace

namespace {
// The screen and the scene's look as this frame has them.
FrameDescription DescribeFrame(const RenderQuality& q) {
    FrameDescription f;
    f.width = Screen::width();
    f.height = Screen::height();
    f.skybox = RenderSettings::skybox().get();
    f.ambient = RenderSettings::ambientLight() * RenderSettings::ambientIntensity();
    f.fog = RenderSettings::fog();
    f.fogMode = RenderSettings::fogMode();
    f.fogColor = RenderSettings::fogColor();
    f.fogStartDistance = RenderSettings::fogStartDistance();
    f.fogEndDistance = RenderSettings::fogEndDistance();
    f.fogDensity = RenderSettings::fogDensity();
    // A shorter draw distance brings the fog in with it, so scenery never stops at a visible line.
    if (q.drawDistance < 1.0f && q.drawDistance > 0.0f) {
        f.fogStartDistance *= q.drawDistance;
        f.fogEndDistance *= q.drawDistance;
        f.fogDensity /= q.drawDistance;
    }
    if (const Light* sun = Light::sun()) {
        f.sunDirection = glm::normalize(sun->transform().forward());
        f.sunColor = sun->color * sun->intensity;
        if (sun->shadows != LightShadows::None) f.sunShadowStrength = std::max(sun->shadowStrength, 0.0f);
    }
    f.shadowResolution = std::clamp(std::min(RenderSettings::shadowResolution(), q.shadowResolution), 0, 4096);
    if (q.shadowTaps <= 0) f.shadowResolution = 0;
    f.shadowTaps = q.shadowTaps >= 4 ? 4 : 1;
    f.samples = q.samples > 1 ? q.samples : 0;
    f.renderScale = q.renderScale;
    return f;
}

// One camera's view; the shadow casters are gathered only when they will be drawn.
ViewDescription DescribeView(const Camera& cam, const FrameDescription& frame, bool backendShadows, DrawList& casters) {
    ViewDescription v;
    v.pixelRect = cam.pixelRect();
    v.view = cam.worldToCameraMatrix();
    v.projection = cam.projectionMatrix();
    v.position = cam.transform().position();
    v.drawSky = cam.clearFlags == CameraClearFlags::Skybox && frame.skybox;
    // A sky camera with no sky to draw clears to its background colour instead.
    v.clearColor = cam.clearFlags == CameraClearFlags::SolidColor || (cam.clearFlags == CameraClearFlags::Skybox && !v.drawSky);
    v.clearDepth = cam.clearFlags != CameraClearFlags::Nothing;
    v.backgroundColor = cam.backgroundColor;
    v.scene3D = !cam.orthographic;
    // The sun's shadow map is drawn once per frame, for the main camera.
    if (backendShadows && &cam == Camera::main() && !cam.orthographic && frame.sunShadowStrength > 0.0f &&
        frame.shadowResolution > 0) {
        // It covers a disc over the ground the camera looks at, nearest first (a chase camera looks
        // down on the vehicle): tight, so a texel stays a few centimetres.
        const float dist = std::max(RenderSettings::shadowDistance(), 1.0f);
        const Vector3 forward = cam.transform().forward();
        Vector3 flat(forward.x, 0.0f, forward.z);
        flat = glm::dot(flat, flat) > 1e-6f ? glm::normalize(flat) : Vector3(0, 0, 1);
        v.shadowFocus = v.position + flat * (dist * 0.4f);
        v.shadowRadius = dist * 0.5f;
        casters.BuildShadowCasters(v.shadowFocus, v.shadowRadius * 1.5f);
        if (!casters.items().empty()) v.shadowCasters = &casters;
    }
    return v;
}

// `any3D`: whether a perspective view is drawn this frame. Multisampling and the render scale serve
// the 3D picture; a frame of 2D views only (the splash, a menu without a 3D view) goes straight into
// the window, which spares the first frames the offscreen target and the driver's multisampled
// shader variants.
void OpenFrame(State& s, bool any3D) {
    s.frame = DescribeFrame(s.quality);
    if (!any3D) {
        s.frame.samples = 0;
        s.frame.renderScale = 1.0f;
    }
    s.backend->BeginFrame(s.frame);
    s.frameOpen = true;
}

bool Any3D(const std::vector<Camera*>& cameras) {
    return std::any_of(cameras.begin(), cameras.end(), [](const Camera* c) { return !c->orthographic; });
}

// Each of s.cameras (gathered already) into `frame`, in their drawing order.
void DrawCameras(State& s, const FrameDescription& frame) {
    const bool shadows = s.backend->drawsShadows();
    for (Camera* c : s.cameras) {
        s.list.Build(*c);
        s.backend->RenderView(DescribeView(*c, frame, shadows, s.casters), s.list);
    }
}

// A scene loaded at the end of this frame, after its cameras were drawn, is drawn once off screen
// before its first shown frame: the uploads and the driver's first use of each program, target and
// the multisampled resolve (tens of milliseconds on a software driver) fall in the load's frame,
// behind the fade, instead of in the first frame the player sees. A scene of 2D views only needs
// none of that (see OpenFrame).
void WarmUpNewScene(State& s) {
    if (!s.backend || !s.backend->warmsUp() || SceneManager::loadCount() == s.loadsDrawn) return;
    s.loadsDrawn = SceneManager::loadCount();
    Camera::GetAllCameras(s.cameras);
    if (!Any3D(s.cameras)) return;
    // The others first and this quality last, so its targets are the ones left standing.
    for (const RenderQuality& q : s.warmUpAlso) {
        const FrameDescription g = DescribeFrame(q);
        s.backend->BeginWarmUp(g);
        DrawCameras(s, g);
        s.backend->EndWarmUp();
    }
    const FrameDescription f = DescribeFrame(s.quality);
    s.backend->BeginWarmUp(f);
    DrawCameras(s, f);
    s.backend->EndWarmUp();
}

void AddHooks(State& s) {
    // Ids from before a FrameLoop::ClearHooks are gone already; removing them is harmless.
    for (int id : s.hooks) FrameLoop::RemoveHook(id);
    s.hooks.clear();
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::Render, [] {
        SvgTexture::DeliverReady();  // art drawn since the last frame shows in this one
        Render::RenderCameras();
    }, 0));
    // After the end of frame's scene load: the new scene is drawn once off screen.
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::EndOfFrame, [] { WarmUpNewScene(S()); }, 100));
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::GUI, [] { Render::BeginGUI(); }, -1000000));
    s.hooks.push_back(FrameLoop::AddHook(FramePhase::GUI, [] { Render::EndGUI(); }, 1000000));
    // Back from the background with the GL context gone (a phone may take it while the app is away):
    // everything is rebuilt before the next frame is drawn.
    if (s.lifecycle) Application::RemoveLifecycleHandler(s.lifecycle);
    s.lifecycle = Application::AddLifecycleHandler([](bool paused) {
        RenderBackend* b = Render::backend();
        if (paused || !b || b->kind() != RenderBackendKind::GL || Window::ContextUsable()) return;
        Log::Warning("Render: the GL context was lost while the app was away; rebuilding it");
        Render::RestoreContext();
    });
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
    if (s.lifecycle) Application::RemoveLifecycleHandler(s.lifecycle);
    s.lifecycle = 0;
    s.backend.reset();
    s.frameOpen = false;
    s.lastDrawCalls = 0;
    s.frames = 0;
    if (s.screenshotPending) {
        Log::Error("Screenshot \"" + s.screenshotPath + "\" not written: the renderer shut down first");
        s.screenshotPending = false;
        s.screenshotOk = false;
        s.lastScreenshotPath = s.screenshotPath;
    }
}

void Render::SetWarmUpAlso(std::vector<RenderQuality> qualities) { S().warmUpAlso = std::move(qualities); }
const std::vector<RenderQuality>& Render::warmUpAlso() { return S().warmUpAlso; }

void Render::SetQuality(const RenderQuality& q) {
    RenderQuality& c = S().quality;
    c.samples = q.samples >= 4 ? 4 : q.samples >= 2 ? 2 : 0;
    c.renderScale = std::isfinite(q.renderScale) ? std::clamp(q.renderScale, 0.25f, 1.0f) : 1.0f;
    c.shadowTaps = q.shadowTaps >= 4 ? 4 : q.shadowTaps >= 1 ? 1 : 0;
    c.shadowResolution = std::clamp(q.shadowResolution, 0, 4096);
    c.drawDistance = std::isfinite(q.drawDistance) ? std::clamp(q.drawDistance, 0.25f, 1.0f) : 1.0f;
}

const RenderQuality& Render::quality() { return S().quality; }

long Render::contextRestores() { return S().contextRestores; }

bool Render::RestoreContext() {
    State& s = S();
    if (!s.backend || s.backend->kind() != RenderBackendKind::GL) {
        Log::Error("Render: no OpenGL renderer whose context could be restored");
        return false;
    }
#ifdef COURIER_HAVE_GL
    // The old objects die with the old context: the back end forgets them rather than delete them
    // from the new one.
    s.backend->AbandonContext();
    s.backend.reset();
    s.frameOpen = false;
    if (!Window::RecreateContext()) {
        s.backend = std::make_unique<NullRenderBackend>();
        return false;
    }
    s.backend = CreateGLBackend();
    if (!s.backend) {
        Log::Error("Render: the OpenGL back end did not start again on the new context; drawing nothing");
        s.backend = std::make_unique<NullRenderBackend>();
        return false;
    }
    Log::Info("Render: the OpenGL context was made again; every GPU resource is rebuilt");
    ++s.contextRestores;
    return true;
#else
    return false;
#endif
}

void Render::PrepareInBackground(const std::string& cacheFolder) {
#ifdef COURIER_HAVE_GL
    PrepareGLFonts(cacheFolder);
#else
    (void)cacheFolder;
#endif
}

bool Render::installed() { return S().backend != nullptr; }
RenderBackend* Render::backend() { return S().backend.get(); }
int Render::drawCalls() { return S().lastDrawCalls; }
long Render::triangles() { return S().lastTriangles; }
long long Render::gpuBytes() { return S().backend ? S().backend->gpuBytes() : 0; }
GpuMemory Render::gpuMemory() { return S().backend ? S().backend->gpuMemory() : GpuMemory{}; }
long Render::framesRendered() { return S().frames; }

void Render::RenderCameras() {
    State& s = S();
    if (!s.backend) return;
    s.loadsDrawn = SceneManager::loadCount();
    Camera::GetAllCameras(s.cameras);
    OpenFrame(s, Any3D(s.cameras));
    DrawCameras(s, s.frame);
}

void Render::BeginGUI() { GUI::BeginFrame(); }

void Render::EndGUI() {
    State& s = S();
    if (!s.backend) return;
    if (!s.frameOpen) {
        // A GUI pass with no Render phase before it (a test driving the hooks) still needs a frame.
        OpenFrame(s, false);
    }
    GUITexture::RecordAll();
    GUI::SortedForDrawing(s.gui);
    s.backend->DrawGUI(s.gui);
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
    s.lastDrawCalls = s.backend->drawCalls();
    s.lastTriangles = s.backend->triangles();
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
