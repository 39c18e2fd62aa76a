// Sprite-sheet pictures: PNG files read into textures, with clear pixels coloured from their
// neighbours so filtering leaves no dark fringe around a sprite.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace courier {

class SpriteSheet {
public:
    // The picture at `path` as a clamped, bilinear texture; null with `why` filled when the file is
    // missing, not a PNG, damaged, or has no pixels.
    static std::shared_ptr<engine::Texture2D> Load(const std::string& path, std::string& why);
    // The picture's size without decoding it; false with `why` filled as Load does.
    static bool Size(const std::string& path, int& width, int& height, std::string& why);
};

}  // namespace courier
