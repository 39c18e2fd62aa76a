// A texture drawn in the GUI pass every frame while the component is active and enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

#include <memory>
#include <vector>

namespace engine {

class GUITexture : public Component {
public:
    GUITexture();
    GUITexture(const GUITexture& o);
    ~GUITexture() override;

    std::shared_ptr<Texture> texture;
    Color color{1, 1, 1, 1};     // tint, alpha included (tweens fade this)
    Rect pixelInset{0, 0, 0, 0};  // GUI rectangle, origin top left; a zero size covers the screen
    int depth = 0;                // as GUI::depth(): lower draws on top

    // Records every drawable GUI texture into this frame's GUI list (the GUI pass calls it).
    static void RecordAll();

    const char* typeName() const override { return "GUITexture"; }
};

}  // namespace engine
