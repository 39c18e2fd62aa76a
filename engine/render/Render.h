// The renderer's entry point: installs a back end into the frame loop, counts draw calls, takes screenshots.
#pragma once

#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderQuality.h"

#include <string>
#include <vector>

namespace engine {

class Render {
public:
    // Adds the Render and GUI hooks with the chosen back end. GL needs an open Window; without one
    // (or in a build without GL) it logs why and installs the null back end, returning false.
    // Installing again with the same kind keeps the back end and puts its hooks back (after a
    // FrameLoop::ClearHooks), never twice; another kind replaces the back end.
    static bool Install(RenderBackendKind kind = RenderBackendKind::Null);
    static void Shutdown();
    // Work the GL renderer can do before its context exists (the fonts' glyphs), on a worker thread
    // while the window and the driver load. The atlases are cached in `cacheFolder` (the save
    // folder; "" for no cache). Nothing in builds without GL.
    static void PrepareInBackground(const std::string& cacheFolder);
    static bool installed();
    static RenderBackend* backend();

    // The picture's quality from the next frame on (kept across scene loads; values are clamped).
    static void SetQuality(const RenderQuality& quality);
    static const RenderQuality& quality();
    // Qualities a new scene's warm-up also draws once, before its own, so that a switch to one of
    // them later in the scene (the auto setting stepping down) finds its programs compiled and its
    // targets' first use behind the load, not in the switch's frame. Cleared with an empty list.
    static void SetWarmUpAlso(std::vector<RenderQuality> qualities);
    static const std::vector<RenderQuality>& warmUpAlso();

    // After the GL context was lost (or to lose it on purpose, `gl-context-lost`): makes a new context
    // on the window and a new back end, which rebuilds every GPU object (meshes, textures, SVG art,
    // font atlases, programs, shadow map) from what the engine keeps, the next frame as before.
    // False, logged, when there is no GL back end or the context could not be made again (the null
    // back end then draws nothing).
    static bool RestoreContext();
    // Contexts made again since the engine started (the frames after one rebuild what was lost).
    static long contextRestores();

    // Draw calls of the last completed frame (cameras, sky, shadow pass and GUI).
    static int drawCalls();
    // Triangles of the last completed frame, every pass.
    static long triangles();
    // GPU memory the back end holds now (textures, buffers, render targets, shadow map, atlases).
    static long long gpuBytes();
    static GpuMemory gpuMemory();
    // Frames completed since Install.
    static long framesRendered();

    // The next completed frame is written as a PNG at `path`, read back before the buffer swap.
    // With the null back end the request fails with a log line.
    static void RequestScreenshot(std::string path);
    static bool screenshotPending();
    // The last screenshot's outcome (false before any).
    static bool lastScreenshotOk();
    static const std::string& lastScreenshotPath();

    // The frame as drawn so far (tests). False with the null back end.
    static bool ReadPixels(Image& out);

    // The hook bodies, public for tests that drive one step at a time.
    static void RenderCameras();
    static void BeginGUI();
    static void EndGUI();
};

}  // namespace engine
