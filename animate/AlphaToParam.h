// Eases the alpha of a material's main colour on the game clock, after a delay. Its clock and start
// alpha are taken at construction.
#pragma once

#include "animate/EasedParam.h"
#include "animate/TweenAlphaObject.h"

#include <memory>

namespace engine {
class Material;
}

namespace courier {

// Another AlphaToParam with the same id replaces it.
class AlphaToParam final : public EasedParam<AlphaToParam, TweenAlphaObject, KeyFrameMatch::SameId> {
public:
    // `destination` is the end alpha, `speed` the duration in seconds.
    AlphaToParam(int id, std::shared_ptr<engine::Material> target, float destination, float speed, float delay,
                 Ease ease);

    std::shared_ptr<engine::Material> Target;
    float Speed = 0;  // the duration it was built with, seconds

    // On its last update it applies the eased alpha just past the end, then the end alpha.
    bool UpdateTween();
};

}  // namespace courier
