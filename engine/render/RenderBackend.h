// What draws a frame: the null back end (counts only) or the OpenGL one.
#pragma once

#include "engine/render/GUI.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

namespace engine {

class Camera;
class DrawList;

enum class RenderBackendKind { Null, GL };

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual RenderBackendKind kind() const = 0;

    // Frame order: BeginFrame, RenderCamera for each camera by depth, DrawGUI, EndFrame.
    virtual void BeginFrame() = 0;
    virtual void RenderCamera(const Camera& camera, const DrawList& list) = 0;
    virtual void DrawGUI(const std::vector<const GUI::Command*>& commands) = 0;
    virtual void EndFrame() = 0;

    // The frame drawn so far (before the swap). False where there are no pixels (null back end).
    virtual bool ReadPixels(Image& out) = 0;

    // Draw calls since BeginFrame.
    int drawCalls() const { return drawCalls_; }

protected:
    int drawCalls_ = 0;
};

}  // namespace engine
