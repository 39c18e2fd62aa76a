// SVG rasterising through SDL_image's sized loader.
#include "engine/render/SvgTexture.h"

#include "engine/core/Log.h"
#include "engine/render/AssetPath.h"

#ifdef COURIER_HAVE_SVG
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#endif

#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace engine {

namespace {

using Key = std::tuple<std::string, int, int>;

std::map<Key, std::shared_ptr<Texture2D>, std::less<>>& Cache() {
    static std::map<Key, std::shared_ptr<Texture2D>, std::less<>> cache;
    return cache;
}

// Files already reported, so a missing picture drawn every frame is one log line.
std::set<std::string>& Reported() {
    static std::set<std::string> reported;
    return reported;
}

void ReportOnce(const std::string& path, const std::string& why) {
    if (Reported().insert(path).second) Log::Error("Interface art \"" + path + "\" not drawn: " + why);
}

#ifdef COURIER_HAVE_SVG
std::shared_ptr<Texture2D> Rasterise(const std::string& path, int width, int height) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        ReportOnce(path, "can't be read");
        return nullptr;
    }
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(file, width, height);
    SDL_RWclose(file);
    if (!drawn) {
        ReportOnce(path, std::string("not a drawable SVG (") + IMG_GetError() + ")");
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        ReportOnce(path, std::string("pixel conversion failed (") + SDL_GetError() + ")");
        return nullptr;
    }
    // Textures keep their rows from the bottom; surfaces from the top.
    const int w = rgba->w, h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<std::size_t>(h - 1 - y) * w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    auto texture = Texture2D::Create(w, h);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    texture->SetFilterMode(FilterMode::Bilinear);
    texture->LoadRawTextureData(pixels);
    return texture;
}
#endif

}  // namespace

std::shared_ptr<Texture2D> SvgTexture::Load(std::string_view relative, int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    Key key{std::string(relative), width, height};
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string path = AssetPath(relative);
#ifdef COURIER_HAVE_SVG
    std::shared_ptr<Texture2D> texture = Rasterise(path, width, height);
#else
    std::shared_ptr<Texture2D> texture;
    ReportOnce(path, "this build has no SVG support");
#endif
    cache.emplace(std::move(key), texture);  // a failure too, so it is tried once
    return texture;
}

void SvgTexture::ClearCache() {
    Cache().clear();
    Reported().clear();
}

}  // namespace engine
