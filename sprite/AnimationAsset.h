// Animation data stored with the game: the materials frames draw with and the events by number.
#pragma once

#include "sprite/Animation2DEvent.h"
#include "sprite/Animation2DImportSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
}

namespace courier {

class AnimationAsset {
public:
    // The event with that number; callers pass one within Events.
    const Animation2DEvent& operator[](int eventId) const { return Events.at(static_cast<std::size_t>(eventId)); }

    int eventCount() const { return static_cast<int>(Events.size()); }

    Animation2DImportSettings ImportSettings = Animation2DImportSettings::Simple;
    std::vector<std::shared_ptr<engine::Material>> Materials;  // typically one per texture sheet
    std::vector<Animation2DEvent> Events;

    std::string name;  // the file it came from, for log lines
};

}  // namespace courier
