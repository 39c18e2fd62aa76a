// A back end with no output that counts what the GL one would draw, for headless runs and tests.
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend : public RenderBackend {
public:
    RenderBackendKind kind() const override { return RenderBackendKind::Null; }
    void BeginFrame(const FrameDescription& frame) override;
    void RenderView(const ViewDescription& view, const DrawList& list) override;
    void DrawGUI(const std::vector<const GUI::Command*>& commands) override;
    void EndFrame() override {}
    bool ReadPixels(Image& out) override;

    // Cameras rendered since BeginFrame.
    int camerasRendered() const { return cameras_; }

private:
    int cameras_ = 0;
};

}  // namespace engine
