// SVG rasterising with SDL2_image (nanosvg inside) on a worker thread, and the cache of textures.
#include "engine/render/SvgTexture.h"

#include "engine/core/Log.h"
#include "engine/io/Assets.h"

#ifdef COURIER_HAVE_SDL_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace engine {

namespace {

constexpr int kMaxSide = 4096;
using Clock = std::chrono::steady_clock;

// By (path, width, height, nine-slice border or 0 for the whole drawing).
using CacheKey = std::tuple<std::string, int, int, int>;
std::map<CacheKey, std::shared_ptr<Texture2D>>& Cache() {
    static std::map<CacheKey, std::shared_ptr<Texture2D>> cache;
    return cache;
}

// Files refused once, so that art used at several sizes logs its refusal once.
std::set<std::string>& Refused() {
    static std::set<std::string> refused;
    return refused;
}

std::shared_ptr<Texture2D> Flat(int w, int h) {
    auto t = Texture2D::Create(w, h);
    t->LoadRawTextureData(std::vector<std::uint8_t>(static_cast<std::size_t>(t->width()) * t->height() * 4, 0));
    t->SetWrapMode(TextureWrapMode::Clamp);
    return t;
}

// The cheap scan: elements counted by their opening '<' (not closings, comments or declarations).
// Returns "" or why the drawing is refused.
std::string Scan(const std::string& svg) {
    if (svg.size() > SvgTexture::kMaxBytes)
        return "is bigger than " + std::to_string(SvgTexture::kMaxBytes) + " bytes";
    int elements = 0;
    for (std::size_t i = svg.find('<'); i != std::string::npos; i = svg.find('<', i + 1)) {
        const char next = i + 1 < svg.size() ? svg[i + 1] : '\0';
        if (next != '/' && next != '!' && next != '?' && ++elements > SvgTexture::kMaxElements)
            return "has more than " + std::to_string(SvgTexture::kMaxElements) + " elements";
    }
    return "";
}

// A drawing's pixels, rows from the bottom, or why there are none. Runs on the worker.
struct Drawn {
    std::vector<std::uint8_t> rgba;
    std::string warning;
};

#ifdef COURIER_HAVE_SDL_IMAGE
// The nine-slice of a drawing (SDL's rows top-down, placed at (ox, oy) of the whole w x h), cut
// straight from the surface: the whole drawing is never copied.
std::vector<std::uint8_t> Cut(const SDL_Surface* s, int ox, int oy, const SvgTexture::NineSlice& n,
                              const std::string& source, std::string& warning) {
    // Pixel (x, y) of the whole drawing, rows from the bottom; transparent outside the drawing.
    const auto at = [&](int x, int y) -> std::uint32_t {
        const int sx = x - ox, sy = n.height - 1 - y - oy;
        if (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h) return 0;
        std::uint32_t p;
        std::memcpy(&p, static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(sy) * s->pitch + sx * 4, 4);
        return p;
    };
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int c = 0; c < 32; c += 8)
            if (std::abs(static_cast<int>((a >> c) & 255) - static_cast<int>((b >> c) & 255)) > 2) return false;
        return true;
    };
    // The stretched middle must be the same all along, or the panel would not look as drawn.
    bool even = true;
    for (int y = 0; y < n.height && even; ++y)
        for (int x = 0; x < n.width && even; ++x) {
            const bool midX = n.cutX() && x > n.borderX && x < n.width - n.borderX;
            const bool midY = n.cutY() && y > n.borderY && y < n.height - n.borderY;
            if (midX && !near(at(x, y), at(n.borderX, y))) even = false;
            if (midY && !near(at(x, y), at(x, n.borderY))) even = false;
        }
    if (!even) warning = "SVG: " + source + " is not the same all along its middle; its nine-slice stretches a part of it";
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n.textureWidth) * n.textureHeight * 4);
    for (int y = 0; y < n.textureHeight; ++y)
        for (int x = 0; x < n.textureWidth; ++x) {
            const std::uint32_t p = at(n.SourceX(x), n.SourceY(y));
            std::memcpy(&rgba[(static_cast<std::size_t>(y) * n.textureWidth + x) * 4], &p, 4);
        }
    return rgba;
}
#endif

// `border` above 0: the drawing's nine-slice (SvgTexture::NineSlice) instead of the whole of it.
Drawn Draw(const std::string& svg, int w, int h, const std::string& source, int border = 0) {
    Drawn d;
#ifdef COURIER_HAVE_SDL_IMAGE
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) {
        d.warning = "SVG: " + source + " could not be drawn (" + IMG_GetError() + "); using a blank texture";
        return d;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        d.warning = "SVG: " + source + " could not be converted (" + SDL_GetError() + "); using a blank texture";
        return d;
    }
    // The drawing fits inside the asked size with its own aspect; centre it in a texture of that size.
    const int ox = (w - std::min(w, s->w)) / 2, oy = (h - std::min(h, s->h)) / 2;
    SDL_LockSurface(s);
    if (border > 0) {
        d.rgba = Cut(s, ox, oy, SvgTexture::NineSlice::Of(w, h, border), source, d.warning);
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
        return d;
    }
    d.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < std::min(h, s->h); ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        // SDL's rows run top-down, the texture's bottom-up.
        const int ty = h - 1 - (oy + y);
        std::memcpy(&d.rgba[(static_cast<std::size_t>(ty) * w + ox) * 4], row,
                    static_cast<std::size_t>(std::min(w, s->w)) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
#else
    (void)svg;
    (void)w;
    (void)h;
    (void)border;
    static bool told = false;
    if (!told) {
        told = true;
        d.warning = "SVG: this build has no SDL2_image; interface art is drawn blank (first: " + source + ")";
    }
#endif
    return d;
}

struct Job {
    std::string svg;
    int w = 0, h = 0;
    std::string source;
    std::weak_ptr<Texture2D> target;
    std::uint64_t id = 0;
    bool fromFile = false;  // `source` is a file the drawing can be made from again
    int border = 0;         // a nine-slice's, or 0
};

struct Result {
    Drawn drawn;
    std::weak_ptr<Texture2D> target;
    std::uint64_t id = 0;
    std::string file;  // the SVG file drawn, or "" for text
    int w = 0, h = 0, border = 0;
};

// One worker thread and what it shares with the main thread. The thread holds the state too, so a
// worker given up on (or still running at exit) never touches freed memory.
struct Worker {
    std::mutex m;
    std::condition_variable wake, finished;
    std::deque<Job> jobs;
    std::deque<Result> results;
    bool busy = false;
    bool abandoned = false;
    Job current;  // what it draws while busy (its source, for the log line)
    Clock::time_point started;

    static std::shared_ptr<Worker> Start() {
        auto w = std::make_shared<Worker>();
        std::thread([w] { w->Run(); }).detach();
        return w;
    }

    void Run() {
#ifdef COURIER_HAVE_SDL_IMAGE
        // SDL keeps its error text per thread; a thread SDL didn't start must free it itself.
        struct TlsCleanup {
            ~TlsCleanup() { SDL_TLSCleanup(); }
        } cleanup;
#endif
        std::unique_lock lock(m);
        for (;;) {
            wake.wait(lock, [this] { return abandoned || !jobs.empty(); });
            if (abandoned) return;
            current = std::move(jobs.front());
            jobs.pop_front();
            busy = true;
            started = Clock::now();
            const Job job = current;
            lock.unlock();
            Drawn drawn = Draw(job.svg, job.w, job.h, job.source, job.border);
            lock.lock();
            busy = false;
            if (abandoned) return;
            results.push_back({std::move(drawn), job.target, job.id, job.fromFile ? job.source : std::string(), job.w,
                               job.h, job.border});
            finished.notify_all();
        }
    }
};

struct Art {
    std::shared_ptr<Worker> worker;
    bool wait = true;
    std::uint64_t nextId = 1;
};

Art& TheArt() {
    static Art art;
    return art;
}

Worker& CurrentWorker() {
    Art& a = TheArt();
    if (!a.worker) a.worker = Worker::Start();
    return *a.worker;
}

// The file's drawing made again on this thread, for a texture that let its bytes go (a lost GL
// context). Empty when the file cannot be read or drawn now: the texture then comes back blank.
std::vector<std::uint8_t> Redraw(const std::string& path, int w, int h, int border) {
    FileBytes file = Assets::Read(path, FileLimits::kSvg);
    if (!file) {
        Log::Warning("SVG: " + file.error + "; drawn again blank");
        return {};
    }
    Drawn d = Draw(file.bytes, w, h, path, border);
    if (!d.warning.empty()) Log::Warning(d.warning);
    return std::move(d.rgba);
}

// Run-length coding of RGBA pixels, for art that waits to be shown: a word that is a count with the
// top bit set stands for the next pixel that many times, one without for that many pixels as they
// are. Interface art is mostly flat colour and transparency, so a popup's art packs to a few
// percent of its bytes.
constexpr std::uint32_t kRun = 0x80000000u;

std::vector<std::uint32_t> Pack(const std::vector<std::uint8_t>& rgba) {
    const std::size_t n = rgba.size() / 4;
    const auto at = [&rgba](std::size_t i) {
        std::uint32_t p;
        std::memcpy(&p, &rgba[i * 4], 4);
        return p;
    };
    std::vector<std::uint32_t> out;
    std::size_t literal = 0;  // where the open literal's count word is, or npos
    bool open = false;
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i + 1;
        while (j < n && at(j) == at(i) && j - i < kRun - 1) ++j;
        if (j - i >= 3) {
            out.push_back(kRun | static_cast<std::uint32_t>(j - i));
            out.push_back(at(i));
            open = false;
        } else {
            if (!open || out[literal] >= kRun - 2) {
                literal = out.size();
                out.push_back(0);
                open = true;
            }
            for (std::size_t k = i; k < j; ++k) out.push_back(at(k));
            out[literal] += static_cast<std::uint32_t>(j - i);
        }
        i = j;
    }
    out.shrink_to_fit();
    return out;
}

std::vector<std::uint8_t> Unpack(const std::vector<std::uint32_t>& packed, std::size_t bytes) {
    std::vector<std::uint8_t> rgba(bytes);
    std::size_t o = 0;
    for (std::size_t i = 0; i < packed.size() && o < bytes;) {
        const std::uint32_t word = packed[i++];
        const std::size_t count = word & ~kRun;
        if (word & kRun) {
            for (std::size_t k = 0; k < count && o < bytes && i < packed.size(); ++k, o += 4) std::memcpy(&rgba[o], &packed[i], 4);
            ++i;
        } else {
            for (std::size_t k = 0; k < count && o < bytes && i < packed.size(); ++k, o += 4) std::memcpy(&rgba[o], &packed[i++], 4);
        }
    }
    return rgba;
}

void Put(const std::shared_ptr<Texture2D>& t, Result& r) {
    Drawn& d = r.drawn;
    if (!d.warning.empty()) Log::Warning(d.warning);
    if (!t || d.rgba.empty()) return;
    if (r.file.empty()) {
        t->LoadRawTextureData(std::move(d.rgba));
        return;
    }
    // Art from a file waits for its first upload packed (a popup's art may wait the whole level),
    // then needs no bytes at all: the renderer has them, and a lost GL context draws them again.
    auto packed = std::make_shared<std::vector<std::uint32_t>>(Pack(d.rgba));
    const std::size_t bytes = d.rgba.size();
    t->LoadRawTextureData(std::move(d.rgba));
    t->SetPixelSource([packed, bytes, path = r.file, w = r.w, h = r.h, border = r.border]() mutable {
        if (!packed) return Redraw(path, w, h, border);
        std::vector<std::uint8_t> rgba = Unpack(*packed, bytes);
        packed.reset();
        return rgba;
    });
    t->ReleaseUploadedPixels();
}

// Gives up on the drawing the worker is stuck on: a new worker takes the jobs still queued.
// Read and set on the main thread only: the worker never looks at the clock.
std::chrono::milliseconds& Budget() {
    static std::chrono::milliseconds budget = SvgTexture::kBudget;
    return budget;
}

// "4 s", or "0.1 s" for a budget under a second.
std::string BudgetText() {
    const auto ms = Budget().count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(ms) / 1000.0);
    return text;
}

void Abandon(std::unique_lock<std::mutex>& lock) {
    Art& a = TheArt();
    Worker& w = *a.worker;
    const std::string source = w.current.source;
    std::deque<Job> rest = std::move(w.jobs);
    w.jobs.clear();
    w.abandoned = true;
    w.wake.notify_all();
    lock.unlock();
    a.worker = Worker::Start();
    {
        std::lock_guard next(a.worker->m);
        a.worker->jobs = std::move(rest);
    }
    a.worker->wake.notify_all();
    Log::Warning("SVG: " + source + " took longer than " + BudgetText() + " to draw and is left blank");
}

std::uint64_t Queue(std::string svg, int w, int h, const std::string& source, const std::shared_ptr<Texture2D>& t,
                    bool fromFile, int border = 0) {
    Worker& worker = CurrentWorker();
    const std::uint64_t id = TheArt().nextId++;
    {
        std::lock_guard lock(worker.m);
        worker.jobs.push_back({std::move(svg), w, h, source, t, id, fromFile, border});
    }
    worker.wake.notify_all();
    return id;
}

// Waits (within the budget) until job `id` is drawn, then delivers everything that is.
void WaitFor(std::uint64_t id) {
    Worker& worker = CurrentWorker();
    std::unique_lock lock(worker.m);
    const auto done = [&] {
        return std::any_of(worker.results.begin(), worker.results.end(), [id](const Result& r) { return r.id == id; });
    };
    // The budget runs from when the worker takes the job, so art queued before it doesn't use it up.
    while (!done()) {
        const bool queued = std::any_of(worker.jobs.begin(), worker.jobs.end(), [id](const Job& j) { return j.id == id; });
        if (!queued && !(worker.busy && worker.current.id == id)) break;  // given up on
        if (worker.busy && Clock::now() - worker.started > SvgTexture::budget()) {
            const bool mine = worker.current.id == id;
            Abandon(lock);
            if (mine) return;
            WaitFor(id);
            return;
        }
        worker.finished.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    SvgTexture::DeliverReady();
}

// Load's, or with `border` above 0 LoadNineSlice's.
std::shared_ptr<Texture2D> LoadArt(const std::string& path, int width, int height, int border) {
    const auto key = std::make_tuple(path, width, height, border);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
    const SvgTexture::NineSlice n = SvgTexture::NineSlice::Of(w, h, border);
    auto t = border > 0 ? Flat(n.textureWidth, n.textureHeight) : Flat(w, h);
    t->name = path;
    cache.emplace(key, t);
    // Bounded, regular files only: a FIFO in its place never blocks the start.
    FileBytes file = Assets::Read(path, FileLimits::kSvg);
    if (!file) {
        if (Refused().insert(path).second) Log::Warning("SVG: " + file.error + "; using a blank texture");
        return t;
    }
    std::string text = std::move(file.bytes);
    if (const std::string why = Scan(text); !why.empty()) {
        if (Refused().insert(path).second) Log::Warning("SVG: " + path + " " + why + "; using a blank texture");
        return t;
    }
    const std::uint64_t id = Queue(std::move(text), w, h, path, t, true, border);
    if (TheArt().wait) WaitFor(id);
    return t;
}

}  // namespace

bool SvgTexture::available() {
#ifdef COURIER_HAVE_SDL_IMAGE
    return true;
#else
    return false;
#endif
}

void SvgTexture::SetWaitForArt(bool wait) { TheArt().wait = wait; }

void SvgTexture::SetBudget(std::chrono::milliseconds b) { Budget() = b; }

std::chrono::milliseconds SvgTexture::budget() { return Budget(); }

int SvgTexture::DeliverReady() {
    Art& a = TheArt();
    if (!a.worker) return 0;
    std::unique_lock lock(a.worker->m);
    if (a.worker->busy && Clock::now() - a.worker->started > budget()) Abandon(lock);
    if (!lock.owns_lock()) lock = std::unique_lock(a.worker->m);
    std::deque<Result> ready = std::move(a.worker->results);
    a.worker->results.clear();
    const int pending = static_cast<int>(a.worker->jobs.size()) + (a.worker->busy ? 1 : 0);
    lock.unlock();
    for (Result& r : ready) Put(r.target.lock(), r);
    return pending;
}

std::shared_ptr<Texture2D> SvgTexture::FromText(const std::string& svg, int width, int height, const std::string& source) {
    const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
    auto t = Flat(w, h);
    t->name = source;
    if (const std::string why = Scan(svg); !why.empty()) {
        Log::Warning("SVG: " + source + " " + why + "; using a blank texture");
        return t;
    }
    const std::uint64_t id = Queue(svg, w, h, source, t, false);
    WaitFor(id);
    return t;
}

SvgTexture::NineSlice SvgTexture::NineSlice::Of(int width, int height, int border) {
    NineSlice n;
    n.width = std::clamp(width, 1, kMaxSide);
    n.height = std::clamp(height, 1, kMaxSide);
    const int b = std::max(border, 1);
    // A side too short to cut is kept whole: its "corners" meet in its middle.
    const bool cutX = n.width > 2 * b + kMiddle, cutY = n.height > 2 * b + kMiddle;
    n.borderX = cutX ? b : n.width / 2;
    n.borderY = cutY ? b : n.height / 2;
    n.textureWidth = cutX ? 2 * b + kMiddle : n.width;
    n.textureHeight = cutY ? 2 * b + kMiddle : n.height;
    return n;
}

std::shared_ptr<Texture2D> SvgTexture::Load(const std::string& path, int width, int height) {
    return LoadArt(path, width, height, 0);
}

std::shared_ptr<Texture2D> SvgTexture::LoadNineSlice(const std::string& path, int width, int height, int border) {
    return LoadArt(path, width, height, std::max(border, 1));
}

void SvgTexture::ClearCache() {
    Cache().clear();
    Refused().clear();
}

int SvgTexture::cachedCount() { return static_cast<int>(Cache().size()); }

}  // namespace engine
