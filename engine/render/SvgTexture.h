// Interface art drawn as SVG, rasterised into textures at the pixel size the screen needs.
#pragma once

#include "engine/io/FileLimits.h"
#include "engine/render/Texture2D.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

// Rasterising runs on a worker thread, so no drawing, however big, stalls a frame: Load returns the
// texture at once (transparent) and the art appears in it at the first frame after it is drawn.
// A drawing refused by the cheap scan (more than kMaxBytes or kMaxElements) is never rasterised;
// one that takes longer than kBudget on the worker is given up (it stays blank) and the worker is
// replaced, so the art after it still comes. Each refusal is one log line naming the file.
class SvgTexture {
public:
    // Far above any art of the game (the largest is about 120 KB and 750 elements), far below what
    // takes seconds to draw. Files are read with the SVG file limit of FileLimits.
    static constexpr std::size_t kMaxBytes = FileLimits::kSvg.maxBytes;
    static constexpr int kMaxElements = 10000;
    static constexpr std::chrono::milliseconds kBudget{4000};

    // The SVG file scaled to fit width x height pixels (its aspect kept, centred, the rest
    // transparent). Textures are kept by (path, size), so a scene load finds the ones it made before.
    // A missing, unreadable or refused file gives a flat transparent texture of that size and one
    // log line naming it; so does a build without SDL2_image (COURIER_WINDOW=OFF).
    static std::shared_ptr<Texture2D> Load(const std::string& path, int width, int height);
    // A frame's art (a popup's panel) cut to a nine-slice: the drawing at width x height keeps its
    // corners and edges `border` pixels deep as they are and only kMiddle pixels of its middle, which
    // a mesh stretches back to the full size (NineSlice says where each part lies). A drawing that
    // is the same all along its middle looks as drawn whole, for a fraction of the bytes; one that
    // is not is logged. Kept like Load's, by (path, size, border).
    struct NineSlice {
        static constexpr int kMiddle = 2;
        int width = 0, height = 0;     // of the whole drawing
        int borderX = 0, borderY = 0;  // the corners' size, pixels (the whole size: that side not cut)
        int textureWidth = 0, textureHeight = 0;
        bool cutX() const { return textureWidth < width; }
        bool cutY() const { return textureHeight < height; }
        // The whole drawing's column (row) that a texture column (row) holds.
        int SourceX(int x) const { return Source(x, width, borderX, cutX()); }
        int SourceY(int y) const { return Source(y, height, borderY, cutY()); }
        static NineSlice Of(int width, int height, int border);

    private:
        static int Source(int i, int whole, int border, bool cut) {
            return !cut || i < border + kMiddle ? i : whole - (2 * border + kMiddle) + i;
        }
    };
    static std::shared_ptr<Texture2D> LoadNineSlice(const std::string& path, int width, int height, int border);
    // The same from SVG text (tests, generated art), drawn before it returns; not cached.
    // `source` names it in the log.
    static std::shared_ptr<Texture2D> FromText(const std::string& svg, int width, int height, const std::string& source);
    // Whether Load waits for its drawing (within the budget) before it returns. On by default, so
    // runs on the virtual clock (tests, headless, benchmarks) see the same pixels every time;
    // windowed runs turn it off.
    static void SetWaitForArt(bool wait);
    // How long one drawing may take on the worker (kBudget unless a test sets it shorter, so a
    // test of the give-up path never races a fast machine against the real budget).
    static void SetBudget(std::chrono::milliseconds budget);
    static std::chrono::milliseconds budget();
    // Puts every drawing finished since the last call into its texture (the renderer calls it
    // each frame), and gives up on one past its budget. Returns how many are still to come.
    static int DeliverReady();
    // Whether this build rasterises SVG (else every texture is the flat fallback).
    static bool available();
    // Forgets the kept textures (tests).
    static void ClearCache();
    static int cachedCount();
};

}  // namespace engine
