// The null back end: one draw call per item, the sky, and each GUI command.
#include "engine/render/NullRenderBackend.h"

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void NullRenderBackend::BeginFrame() {
    drawCalls_ = 0;
    cameras_ = 0;
}

void NullRenderBackend::RenderCamera(const Camera& camera, const DrawList& list) {
    ++cameras_;
    if (camera.clearFlags == CameraClearFlags::Skybox && RenderSettings::skybox()) ++drawCalls_;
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
