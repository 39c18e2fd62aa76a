// Base of every texture: size, sampling settings and a change counter the GPU copy follows.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture : public Object {
public:
    Texture(int width, int height);
    ~Texture() override = default;

    std::string name;

    int width() const { return width_; }
    int height() const { return height_; }

    FilterMode filterMode() const { return filterMode_; }
    void SetFilterMode(FilterMode m);
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode m);

    // Grows whenever the pixels or sampling settings change in a way the GPU copy must follow.
    std::uint64_t version() const { return version_; }

protected:
    void Touch() { ++version_; }
    int width_;
    int height_;

private:
    FilterMode filterMode_ = FilterMode::Bilinear;
    TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
    std::uint64_t version_ = 1;
};

}  // namespace engine
