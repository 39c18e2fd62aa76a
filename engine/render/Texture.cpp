// Texture sizes and sampling settings.
#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(int width, int height) : width_(width), height_(height) {}

void Texture::SetFilterMode(FilterMode m) {
    // Setting the mode it already has leaves version() alone, so an unchanged texture is not
    // uploaded to the GPU again.
    if (m != filterMode_) {
        filterMode_ = m;
        Touch();
    }
}

void Texture::SetWrapMode(TextureWrapMode m) {
    if (m != wrapMode_) {
        wrapMode_ = m;
        Touch();
    }
}

}  // namespace engine
