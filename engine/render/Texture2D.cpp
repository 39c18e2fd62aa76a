// Run-time textures: RGBA8 as uploaded, and a float copy for editing only once something edits
// (art loaded as raw bytes, most of the game's, never needs the copy: four times its size).
#include "engine/render/Texture2D.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
int SaneSize(int v, const char* what) {
    if (v >= 1) return v;
    Log::Warning(std::string("Texture2D: ") + what + " " + std::to_string(v) + " raised to 1");
    return 1;
}
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Math::Clamp01(v) * 255.0f)); }
int Wrap(int v, int n, bool repeat) {
    if (repeat) {
        const int m = v % n;
        return m < 0 ? m + n : m;
    }
    return std::clamp(v, 0, n - 1);
}
}  // namespace

Texture2D::Texture2D(int width, int height) : Texture(SaneSize(width, "width"), SaneSize(height, "height")) {
    applied_.assign(PixelCount() * 4, 255);
    Touch();
}

std::size_t Texture2D::PixelCount() const { return static_cast<std::size_t>(width_) * height_; }

void Texture2D::Editable() {
    if (!pixels_.empty()) return;
    pixels_.resize(PixelCount());
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        pixels_[i] = Color(applied_[i * 4] / 255.0f, applied_[i * 4 + 1] / 255.0f, applied_[i * 4 + 2] / 255.0f,
                           applied_[i * 4 + 3] / 255.0f);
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
    Editable();
    pixels_[Index(x, y)] = c;
}

Color Texture2D::GetPixel(int x, int y) const {
    const bool repeat = wrapMode() == TextureWrapMode::Repeat;
    const int i = Index(Wrap(x, width_, repeat), Wrap(y, height_, repeat));
    if (!pixels_.empty()) return pixels_[i];
    const std::uint8_t* p = &applied_[static_cast<std::size_t>(i) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != PixelCount()) {
        Log::Warning("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for " +
                     std::to_string(PixelCount()) + " pixels; nothing changed");
        return;
    }
    pixels_ = colors;
}

std::vector<Color> Texture2D::GetPixels() const {
    if (!pixels_.empty()) return pixels_;
    std::vector<Color> out(PixelCount());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = Color(applied_[i * 4] / 255.0f, applied_[i * 4 + 1] / 255.0f, applied_[i * 4 + 2] / 255.0f,
                       applied_[i * 4 + 3] / 255.0f);
    return out;
}

bool Texture2D::LoadRawTextureData(const std::vector<std::uint8_t>& rgba) {
    if (rgba.size() != PixelCount() * 4) {
        Log::Warning("Texture2D.LoadRawTextureData: " + std::to_string(rgba.size()) + " bytes for " +
                     std::to_string(width_) + "x" + std::to_string(height_) + " RGBA; nothing changed");
        return false;
    }
    std::vector<Color>().swap(pixels_);  // the bytes are the pixels now
    applied_ = rgba;
    Touch();
    return true;
}

void Texture2D::Apply() {
    if (pixels_.empty()) {
        Touch();  // nothing edited since the bytes were set
        return;
    }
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
    std::vector<Color>().swap(pixels_);
    applied_.assign(PixelCount() * 4, 0);
    Touch();
}

}  // namespace engine
