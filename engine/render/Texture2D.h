// A texture made at run time from RGBA pixels; changes reach the GPU after Apply().
#pragma once

#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Texture2D : public Texture {
public:
    // Sizes below 1 are raised to 1 (and logged): a texture always has a pixel to sample.
    Texture2D(int width, int height);

    static std::shared_ptr<Texture2D> Create(int width, int height) {
        return std::make_shared<Texture2D>(width, height);
    }
    // A 1x1 texture of one colour, e.g. the white overlay of a fade.
    static std::shared_ptr<Texture2D> Solid(const Color& c);

    // Pixel (0, 0) is the bottom-left corner. Out-of-range writes are ignored with a log line;
    // reads clamp (Clamp) or wrap (Repeat) as the wrap mode says.
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    // Row by row from the bottom; the count must be width * height, else nothing changes (logged).
    void SetPixels(const std::vector<Color>& colors);
    std::vector<Color> GetPixels() const;
    // Raw RGBA8 rows from the bottom, width * height * 4 bytes; a wrong size is refused (logged).
    bool LoadRawTextureData(const std::vector<std::uint8_t>& rgba);
    bool LoadRawTextureData(std::vector<std::uint8_t>&& rgba);
    // Makes SetPixel/SetPixels visible to the renderer.
    void Apply();
    // Changes the size; the pixels become transparent black.
    void Resize(int width, int height);

    // RGBA8, rows from the bottom, as uploaded at the last Apply(); made again from the pixel
    // source when they were let go.
    const std::vector<std::uint8_t>& appliedPixels() const;

    // How the applied pixels can be made again (an SVG file's drawing). With one, the renderer lets
    // the bytes go once it has uploaded them, and they are made again when next needed (a lost GL
    // context, a read). Any change to the pixels forgets the source.
    using PixelSource = std::function<std::vector<std::uint8_t>()>;
    void SetPixelSource(PixelSource source);
    bool hasPixelSource() const { return static_cast<bool>(source_); }
    // The renderer holds the applied pixels: with a source, the bytes (and any float copy) go.
    void ReleaseUploadedPixels() const;
    // Whether the bytes are in memory (false after ReleaseUploadedPixels, until next needed).
    bool pixelsInMemory() const { return !released_; }

private:
    int Index(int x, int y) const;
    // The bytes back from the source after ReleaseUploadedPixels.
    void Restore() const;
    // The float copy for editing is made from the bytes on first use (most textures never need one).
    void EnsureFloats() const;
    mutable std::vector<Color> pixels_;
    mutable bool floatsValid_ = false;
    mutable std::vector<std::uint8_t> applied_;
    mutable bool released_ = false;
    PixelSource source_;
};

}  // namespace engine
