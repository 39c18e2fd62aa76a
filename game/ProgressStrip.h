// The thin strip at the top of the driving screen: how far along the course the vehicle is.
#pragma once

#include "content/CourseGeometry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <cstddef>
#include <memory>

namespace courier {

// Distance is measured along the road's centre line: the vehicle's place is its nearest centre-line
// sample, from the start to the finish line. The fill grows from the strip's left end; the
// vehicle's marker rides at the fill's end and the ghost's marker (when there is a ghost) at its
// own place. Allocates nothing per frame.
class ProgressStrip : public engine::Component {
public:
    explicit ProgressStrip(std::shared_ptr<const CourseGeometry> course) : course_(std::move(course)) {}
    ProgressStrip(const ProgressStrip&) = delete;

    // Set by the scene: the fill's pivot at the strip's left end (scaled in x), the markers, and
    // the strip's length in their parent's units.
    engine::Ref<engine::Transform> fill, marker, ghostMarker;
    float width = 6.0f;

    // Share of the way from the start to the finish line, 0 to 1; distance still to go (world units).
    float fraction() const { return fraction_; }
    float remaining() const { return remaining_; }
    // The ghost's share, or -1 while there is no ghost.
    float ghostFraction() const { return ghostFraction_; }

    void LateUpdate() override;

    const char* typeName() const override { return "ProgressStrip"; }

private:
    // Distance along the centre line of the sample nearest `p`, searched around `cursor` (the whole
    // course when it is unset or the nearest there is far off).
    float Along(const engine::Vector3& p, std::size_t& cursor) const;
    float Share(float along) const;

    std::shared_ptr<const CourseGeometry> course_;
    engine::Ref<engine::Transform> vehicle_, ghost_;
    bool lookedForGhost_ = false;
    std::size_t cursor_ = static_cast<std::size_t>(-1), ghostCursor_ = static_cast<std::size_t>(-1);
    float fraction_ = 0.0f, remaining_ = 0.0f, ghostFraction_ = -1.0f;
};

}  // namespace courier
