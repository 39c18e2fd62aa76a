// Plays tween records set on its own scene object: moves of its world position, turns of its world
// rotation and fades of its alpha, each after a delay along an easing curve on the game clock,
// optionally all over again once every one has ended. Works without the director.
#pragma once

#include "animate/TweenAlphaObject.h"
#include "animate/TweenPositionObject.h"
#include "animate/TweenRotationObject.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
}

namespace courier {

class KelvoTween : public engine::Component {
public:
    KelvoTween() = default;
    // A copy takes the records; its running copies start afresh.
    KelvoTween(const KelvoTween& o);

    // Scene data: the templates (totalTime, delay, ease, tweenValue each); the component only
    // changes its own copies of them.
    std::vector<TweenPositionObject> positions;  // world positions to reach
    std::vector<TweenRotationObject> rotations;  // world Euler angles, degrees
    std::vector<TweenAlphaObject> alphas;        // alphas of the GUI texture, else of the renderer's own material
    bool loopArray = false;                      // everything again once every copy has ended

    // Each adds a running copy of the record, timed from now.
    void TweenPosition(const TweenPositionObject& obj);
    void TweenRotation(const TweenRotationObject& obj);
    void TweenAlpha(const TweenAlphaObject& obj);

    // The running copies, in the order they were added.
    const std::vector<std::unique_ptr<BaseTweenObject>>& running() const { return tweens; }

    void Start() override;
    void Update() override;

    const char* typeName() const override { return "KelvoTween"; }

private:
    void AddTweens();
    void Add(std::unique_ptr<BaseTweenObject> c, const BaseTweenObject& obj);
    void ClearTweensSameType(const BaseTweenObject& obj);
    void DetectDelay();
    void UpdateTween();
    void MakeLoop();
    void UpdatePosition(TweenPositionObject& t);
    void UpdateRotation(TweenRotationObject& t);
    void UpdateAlpha(TweenAlphaObject& t);
    void EndTween(BaseTweenObject& t) { t.SetEnded(true); }
    // The colour an alpha record fades: the GUI texture's, else the renderer's own material's.
    bool ReadAlphaTarget(engine::Color*& guiColor, std::shared_ptr<engine::Material>& material);

    std::vector<std::unique_ptr<BaseTweenObject>> tweens;
    bool warnedNoAlphaTarget = false;
};

}  // namespace courier
