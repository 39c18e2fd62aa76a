// Keeps a round button's art round while its button is scaled unevenly (the screens' press and
// release scales differ in x and y): the art shrinks with the button, by the lesser of the two.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace courier {

// On the art, a child of the button; `rest` is the button's scale at rest, where the art is drawn.
class KeepRound : public engine::Component {
public:
    engine::Vector3 rest{1, 1, 1};

    void LateUpdate() override {
        const engine::Transform* button = transform().parent();
        if (!button || rest.x == 0 || rest.y == 0) return;
        const engine::Vector3 s = button->localScale();
        if (s.x == 0 || s.y == 0) return;
        const float k = std::min(s.x / rest.x, s.y / rest.y);
        const engine::Vector3 want(k * rest.x / s.x, k * rest.y / s.y, 1);
        if (want != transform().localScale()) transform().SetLocalScale(want);
    }

    const char* typeName() const override { return "KeepRound"; }
};

}  // namespace courier
