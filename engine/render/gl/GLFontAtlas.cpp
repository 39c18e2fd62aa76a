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

// Box-filtered mip levels of an image of `channels` bytes a texel, the image itself first.
std::vector<std::vector<std::uint8_t>> MipChain(int w, int h, std::vector<std::uint8_t> level, int channels = 4) {
    std::vector<std::vector<std::uint8_t>> levels;
    for (;;) {
        if (w == 1 && h == 1) {
            levels.push_back(std::move(level));
            break;
        }
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        const std::size_t n = static_cast<std::size_t>(channels);
        std::vector<std::uint8_t> next(static_cast<std::size_t>(nw) * nh * n);
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                for (std::size_t c = 0; c < n; ++c) {
                    const int sum = level[(static_cast<std::size_t>(y0) * w + x0) * n + c] +
                                    level[(static_cast<std::size_t>(y0) * w + x1) * n + c] +
                                    level[(static_cast<std::size_t>(y1) * w + x0) * n + c] +
                                    level[(static_cast<std::size_t>(y1) * w + x1) * n + c];
                    next[(static_cast<std::size_t>(y) * nw + x) * n + c] = static_cast<std::uint8_t>((sum + 2) / 4);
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
// Where the atlases are cached ("" for none); set with the worker, read on the main thread.
std::string& CacheFolder() {
    static auto* folder = new std::string;
    return *folder;
}

constexpr int kAtlasWidth = 1024;  // texels

// The glyphs every atlas holds: ASCII, Latin-1 and the typographic punctuation of the game's texts.
const std::vector<char32_t>& CodePoints() {
    static const std::vector<char32_t> cps = [] {
        std::vector<char32_t> v;
        for (char32_t c = 32; c < 127; ++c) v.push_back(c);
        for (char32_t c = 160; c < 256; ++c) v.push_back(c);
        for (char32_t c : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026', U'\u20AC'})
            v.push_back(c);
        return v;
    }();
    return cps;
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

    const std::vector<char32_t>& cps = CodePoints();
    const int atlasW = kAtlasWidth;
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
    // As tall as the glyphs need, in steps of 64 rows rather than the next power of two (a third of
    // the texture was empty): the mipmaps down to 1/64 are the same texels either way, and phones'
    // ES 3.0 takes any size.
    constexpr int kRowStep = 64;
    const int atlasH = (penY + rowH + pad + kRowStep - 1) / kRowStep * kRowStep;

    // Coverage only (the glyphs are white), rows top-down as SDL draws them; the v coordinates below
    // follow that.
    FontAtlasData& a = out.atlas;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlasW) * atlasH, 0);
    for (const Placed& p : placed) {
        a.metrics.emplace_back(p.cp, p.m);
        if (!p.s) continue;
        SDL_LockSurface(p.s);
        for (int y = 0; y < p.s->h; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(p.s->pixels) + y * p.s->pitch;
            for (int x = 0; x < p.s->w; ++x)
                pixels[static_cast<std::size_t>(p.y + y) * atlasW + p.x + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(p.s);
        Entry e;
        e.cp = p.cp;
        e.uvMin = Vector2(static_cast<float>(p.x) / atlasW, static_cast<float>(p.y + p.s->h) / atlasH);
        e.uvMax = Vector2(static_cast<float>(p.x + p.s->w) / atlasW, static_cast<float>(p.y) / atlasH);
        a.entries.push_back(e);
        SDL_FreeSurface(p.s);
    }
    TTF_CloseFont(font);
    std::sort(a.entries.begin(), a.entries.end(), [](const Entry& x, const Entry& y) { return x.cp < y.cp; });
    auto q = std::find_if(a.entries.begin(), a.entries.end(), [](const Entry& e) { return e.cp == U'?'; });
    if (q != a.entries.end()) a.fallback = *q;
    a.width = atlasW;
    a.height = atlasH;
    a.levels = MipChain(atlasW, atlasH, std::move(pixels), 1);
    a.ascent = static_cast<float>(ascent);
    a.descent = static_cast<float>(descent);
    a.lineSkip = static_cast<float>(lineSkip);
    out.ok = true;
    return out;
}

FontAtlas::Prepared FontAtlas::Prepare(const std::string& path, const std::string& cacheFolder) {
    if (cacheFolder.empty()) return Rasterise(path);
    const FileBytes font = Assets::Read(path, FileLimits::kFont);
    if (!font) return Rasterise(path);  // which says why
    const std::uint64_t key = FontAtlasCache::Key(font.bytes, Font::basePixelSize, kAtlasWidth, CodePoints());
    const std::string cached = FontAtlasCache::PathFor(cacheFolder, path);
    Prepared out;
    std::string why;
    bool missing = false, stale = false;
    if (FontAtlasCache::Load(cached, key, out.atlas, why, missing, stale)) {
        out.ok = true;
        return out;
    }
    if (stale) out.notes.push_back("Text: " + cached + " was " + why + "; drawing the glyphs again");
    else if (!missing) out.warnings.push_back("Text: the cached atlas " + cached + " is not usable (" + why + "); drawing the glyphs again");
    Prepared made = Rasterise(path);
    made.notes.insert(made.notes.begin(), out.notes.begin(), out.notes.end());
    made.warnings.insert(made.warnings.begin(), out.warnings.begin(), out.warnings.end());
    if (made.ok)
        if (const std::string error = FontAtlasCache::Store(cached, made.atlas, key); !error.empty())
            made.warnings.push_back("Text: the atlas could not be kept in " + cached + " (" + error +
                                    "); the next start draws the glyphs again");
    return made;
}

void FontAtlas::PrepareInBackground(std::vector<std::string> paths, std::string cacheFolder) {
    CacheFolder() = cacheFolder;  // for atlases built later on the main thread (a new context)
    if (Background().valid()) return;
    BackgroundPaths() = paths;
    // One worker for every font: SDL2_ttf's library is not to be used from two threads at once.
    Background() = std::async(std::launch::async, [paths = std::move(paths), folder = std::move(cacheFolder)] {
                       auto made = std::make_shared<PreparedMap>();
                       for (const std::string& p : paths) made->emplace(p, Prepare(p, folder));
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
            p = Prepare(path, CacheFolder());  // taken already (a second back end after a lost context)
        }
    } else {
        p = Prepare(path, CacheFolder());
    }
    for (const std::string& line : p.notes) Log::Info(line);
    for (const std::string& line : p.warnings) Log::Warning(line);
    if (!p.ok) {
        Log::Error("Text: " + p.error);
        return false;
    }
    FontAtlasData& a = p.atlas;
    entries_ = std::move(a.entries);
    fallback_ = a.fallback;

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage only on the GPU: one byte a texel (the alpha), read back as white with that alpha
    // through the texture's swizzle; a quarter of RGBA's memory.
    int w = a.width, h = a.height;
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, a.levels[i].data());
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    bytes_ = static_cast<long long>(a.width) * a.height * 4 / 3;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    target.SetMetrics(a.ascent, a.descent, a.lineSkip, std::move(a.metrics));
    return true;
}

void FontAtlas::Release() {
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = 0;
    bytes_ = 0;
    entries_.clear();
}

void FontAtlas::UV(char32_t c, Vector2& uvMin, Vector2& uvMax) const {
    // lower_bound gives the first entry not below c, which may be a later code point, hence the
    // equality check before it is used.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c, [](const Entry& e, char32_t v) { return e.cp < v; });
    const Entry& e = it != entries_.end() && it->cp == c ? *it : fallback_;
    uvMin = e.uvMin;
    uvMax = e.uvMax;
}

}  // namespace engine::gl
