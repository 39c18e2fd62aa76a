// A soft blur faked behind a sprite: enlarged, semi-transparent copies kept on its frame, pulsing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Renderer;
}

namespace courier {

class Animation2D;

class BlurEffect : public engine::Component {
public:
    BlurEffect() = default;
    // A copy keeps the scene values and makes its own copies when it starts.
    BlurEffect(const BlurEffect& o) : Component(o), BackgroundClones(o.BackgroundClones), Speed(o.Speed) {}

    int BackgroundClones = 3;
    float Speed = 3;  // legs per second; one leg is one full change of opacity
    engine::Ref<Animation2D> SourceAnimation2D;
    std::vector<engine::Ref<Animation2D>> clones;
    std::vector<engine::Color> startColors;  // per copy: its visible colour
    std::vector<engine::Color> endColors;    // the same with alpha 0
    float elapsed = 0;  // progress of the current leg, 0 .. 1

    // True while the current leg runs from the visible colours to the transparent ones.
    bool IsFadeIn() const { return currentStart == &startColors; }
    const std::vector<engine::Color>& legStart() const { return *currentStart; }
    const std::vector<engine::Color>& legEnd() const { return *currentEnd; }

    void ShowBlur();
    void HideBlur();
    void DestroyBlur();

    void Start() override;
    void Update() override;
    const char* typeName() const override { return "BlurEffect"; }

private:
    void PrepareClones();
    void ResetLeg();
    // Puts copy i on its own opacity material for the frame it shows and tints it.
    void Tint(std::size_t i, const engine::Color& c);
    void Tint(std::size_t i, Animation2D& clone, const engine::Color& c);

    bool prepared = false;
    const std::vector<engine::Color>* currentStart = &endColors;
    const std::vector<engine::Color>* currentEnd = &startColors;
    // Per copy, per material of the source's asset: the copy's tinted "2D/UnlitAlpha Opacity" version.
    std::vector<std::vector<std::shared_ptr<engine::Material>>> cloneMaterials;
    // Per copy: its renderer, found once (Tint runs for every copy every frame).
    std::vector<engine::Ref<engine::Renderer>> cloneRenderers;
    // Per copy: which of its own materials belongs to the frame it showed at the last tint. The
    // frame's material index is looked up again only when the copy's asset, event or frame moved.
    struct Look {
        const void* asset = nullptr;
        int event = -1, frame = -1;
        bool known = false;
        const std::shared_ptr<engine::Material>* material = nullptr;
    };
    std::vector<Look> looks;
};

}  // namespace courier
