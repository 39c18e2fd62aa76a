// Glyph atlas from SDL2_ttf.
#include "engine/render/gl/GLFontAtlas.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <future>
#include <map>
#include <memory>

namespace engine::gl {

namespace {

// Box-filtered mip levels of an RGBA image, the image itself first.
std::vector<std::vector<std::uint8_t>> MipChain(int w, int h, std::vector<std::uint8_t> level) {
    std::vector<std::vector<std::uint8_t>> levels;
    for (;;) {
        if (w == 1 && h == 1) {
            levels.push_back(std::move(level));
            break;
        }
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * nh * 4);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                for (int c = 0; c < 4; ++c) {
                    const int sum = level[(static_cast<std::size_t>(y0) * w + x0) * 4 + c] +
                                    level[(static_cast<std::size_t>(y0) * w + x1) * 4 + c] +
                                    level[(static_cast<std::size_t>(y1) * w + x0) * 4 + c] +
                                    level[(static_cast<std::size_t>(y1) * w + x1) * 4 + c];
                    next[(static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        levels.push_back(std::move(level));
        level = std::move(next);
        w = nw;
        h = nh;
    }
    return levels;
}

}  // namespace

void UploadWithMipmaps(int w, int h, std::vector<std::uint8_t> level) {
    // Box-filtered levels made here: the driver's mipmap generation costs far more at start-up on llvmpipe.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int i = 0;
    for (const auto& pixels : MipChain(w, h, std::move(level))) {
        glTexImage2D(GL_TEXTURE_2D, i++, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

namespace {

// The start-up worker's atlases by font path; read and emptied on the main thread only.
using PreparedMap = std::map<std::string, FontAtlas::Prepared>;
std::shared_future<std::shared_ptr<PreparedMap>>& Background() {
    // Never destroyed: a process ended from elsewhere must not wait on it.
    static auto* job = new std::shared_future<std::shared_ptr<PreparedMap>>;
    return *job;
}
std::vector<std::string>& BackgroundPaths() {
    static auto* paths = new std::vector<std::string>;
    return *paths;
}

}  // namespace

FontAtlas::Prepared FontAtlas::Rasterise(const std::string& path) {
    Prepared out;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        out.error = std::string("SDL2_ttf did not start (") + TTF_GetError() + ")";
        return out;
    }
    // Through the asset layer (the fonts may be inside an archive); the bytes outlive the font,
    // which is closed before this returns.
    const FileBytes file = Assets::Read(path, FileLimits::kFont);
    if (!file) {
        out.error = file.error;
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, Font::basePixelSize) : nullptr;
    if (!font) {
        out.error = "cannot open the font \"" + path + "\" (" + TTF_GetError() + ")";
        return out;
    }
    const int ascent = TTF_FontAscent(font);
    const int descent = TTF_FontDescent(font);
    const int lineSkip = TTF_FontLineSkip(font);

    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026', U'\u20AC'})
        cps.push_back(c);

    const int atlasW = 1024;
    const int pad = 2;
    struct Placed {
        char32_t cp;
        SDL_Surface* s;
        int x, y;
        GlyphMetrics m;
    };
    std::vector<Placed> placed;
    int penX = pad, penY = pad, rowH = 0;
    const SDL_Color white{255, 255, 255, 255};
    for (char32_t c : cps) {
        if (!TTF_GlyphIsProvided32(font, c)) continue;
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &adv) != 0) continue;
        GlyphMetrics m;
        m.advance = static_cast<float>(adv);
        if (c == U' ' || c == 160) {
            placed.push_back({c, nullptr, 0, 0, m});
            continue;
        }
        SDL_Surface* raw = TTF_RenderGlyph32_Blended(font, c, white);
        if (!raw) continue;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        if (!s) continue;
        if (penX + s->w + pad > atlasW) {
            penX = pad;
            penY += rowH + pad;
            rowH = 0;
        }
        // The surface holds the whole line box: its top is `ascent` above the baseline, x = 0 the pen.
        m.minX = 0;
        m.maxX = static_cast<float>(s->w);
        m.maxY = static_cast<float>(ascent);
        m.minY = static_cast<float>(ascent - s->h);
        placed.push_back({c, s, penX, penY, m});
        penX += s->w + pad;
        rowH = std::max(rowH, s->h);
    }
    int atlasH = 1;
    while (atlasH < penY + rowH + pad) atlasH *= 2;

    // Rows top-down as SDL draws them; the v coordinates below follow that.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlasW) * atlasH * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    for (const Placed& p : placed) {
        out.metrics.emplace_back(p.cp, p.m);
        if (!p.s) continue;
        SDL_LockSurface(p.s);
        for (int y = 0; y < p.s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(p.s->pixels) + y * p.s->pitch;
            for (int x = 0; x < p.s->w; ++x)
                pixels[(static_cast<std::size_t>(p.y + y) * atlasW + p.x + x) * 4 + 3] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(p.s);
        Entry e;
        e.cp = p.cp;
        e.uvMin = Vector2(static_cast<float>(p.x) / atlasW, static_cast<float>(p.y + p.s->h) / atlasH);
        e.uvMax = Vector2(static_cast<float>(p.x + p.s->w) / atlasW, static_cast<float>(p.y) / atlasH);
        out.entries.push_back(e);
        SDL_FreeSurface(p.s);
    }
    TTF_CloseFont(font);
    std::sort(out.entries.begin(), out.entries.end(), [](const Entry& a, const Entry& b) { return a.cp < b.cp; });
    auto q = std::find_if(out.entries.begin(), out.entries.end(), [](const Entry& e) { return e.cp == U'?'; });
    if (q != out.entries.end()) out.fallback = *q;
    out.width = atlasW;
    out.height = atlasH;
    out.levels = MipChain(atlasW, atlasH, std::move(pixels));
    out.ascent = static_cast<float>(ascent);
    out.descent = static_cast<float>(descent);
    out.lineSkip = static_cast<float>(lineSkip);
    out.ok = true;
    return out;
}

void FontAtlas::PrepareInBackground(std::vector<std::string> paths) {
    if (Background().valid()) return;
    BackgroundPaths() = paths;
    // One worker for every font: SDL2_ttf's library is not to be used from two threads at once.
    Background() = std::async(std::launch::async, [paths = std::move(paths)] {
                       auto made = std::make_shared<PreparedMap>();
                       for (const std::string& p : paths) made->emplace(p, Rasterise(p));
                       return made;
                   }).share();
}

bool FontAtlas::Build(const std::string& path, Font& target) {
    Release();
    Prepared p;
    const auto& paths = BackgroundPaths();
    if (Background().valid() && std::find(paths.begin(), paths.end(), path) != paths.end()) {
        // Made while the window opened: waits only if asked before the worker is done.
        PreparedMap& made = *Background().get();
        if (auto it = made.find(path); it != made.end()) {
            p = std::move(it->second);
            made.erase(it);
        } else {
            p = Rasterise(path);  // taken already (a second back end after a lost context)
        }
    } else {
        p = Rasterise(path);
    }
    if (!p.ok) {
        Log::Error("Text: " + p.error);
        return false;
    }
    entries_ = std::move(p.entries);
    fallback_ = p.fallback;

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage only on the GPU: one byte a texel (the alpha), read back as white with that alpha
    // through the texture's swizzle; a quarter of RGBA's memory.
    int w = p.width, h = p.height;
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = 0; i < p.levels.size(); ++i) {
        const std::vector<std::uint8_t>& rgba = p.levels[i];
        alpha.resize(rgba.size() / 4);
        for (std::size_t k = 0; k < alpha.size(); ++k) alpha[k] = rgba[k * 4 + 3];
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    bytes_ = static_cast<long long>(p.width) * p.height * 4 / 3;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    target.SetMetrics(p.ascent, p.descent, p.lineSkip, std::move(p.metrics));
    return true;
}

void FontAtlas::Release() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    bytes_ = 0;
    entries_.clear();
}

void FontAtlas::UV(char32_t c, Vector2& uvMin, Vector2& uvMax) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c, [](const Entry& e, char32_t v) { return e.cp < v; });
    const Entry& e = it != entries_.end() && it->cp == c ? *it : fallback_;
    uvMin = e.uvMin;
    uvMax = e.uvMax;
}

}  // namespace engine::gl
