// Eases the alpha of a material's main colour on the game clock, after a delay. Its clock and start
// alpha are taken at construction.
#pragma once

#include "animate/AnimateTime.h"
#include "animate/IAnimateKeyFrame.h"
#include "animate/TweenAlphaObject.h"
#include "animate/easing/Ease.h"

#include <memory>

namespace engine {
class Material;
}

namespace courier {

class AlphaToParam final : public IAnimateKeyFrame {
public:
    // `destination` is the end alpha, `speed` the duration in seconds.
    AlphaToParam(int id, std::shared_ptr<engine::Material> target, float destination, float speed, float delay,
                 Ease ease);

    int Id = 0;
    std::shared_ptr<engine::Material> Target;
    float Speed = 0;  // the duration it was built with, seconds

    void Start() override {}
    void Stop() override {}
    bool Update() override {
        DetectDelay();
        return UpdateTween();
    }
    // Another AlphaToParam with the same id.
    bool IsEqual(const IAnimateKeyFrame& obj) const override;
    int GetId() const override { return Id; }

    // On its last update it applies the eased alpha just past the end, then the end alpha.
    bool UpdateTween();
    const TweenAlphaObject& record() const { return tween; }

private:
    void DetectDelay() {
        if (!tween.canStart() && tween.DelayOver(AnimateTime::clock())) tween.SetCanStart(true);
    }
    TweenAlphaObject tween;
};

}  // namespace courier
