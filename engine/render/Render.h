// The renderer's entry point: installs a back end into the frame loop, counts draw calls, takes screenshots.
#pragma once

#include "engine/render/Image.h"
#include "engine/render/RenderBackend.h"

#include <string>

namespace engine {

class Render {
public:
    // Adds the Render and GUI hooks with the chosen back end. GL needs an open Window; without one
    // (or in a build without GL) it logs why and installs the null back end, returning false.
    // Installing again with the same kind keeps the back end and puts its hooks back (after a
    // FrameLoop::ClearHooks), never twice; another kind replaces the back end.
    static bool Install(RenderBackendKind kind = RenderBackendKind::Null);
    static void Shutdown();
    static bool installed();
    static RenderBackend* backend();

    // Draw calls of the last completed frame (cameras, sky, shadow pass and GUI).
    static int drawCalls();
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
