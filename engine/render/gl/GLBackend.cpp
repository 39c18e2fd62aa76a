// The OpenGL back end (being written: until it lands, Install(GL) reports it and draws nothing).
#include "engine/render/gl/GLBackendFactory.h"

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<RenderBackend> CreateGLBackend() {
    Log::Error("Render: the OpenGL back end is not in this build yet");
    return nullptr;
}

}  // namespace engine
