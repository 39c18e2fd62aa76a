// The progress strip: the vehicle and its ghost on the course's centre line, shown as shares of it.
#include "game/ProgressStrip.h"

#include "engine/core/GameObject.h"
#include "game/gameplay.h"
#include "vehicle/Car.h"

#include <algorithm>

namespace courier {

namespace {

// Projects the vehicle and the ghost onto the course's centre line each frame and turns the
// distances into shares that place the fill and markers. Along finds the distance, Share scales it
// between start and finish, and LateUpdate runs both before moving anything. Each of the two keeps
// its own cursor, the sample found last time, so a search normally stays short.
constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
// A vehicle covers about a sample a frame; beyond this (squared, world units) it was moved: search all.
constexpr float kLostSq = 30.0f * 30.0f;

}  // namespace

// Needs at least one sample, which LateUpdate checks first. Reads `cursor` as the place to search
// around and leaves the new nearest sample in it.
float ProgressStrip::Along(const engine::Vector3& p, std::size_t& cursor) const {
    const auto& samples = course_->samples();
    const std::size_t n = samples.size();
    const auto nearest = [&](std::size_t from, std::size_t to, float& best) {
        std::size_t found = from;
        for (std::size_t i = from; i < to; ++i) {
            const engine::Vector3 d = samples[i].center - p;
            // Height is ignored, so a jump or a ramp does not change which sample is nearest.
            const float d2 = d.x * d.x + d.z * d.z;
            if (d2 < best) {
                best = d2;
                found = i;
            }
        }
        return found;
    };
    float best = 1e30f;
    if (cursor != kUnset) {
        // The window reaches further ahead than back: cursor 100 searches samples 92 to 131, and
        // the ends are clipped to the course.
        const std::size_t from = cursor > 8 ? cursor - 8 : 0;
        cursor = nearest(from, std::min(n, cursor + 32), best);
    }
    if (cursor == kUnset || best > kLostSq) {
        best = 1e30f;
        cursor = nearest(0, n, best);
    }
    // Samples lie metres apart on straights: the nearest point of the two pieces either side of
    // the nearest sample.
    float along = samples[cursor].distance;
    float closest = 1e30f;
    // At the first sample both entries are the same piece, which is harmless; at the last, the
    // piece beyond the end is skipped. A course of one sample keeps that sample's distance.
    for (std::size_t a : {cursor > 0 ? cursor - 1 : cursor, cursor}) {
        const std::size_t b = a + 1;
        if (b >= n) continue;
        const engine::Vector3 ab = samples[b].center - samples[a].center, ap = p - samples[a].center;
        const float len2 = ab.x * ab.x + ab.z * ab.z;
        // Two samples at one spot have no direction, so t is 0 instead of a division by zero.
        const float t = len2 > 0.0f ? std::clamp((ap.x * ab.x + ap.z * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
        const float dx = ap.x - ab.x * t, dz = ap.z - ab.z * t;
        if (dx * dx + dz * dz < closest) {
            closest = dx * dx + dz * dz;
            along = samples[a].distance + (samples[b].distance - samples[a].distance) * t;
        }
    }
    return along;
}

float ProgressStrip::Share(float along) const {
    const float start = course_->layout().vehicleStart.distance;
    const float finish = course_->layout().finishLine.distance;
    // With start 20 and finish 220, 70 along gives 0.25.
    return finish > start ? std::clamp((along - start) / (finish - start), 0.0f, 1.0f) : 0.0f;
}

void ProgressStrip::LateUpdate() {
    if (!course_ || course_->samples().empty()) return;
    if (!vehicle_)
        if (engine::GameObject* so = engine::GameObject::Find("scriptObject"))
            if (gameplay* gp = so->GetComponent<gameplay>())
                if (Car* car = gp->objCar.get()) vehicle_ = &car->transform();
    // The ghost is looked up once, on the first frame that has a course, while the vehicle is
    // retried until found.
    if (!lookedForGhost_) {
        lookedForGhost_ = true;
        if (engine::GameObject* g = engine::GameObject::Find("Ghost")) ghost_ = &g->transform();
    }

    if (engine::Transform* v = vehicle_.get()) {
        const float along = Along(v->position(), cursor_);
        fraction_ = Share(along);
        // Uses the unclamped distance, so before the start line this exceeds the start-to-finish
        // length while the share stays 0.
        remaining_ = std::max(course_->layout().finishLine.distance - along, 0.0f);
    }
    engine::Transform* g = ghost_.get();
    ghostFraction_ = g ? Share(Along(g->position(), ghostCursor_)) : -1.0f;

    // Marker positions count from the strip's middle: width 6 and share 0.25 give -3 + 1.5 = -1.5.
    const float left = -0.5f * width;
    if (engine::Transform* f = fill.get()) {
        const engine::Vector3 s = f->localScale();
        if (s.x != fraction_) f->SetLocalScale(engine::Vector3(fraction_, s.y, s.z));
    }
    if (engine::Transform* m = marker.get()) {
        engine::Vector3 at = m->localPosition();
        if (at.x != left + width * fraction_) {
            at.x = left + width * fraction_;
            m->SetLocalPosition(at);
        }
    }
    if (engine::Transform* gm = ghostMarker.get()) {
        const bool shown = ghostFraction_ >= 0.0f;
        if (gm->gameObject().activeSelf() != shown) gm->gameObject().SetActive(shown);
        engine::Vector3 at = gm->localPosition();
        if (shown && at.x != left + width * ghostFraction_) {
            at.x = left + width * ghostFraction_;
            gm->SetLocalPosition(at);
        }
    }
}

}  // namespace courier
