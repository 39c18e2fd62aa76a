// The null back end: one draw call per item, the sky, and each GUI command.
#include "engine/render/NullRenderBackend.h"

#include "engine/render/DrawList.h"

namespace engine {

void NullRenderBackend::BeginFrame(const FrameDescription&) {
    drawCalls_ = 0;
    cameras_ = 0;
}

void NullRenderBackend::RenderView(const ViewDescription& view, const DrawList& list) {
    ++cameras_;
    if (view.drawSky) ++drawCalls_;
    drawCalls_ += static_cast<int>(list.items().size());
}

void NullRenderBackend::DrawGUI(const std::vector<const GUI::Command*>& commands) {
    drawCalls_ += static_cast<int>(commands.size());
}

bool NullRenderBackend::ReadPixels(Image& out) {
    out = Image();
    return false;
}

}  // namespace engine
