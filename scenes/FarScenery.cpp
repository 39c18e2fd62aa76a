// The tiles' distance from the camera, measured on the ground to the nearest point of their box.
#include "scenes/FarScenery.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    Judged now;
    now.full = engine::RenderSettings::fog() ? std::min(engine::RenderSettings::fogEndDistance(), cam->farClipPlane)
                                             : cam->farClipPlane;
    now.share = engine::Render::quality().drawDistance;
    // Where the fog has its full colour: past it a piece of grass shows nothing of its own.
    now.fogEnds = engine::RenderSettings::fog() && engine::RenderSettings::fogMode() == engine::FogMode::Linear;
    now.grassReach = engine::RenderSettings::fogEndDistance() * now.share;
    now.simpleForms = simpleForms;
    now.tiles = tiles_.size();
    const engine::Vector3 eye = cam->transform().position();
    if (skipWhileNear && slack_ >= 0.0 && now == judged_) {
        // A tile's distance changes by no more than the eye moves on the ground.
        const double mx = double(eye.x) - eyeX_, mz = double(eye.z) - eyeZ_;
        if (mx * mx + mz * mz < slack_ * slack_) return;
    }
    Walk(eye, now);
}

void FarScenery::Walk(const engine::Vector3& eye, const Judged& now) {
    ++passes_;
    const float reach = now.full * now.share;
    const bool wholeDistance = now.share >= 1.0f;
    const float grassReach = now.grassReach;
    const float detail = reach * kDetailShare;
    // How far the eye may go before a distance could cross one of the thresholds it was judged by.
    double slack = std::numeric_limits<double>::infinity();
    const auto gap = [&](float d2, float threshold) {
        // The float distances and squares are off by a few parts in ten million; keep well clear.
        const double margin = 1e-3 + 1e-4 * threshold;
        slack = std::min(slack, std::abs(std::sqrt(double(d2)) - double(threshold)) - margin);
    };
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
            const bool judgedNear = !wholeDistance && now.fogEnds && simple;
            const bool piece = !judgedNear || d2 <= grassReach * grassReach;
            if (judgedNear) gap(d2, grassReach);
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
        const bool always = t.standsInFog && wholeDistance;
        const bool inReach = d2 <= reach * reach || always;
        const bool detailed = inReach && (!simple || d2 <= detail * detail);
        if (!always) gap(d2, reach);
        if (simple) gap(d2, detail);
        if (r->enabled() != detailed) r->SetEnabled(detailed);
        if (simple) {
            // Near: it casts the tile's shadow only; far: it is the tile.
            if (simple->enabled() != inReach) simple->SetEnabled(inReach);
            simple->shadowsOnly = detailed;
            simplified_ += inReach && !detailed ? 1 : 0;
        }
        visible_ += inReach ? 1 : 0;
    }
    if (!skipWhileNear) return;  // a comparison walk: keep what the skipping one judged by
    judged_ = now;
    eyeX_ = eye.x;
    eyeZ_ = eye.z;
    slack_ = std::max(slack, -1.0);
}

}  // namespace courier
