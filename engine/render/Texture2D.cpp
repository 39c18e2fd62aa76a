// Run-time textures: pixels kept as RGBA8 for upload (let go once uploaded when they can be made
// again) and as floats only for editing.
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// Keeps one image in two forms: the RGBA8 bytes the renderer uploads, and a float copy filled in
// when something edits or reads pixels. Edits land in the floats and stay out of the bytes until
// Apply converts them back and raises the version; raw loads and resizes replace the bytes and
// drop the floats. When a pixel source is set, the bytes can be released after upload, and
// whatever needs them next goes through Restore first. Edits, loads and resizes clear that source,
// since it could no longer reproduce the picture.
int SaneSize(int v, const char* what) {
    if (v >= 1) return v;
    Log::Warning(std::string("Texture2D: ") + what + " " + std::to_string(v) + " raised to 1");
    return 1;
}
// Clamps, then rounds to nearest: 0.5 gives 127.5 and so 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }
int Wrap(int v, int n, bool repeat) {
    if (repeat) {
        // C++ remainders keep the sign of v, so -1 % 4 is -1 and the next line turns it into 3.
        const int m = v % n;
        return m < 0 ? m + n : m;
    }
    return std::clamp(v, 0, n - 1);
}
}  // namespace

Texture2D::Texture2D(int width, int height) : Texture(SaneSize(width, "width"), SaneSize(height, "height")) {
    // White, as bytes only: the float copy is made when something edits or reads the pixels.
    applied_.assign(static_cast<std::size_t>(width_) * height_ * 4, 255);
    Touch();
}

void Texture2D::EnsureFloats() const {
    if (floatsValid_) return;
    // Released bytes must come back first, or the float copy would be sized from an empty buffer.
    Restore();
    pixels_.resize(applied_.size() / 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = Color(applied_[i * 4] / 255.0f, applied_[i * 4 + 1] / 255.0f, applied_[i * 4 + 2] / 255.0f,
                           applied_[i * 4 + 3] / 255.0f);
    floatsValid_ = true;
}

std::shared_ptr<Texture2D> Texture2D::Solid(const Color& c) {
    auto t = Create(1, 1);
    t->SetPixel(0, 0, c);
    t->Apply();
    return t;
}

int Texture2D::Index(int x, int y) const { return y * width_ + x; }

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        Log::Warning("Texture2D.SetPixel: (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside " +
                     std::to_string(width_) + "x" + std::to_string(height_));
        return;
    }
    // The whole picture is converted before the write, so the untouched pixels keep their values;
    // the source goes only afterwards, as Restore may need it here.
    EnsureFloats();
    pixels_[Index(x, y)] = c;
    source_ = nullptr;
}

Color Texture2D::GetPixel(int x, int y) const {
    const bool repeat = wrapMode() == TextureWrapMode::Repeat;
    EnsureFloats();
    return pixels_[Index(Wrap(x, width_, repeat), Wrap(y, height_, repeat))];
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    if (colors.size() != count) {
        Log::Warning("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for " +
                     std::to_string(count) + " pixels; nothing changed");
        return;
    }
    // Clears the released state while the source still exists; otherwise a later Restore would
    // call an empty function.
    Restore();
    pixels_ = colors;
    floatsValid_ = true;
    source_ = nullptr;
}

std::vector<Color> Texture2D::GetPixels() const {
    EnsureFloats();
    return pixels_;
}

bool Texture2D::LoadRawTextureData(const std::vector<std::uint8_t>& rgba) {
    // The temporary copy selects the rvalue overload, which does the check and the move.
    return LoadRawTextureData(std::vector<std::uint8_t>(rgba));
}

bool Texture2D::LoadRawTextureData(std::vector<std::uint8_t>&& rgba) {
    if (rgba.size() != static_cast<std::size_t>(width_) * height_ * 4) {
        Log::Warning("Texture2D.LoadRawTextureData: " + std::to_string(rgba.size()) + " bytes for " +
                     std::to_string(width_) + "x" + std::to_string(height_) + " RGBA; nothing changed");
        return false;
    }
    // The floats follow from the bytes when first asked for.
    applied_ = std::move(rgba);
    released_ = false;
    source_ = nullptr;
    floatsValid_ = false;
    pixels_.clear();
    Touch();
    return true;
}

const std::vector<std::uint8_t>& Texture2D::appliedPixels() const {
    Restore();
    return applied_;
}

void Texture2D::SetPixelSource(PixelSource source) { source_ = std::move(source); }

void Texture2D::ReleaseUploadedPixels() const {
    if (!source_ || released_) return;
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity.
    std::vector<std::uint8_t>().swap(applied_);
    std::vector<Color>().swap(pixels_);
    floatsValid_ = false;
    released_ = true;
}

void Texture2D::Restore() const {
    if (!released_) return;
    released_ = false;
    // The version stays as it is, because the GPU copy already matches these pixels.
    applied_ = source_();
    const std::size_t want = static_cast<std::size_t>(width_) * height_ * 4;
    if (applied_.size() != want) {
        // An empty result turns transparent black without a log line; only a wrong non-zero size
        // is reported.
        if (!applied_.empty())
            Log::Warning("Texture2D \"" + name + "\": its pixels came back as " + std::to_string(applied_.size()) +
                         " bytes for " + std::to_string(width_) + "x" + std::to_string(height_) + "; blank");
        applied_.assign(want, 0);
    }
}

void Texture2D::Apply() {
    EnsureFloats();
    source_ = nullptr;
    applied_.resize(pixels_.size() * 4);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        applied_[i * 4] = ToByte(pixels_[i].r);
        applied_[i * 4 + 1] = ToByte(pixels_[i].g);
        applied_[i * 4 + 2] = ToByte(pixels_[i].b);
        applied_[i * 4 + 3] = ToByte(pixels_[i].a);
    }
    Touch();
}

void Texture2D::Resize(int width, int height) {
    width_ = SaneSize(width, "width");
    height_ = SaneSize(height, "height");
    applied_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    // Nothing is left to restore: the old source would return bytes for the previous size.
    released_ = false;
    source_ = nullptr;
    floatsValid_ = false;
    pixels_.clear();
    Touch();
}

}  // namespace engine
