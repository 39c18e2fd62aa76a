// Leaves out of the picture the scenery tiles that lie wholly beyond the fog, where they would
// only be drawn to be painted over, and draws the far ones in their simple form.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace courier {

// On a course's root: once the camera has moved far enough to matter, switches each tile's
// renderer off while the main camera is farther from every point of the tile than the fog's end
// (or, without fog, the camera's far plane) times the quality's draw distance, and on again when it
// comes nearer. A tile with a simple form draws that beyond kDetailShare of that reach; nearer, the
// simple form only casts the tile's shadow.
class FarScenery : public engine::Component {
public:
    static constexpr float kDetailShare = 0.45f;
    // Off: every tile is drawn in full and casts its own full shadow, as before the simple forms
    // (benchmarks compare the two).
    static inline bool simpleForms = true;
    // Off: every frame walks every tile (tests compare the two).
    static inline bool skipWhileNear = true;

    FarScenery() { executionOrder = 10000; }  // after the chase camera's LateUpdate
    FarScenery(const FarScenery&) = default;

    // `simple` may be null: the tile is then drawn in full up to the reach.
    void Add(engine::Renderer& tile, engine::Renderer* simple = nullptr);
    // A piece that past the fog's end still stands against the sky in fog colour (the road on its
    // embankments, a gold tyre): at the full draw distance it is kept to the horizon, as the grass
    // is; a quality that draws less leaves it out past its reach like a tile (the sky then shows
    // in a band of the horizon a few pixels high, at most a few levels off).
    void AddStandingInFog(engine::Renderer& piece);
    // A piece of flat grass and the quad over its square: a quality that draws less than the whole
    // distance shows the quad in the piece's place while the piece lies wholly past its reach (in
    // the fog's full colour, the same pixels); at the full distance the piece, as before.
    void AddGrass(engine::Renderer& piece, engine::Renderer& quad);
    std::size_t visible() const { return visible_; }
    // Tiles drawn in their simple form in the last frame.
    std::size_t simplified() const { return simplified_; }
    // Frames that walked the tiles (the others found the camera too near where it last was).
    std::size_t passes() const { return passes_; }

    void LateUpdate() override;

    const char* typeName() const override { return "FarScenery"; }

private:
    struct Tile {
        engine::Ref<engine::Renderer> renderer;
        engine::Ref<engine::Renderer> simple;
        engine::Bounds bounds;
        bool standsInFog = false;
        bool grass = false;
    };
    // What the last walk judged by: while these hold and the eye stays nearer to where it was than
    // slack_, no tile's distance can have crossed a threshold.
    struct Judged {
        float full = -1.0f, share = -1.0f, grassReach = -1.0f;
        bool fogEnds = false, simpleForms = false;
        std::size_t tiles = 0;
        bool operator==(const Judged&) const = default;
    };
    void Walk(const engine::Vector3& eye, const Judged& now);

    std::vector<Tile> tiles_;
    std::size_t visible_ = 0;
    std::size_t simplified_ = 0;
    std::size_t passes_ = 0;
    Judged judged_;
    float eyeX_ = 0.0f, eyeZ_ = 0.0f;
    double slack_ = -1.0;  // negative: walk next frame
};

}  // namespace courier
