// What draws a frame: the null back end (counts only) or the OpenGL one.
#pragma once

#include "engine/render/FrameDescription.h"
#include "engine/render/GUI.h"
#include "engine/render/Image.h"
#include "engine/render/ViewDescription.h"

#include <string>
#include <vector>

namespace engine {

class DrawList;

enum class RenderBackendKind { Null, GL };

// GPU memory a back end holds, by kind of resource, in bytes.
struct GpuMemory {
    long long buffers = 0;        // meshes' vertex and index buffers, the stream buffer
    long long textures = 0;       // textures with their mip chains
    long long fontAtlases = 0;
    long long shadowMap = 0;
    long long targetColor = 0;    // offscreen colour: the multisampled picture and any resolve target
    long long targetDepth = 0;    // the offscreen picture's depth
    long long total() const { return buffers + textures + fontAtlases + shadowMap + targetColor + targetDepth; }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RenderBackendKind kind() const = 0;

    // Frame order: BeginFrame, RenderView for each camera by depth, DrawGUI, EndFrame. Everything a
    // back end draws comes in through these calls; it reads no screen, camera or scene state.
    virtual void BeginFrame(const FrameDescription& frame) = 0;
    virtual void RenderView(const ViewDescription& view, const DrawList& list) = 0;
    virtual void DrawGUI(const std::vector<const GUI::Command*>& commands) = 0;
    virtual void EndFrame() = 0;

    // The frame drawn so far (before the swap), at the size BeginFrame gave. False where there are
    // no pixels (null back end).
    virtual bool ReadPixels(Image& out) = 0;

    // A frame drawn off screen only, never shown: BeginWarmUp, RenderView for each camera, EndWarmUp.
    // What a newly loaded scene's first frame would pay (uploads, the driver's first use of each
    // program and target) is paid here instead, in the load's frame behind the fade. The window's
    // picture and the last frame's counts are left as they were.
    virtual void BeginWarmUp(const FrameDescription&) {}
    virtual void EndWarmUp() {}
    virtual bool warmsUp() const { return false; }

    // Whether views should carry shadow casters: gathering them costs a walk over the renderers.
    virtual bool drawsShadows() const { return false; }

    // The context the back end's objects live in is gone or about to go (a phone's lost context, the
    // `gl-context-lost` script command): forget every object without deleting it.
    virtual void AbandonContext() {}

    // GPU memory the back end has allocated now, by kind.
    virtual GpuMemory gpuMemory() const { return {}; }
    long long gpuBytes() const { return gpuMemory().total(); }

    // Draw calls and triangles since BeginFrame.
    int drawCalls() const { return drawCalls_; }
    long triangles() const { return triangles_; }

protected:
    int drawCalls_ = 0;
    long triangles_ = 0;
};

}  // namespace engine
