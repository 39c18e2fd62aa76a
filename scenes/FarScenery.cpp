// The tiles' distance from the camera, measured on the ground to the nearest point of their box.
#include "scenes/FarScenery.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace courier {

void FarScenery::Add(engine::Renderer& tile, engine::Renderer* simple) {
    if (simple) simple->shadowsOnly = true;
    tiles_.push_back({&tile, simple, tile.bounds()});
}

void FarScenery::AddStandingInFog(engine::Renderer& piece) { tiles_.push_back({&piece, nullptr, piece.bounds(), true}); }

void FarScenery::AddGrass(engine::Renderer& piece, engine::Renderer& quad) {
    quad.SetEnabled(false);
    tiles_.push_back({&piece, &quad, piece.bounds(), false, true});
}

void FarScenery::LateUpdate() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float full = engine::RenderSettings::fog() ? std::min(engine::RenderSettings::fogEndDistance(), cam->farClipPlane)
                                                     : cam->farClipPlane;
    const float share = engine::Render::quality().drawDistance;
    const float reach = full * share;
    const bool wholeDistance = share >= 1.0f;
    // Where the fog has its full colour: past it a piece of grass shows nothing of its own.
    const bool fogEnds = engine::RenderSettings::fog() && engine::RenderSettings::fogMode() == engine::FogMode::Linear;
    const float grassReach = engine::RenderSettings::fogEndDistance() * share;
    const float detail = reach * kDetailShare;
    const engine::Vector3 eye = cam->transform().position();
    visible_ = simplified_ = 0;
    for (Tile& t : tiles_) {
        engine::Renderer* r = t.renderer.get();
        if (!r) continue;
        engine::Renderer* simple = t.simple.get();
        const engine::Vector3 lo = t.bounds.min(), hi = t.bounds.max();
        const float dx = std::max({lo.x - eye.x, 0.0f, eye.x - hi.x});
        const float dz = std::max({lo.z - eye.z, 0.0f, eye.z - hi.z});
        const float d2 = dx * dx + dz * dz;
        if (t.grass) {
            const bool piece = wholeDistance || !fogEnds || d2 <= grassReach * grassReach || !simple;
            if (r->enabled() != piece) r->SetEnabled(piece);
            if (simple && simple->enabled() == piece) simple->SetEnabled(!piece);
            continue;
        }
        if (simple && !simpleForms) {
            if (simple->enabled()) simple->SetEnabled(false);
            r->castShadows = true;
            simple = nullptr;
        } else if (simple) {
            r->castShadows = false;
        }
        const bool inReach = d2 <= reach * reach || (t.standsInFog && wholeDistance);
        const bool detailed = inReach && (!simple || d2 <= detail * detail);
        if (r->enabled() != detailed) r->SetEnabled(detailed);
        if (simple) {
            // Near: it casts the tile's shadow only; far: it is the tile.
            if (simple->enabled() != inReach) simple->SetEnabled(inReach);
            simple->shadowsOnly = detailed;
            simplified_ += inReach && !detailed ? 1 : 0;
        }
        visible_ += inReach ? 1 : 0;
    }
}

}  // namespace courier
