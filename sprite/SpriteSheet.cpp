// Sprite sheets: the engine's PNG decoder (engine/render/Image.h) and the fringe fix.
#include "sprite/SpriteSheet.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace courier {

namespace {

// Turns a PNG file into a texture, or reports only its size. Load goes through Size first, so a
// missing, empty or oversized picture is refused before any pixels are decoded. The decoded rows
// are then flipped into the texture's order, clear pixels are given nearby colours, and the result
// is uploaded. Failures come back as a message in `why`.
constexpr int kMaxSide = 8192;  // more than any sheet needs; a larger header is damage

// Gives every clear pixel the average colour of its coloured neighbours, a few rings out from
// each sprite, so bilinear filtering at a sprite's edge mixes in its own colour, not black.
void BleedColours(std::vector<std::uint8_t>& px, int w, int h) {
    std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < known.size(); ++i) known[i] = px[i * 4 + 3] > 0;
    // Pixels coloured in this ring are marked in `next` and become sources only in the following
    // one. Marking them in `known` at once would smear colours along the scan direction.
    std::vector<std::uint8_t> next = known;
    for (int ring = 0; ring < 4; ++ring) {
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                if (known[i]) continue;
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const std::size_t j = static_cast<std::size_t>(ny) * w + nx;
                        if (!known[j]) continue;
                        r += px[j * 4], g += px[j * 4 + 1], b += px[j * 4 + 2], ++n;
                    }
                if (!n) continue;
                // An average of at most eight bytes, so it fits a byte again: neighbours with red
                // 200 and 100 give 150.
                px[i * 4] = static_cast<std::uint8_t>(r / n);
                px[i * 4 + 1] = static_cast<std::uint8_t>(g / n);
                px[i * 4 + 2] = static_cast<std::uint8_t>(b / n);
                next[i] = 1;
                changed = true;
            }
        // Nothing changed means that no clear pixel touches a coloured one, so further rings would
        // do nothing either.
        if (!changed) break;
        known = next;
    }
}

// The size a PNG's header states, which the decoder refuses to report when it is 0.
bool HeaderSize(const std::string& bytes, long& width, long& height) {
    unsigned char h[24] = {};
    if (bytes.size() < sizeof h) return false;
    std::memcpy(h, bytes.data(), sizeof h);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return false;
    width = (long(h[16]) << 24) | (long(h[17]) << 16) | (long(h[18]) << 8) | long(h[19]);
    height = (long(h[20]) << 24) | (long(h[21]) << 16) | (long(h[22]) << 8) | long(h[23]);
    return true;
}

}  // namespace

namespace {

bool SizeOf(const std::string& path, const std::string& bytes, int& width, int& height, std::string& why) {
    long hw = 0, hh = 0;
    if (HeaderSize(bytes, hw, hh) && (hw == 0 || hh == 0)) {
        why = path + " has a sheet size of " + std::to_string(hw) + "x" + std::to_string(hh);
        return false;
    }
    if (std::string reason; !engine::PngSize(bytes, width, height, reason)) {
        why = "cannot read " + path + (reason.empty() ? std::string() : " (" + reason + ")");
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        why = path + " has a sheet size of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return true;
}

}  // namespace

bool SpriteSheet::Size(const std::string& path, int& width, int& height, std::string& why) {
    const engine::FileBytes file = engine::Assets::Read(path, engine::FileLimits::kImage);
    if (!file) {
        why = file.error;
        return false;
    }
    return SizeOf(path, file.bytes, width, height, why);
}

namespace {

// The sheet's pixels as a texture holds them (rows from the bottom, colours bled into the clear
// texels), or empty with `why`.
std::vector<std::uint8_t> SheetPixels(const std::string& path, int& w, int& h, std::string& why) {
    const engine::FileBytes file = engine::Assets::Read(path, engine::FileLimits::kImage);
    if (!file) {
        why = file.error;
        return {};
    }
    if (!SizeOf(path, file.bytes, w, h, why)) return {};
    engine::Image image;
    if (std::string reason; !engine::DecodePng(file.bytes, image, reason)) {
        why = "cannot decode " + path + (reason.empty() ? std::string() : " (" + reason + ")");
        return {};
    }
    w = image.width;
    h = image.height;
    // Files store the top row first; textures the bottom row.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> px(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<std::size_t>(h - 1 - y) * row], &image.rgba[static_cast<std::size_t>(y) * row], row);
    BleedColours(px, w, h);
    return px;
}

}  // namespace

std::shared_ptr<engine::Texture2D> SpriteSheet::Load(const std::string& path, std::string& why) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px = SheetPixels(path, w, h, why);
    if (px.empty()) return nullptr;
    auto tex = engine::Texture2D::Create(w, h);
    tex->LoadRawTextureData(std::move(px));
    tex->SetWrapMode(engine::TextureWrapMode::Clamp);
    tex->SetFilterMode(engine::FilterMode::Bilinear);
    tex->name = path;
    // The file can give the pixels again, so they need not stay once the renderer has them.
    tex->SetPixelSource([path, w, h] {
        int w2 = 0, h2 = 0;
        std::string why2;
        std::vector<std::uint8_t> again = SheetPixels(path, w2, h2, why2);
        if (again.empty() || w2 != w || h2 != h) {
            engine::Log::Warning("Sprites: " + (why2.empty() ? path + " changed size" : why2) + "; drawn again blank");
            return std::vector<std::uint8_t>();
        }
        return again;
    });
    return tex;
}

}  // namespace courier
