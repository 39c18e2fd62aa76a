// Raising bottom-anchored interface above the covered strip.
#include "effects/CoveredStrip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace courier {

namespace {

// The camera that draws the layer last (on top), as a finger would see it.
engine::Camera* CameraFor(int layer) {
    // The last match in the list wins, which relies on GetAllCameras listing cameras in drawing
    // order. Null when no camera sees the layer; callers must check.
    std::vector<engine::Camera*> cameras;
    engine::Camera::GetAllCameras(cameras);
    engine::Camera* cam = nullptr;
    for (engine::Camera* c : cameras)
        if (c->SeesLayer(layer)) cam = c;
    return cam;
}

}  // namespace

bool CoveredStrip::ScreenRect(const engine::GameObject& go, engine::Rect& rect) {
    std::vector<engine::Renderer*> renderers;
    const_cast<engine::GameObject&>(go).GetComponentsInChildren<engine::Renderer>(renderers);
    bool any = false;
    engine::Bounds box;
    for (engine::Renderer* r : renderers) {
        if (!r->enabled()) continue;
        // The first renderer's bounds replace the default box. Growing the default one instead
        // would stretch the result to wherever that box lies.
        if (!any) box = r->bounds();
        else box.Encapsulate(r->bounds());
        any = true;
    }
    engine::Camera* cam = any ? CameraFor(go.layer()) : nullptr;
    if (!cam) return false;
    const engine::Vector3 mn = box.min(), mx = box.max();
    engine::Vector2 lo(0), hi(0);
    bool seen = false;
    // The bits of i choose the corner: i = 5 (binary 101) takes max x, min y, max z. All eight are
    // projected because a tilted or perspective camera can put any of them at the outline's edge.
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 corner((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
        const engine::Vector3 s = cam->WorldToScreenPoint(corner);
        // A point behind a perspective camera projects to a misleading place, so it is left out.
        // An orthographic camera has no such limit.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || (!cam->orthographic && s.z <= 0.0f)) continue;
        const engine::Vector2 p(s.x, s.y);
        lo = seen ? glm::min(lo, p) : p;
        hi = seen ? glm::max(hi, p) : p;
        seen = true;
    }
    if (!seen) return false;
    rect = engine::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    return true;
}

// The comparisons are strict, so rectangles that merely share an edge don't overlap.
bool CoveredStrip::Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Finds the largest lift that any active, overlapping member needs, so one shift clears them all.
// With the strip's top at 120 and a member's bottom at 50, that is 70 pixels plus the gap.
float CoveredStrip::LiftFor(const std::vector<engine::Transform*>& group) {
    const engine::Rect strip = engine::Screen::covered();
    if (strip.width <= 0.0f || strip.height <= 0.0f) return 0.0f;
    float pixels = 0.0f;
    engine::Camera* cam = nullptr;
    for (engine::Transform* t : group) {
        if (!t || !t->gameObject().activeInHierarchy()) continue;
        engine::Rect r;
        if (!ScreenRect(t->gameObject(), r) || !Overlap(r, strip)) continue;
        pixels = std::max(pixels, strip.yMax() + kGapPixels - r.yMin());
        // The last overlapping member's camera does the conversion below, so the group should be
        // drawn by a single camera.
        cam = CameraFor(t->gameObject().layer());
    }
    if (pixels <= 0.0f || !cam) return 0.0f;
    // Pixels to world units through the camera that draws the group.
    const engine::Vector3 a = cam->ScreenToWorldPoint(engine::Vector3(0, 0, 1));
    // Subtracting two converted points cancels the camera's own position and leaves just the
    // height of that many pixels in world units.
    const engine::Vector3 b = cam->ScreenToWorldPoint(engine::Vector3(0, pixels, 1));
    return b.y - a.y;
}

// Unlike LiftFor, this centres the popup in the room above the strip, and it can lift a popup that
// shares the strip's columns without touching it.
float CoveredStrip::PopupLiftFor(const engine::Vector3& at, const engine::Rect& outline, int layer) {
    const engine::Rect strip = engine::Screen::covered();
    engine::Camera* cam = CameraFor(layer);
    if (strip.width <= 0.0f || strip.height <= 0.0f || !cam) return 0.0f;
    const engine::Vector3 lo = cam->WorldToScreenPoint(at + engine::Vector3(outline.xMin(), outline.yMin(), 0));
    const engine::Vector3 hi = cam->WorldToScreenPoint(at + engine::Vector3(outline.xMax(), outline.yMax(), 0));
    if (std::min(lo.x, hi.x) >= strip.xMax() || std::max(lo.x, hi.x) <= strip.xMin()) return 0.0f;
    const float bottom = std::min(lo.y, hi.y), height = std::fabs(hi.y - lo.y);
    const float roomBottom = strip.yMax() + kGapPixels;
    const float room = static_cast<float>(engine::Screen::height()) - kGapPixels - roomBottom;
    // With a screen height of 1000, a strip top of 200 and a gap of 10, the room runs from 210 to
    // 990, which is 780. A popup 400 high then gets its bottom at 210 + 190 = 400. One taller than
    // the room starts at 210.
    const float wanted = roomBottom + std::max(0.0f, 0.5f * (room - height));
    const float pixels = wanted - bottom;
    // A popup already at or above the wanted place stays there; it is never lowered.
    if (pixels <= 0.0f) return 0.0f;
    const engine::Vector3 a = cam->ScreenToWorldPoint(engine::Vector3(0, 0, 1));
    const engine::Vector3 b = cam->ScreenToWorldPoint(engine::Vector3(0, pixels, 1));
    return b.y - a.y;
}

// Moves the whole group by one amount, inactive and uncovered members included, so its layout
// holds. No member may be a child of another, or it would be raised twice.
float CoveredStrip::Lift(const std::vector<engine::Transform*>& group) {
    const float dy = LiftFor(group);
    if (dy <= 0.0f) return 0.0f;
    for (engine::Transform* t : group) {
        if (!t) continue;
        engine::Vector3 p = t->position();
        p.y += dy;
        t->SetPosition(p);
    }
    return dy;
}

}  // namespace courier
