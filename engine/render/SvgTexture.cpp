// SVG rasterising with SDL2_image (nanosvg inside), and the cache of rasterised textures.
#include "engine/render/SvgTexture.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#ifdef COURIER_HAVE_SDL_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace engine {

namespace {

constexpr int kMaxSide = 4096;

std::map<std::tuple<std::string, int, int>, std::shared_ptr<Texture2D>>& Cache() {
    static std::map<std::tuple<std::string, int, int>, std::shared_ptr<Texture2D>> cache;
    return cache;
}

// Files refused once, so that art used at several sizes logs its refusal once.
std::set<std::string>& Refused() {
    static std::set<std::string> refused;
    return refused;
}

std::shared_ptr<Texture2D> Flat(int w, int h) {
    auto t = Texture2D::Create(w, h);
    std::vector<std::uint8_t> clear(static_cast<std::size_t>(t->width()) * t->height() * 4, 0);
    t->LoadRawTextureData(clear);
    return t;
}

std::shared_ptr<Texture2D> Rasterise(const std::string& svg, int w, int h, const std::string& source) {
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
#ifdef COURIER_HAVE_SDL_IMAGE
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) {
        Log::Warning("SVG: " + source + " could not be drawn (" + IMG_GetError() + "); using a blank texture");
        return Flat(w, h);
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        Log::Warning("SVG: " + source + " could not be converted (" + SDL_GetError() + "); using a blank texture");
        return Flat(w, h);
    }
    // The drawing fits inside the asked size with its own aspect; centre it in a texture of that size.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    const int ox = (w - std::min(w, s->w)) / 2, oy = (h - std::min(h, s->h)) / 2;
    SDL_LockSurface(s);
    for (int y = 0; y < std::min(h, s->h); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        // SDL's rows run top-down, the texture's bottom-up.
        const int ty = h - 1 - (oy + y);
        std::memcpy(&rgba[(static_cast<std::size_t>(ty) * w + ox) * 4], row, static_cast<std::size_t>(std::min(w, s->w)) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    auto t = Texture2D::Create(w, h);
    t->LoadRawTextureData(rgba);
    t->SetWrapMode(TextureWrapMode::Clamp);
    t->name = source;
    return t;
#else
    (void)svg;
    static bool told = false;
    if (!told) {
        told = true;
        Log::Warning("SVG: this build has no SDL2_image; interface art is drawn blank (first: " + source + ")");
    }
    return Flat(w, h);
#endif
}

}  // namespace

bool SvgTexture::available() {
#ifdef COURIER_HAVE_SDL_IMAGE
    return true;
#else
    return false;
#endif
}

std::shared_ptr<Texture2D> SvgTexture::FromText(const std::string& svg, int width, int height, const std::string& source) {
    return Rasterise(svg, width, height, source);
}

std::shared_ptr<Texture2D> SvgTexture::Load(const std::string& path, int width, int height) {
    const auto key = std::make_tuple(path, width, height);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const FileBytes file = Assets::Read(path, FileLimits::kSvg);
    std::shared_ptr<Texture2D> t;
    if (!file) {
        if (Refused().insert(path).second) Log::Warning("SVG: " + file.error + "; using a blank texture");
        t = Flat(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide));
    } else {
        t = Rasterise(file.bytes, width, height, path);
    }
    cache.emplace(key, t);
    return t;
}

void SvgTexture::ClearCache() {
    Cache().clear();
    Refused().clear();
}

int SvgTexture::cachedCount() { return static_cast<int>(Cache().size()); }

}  // namespace engine
