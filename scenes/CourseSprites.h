// The sprite animations a course carries: a waving flag beside each post of the finish gate and a
// glowing sparkle on each gold tyre.
#pragma once

#include "engine/core/GameObject.h"
#include "content/CourseArt.h"
#include "sprite/AnimationAsset.h"

#include <memory>

namespace courier {

class Animation2D;

// A looping player of the asset's first animation on a new object, `size` world units across.
Animation2D* AddSpritePlayer(const char* name, engine::Transform* parent, const std::shared_ptr<const AnimationAsset>& asset,
                             float size);

// Adds them under `course`, whose finish gate and gold tyres are built already.
void AddCourseSprites(engine::GameObject& course, const CourseArt& art);

}  // namespace courier
