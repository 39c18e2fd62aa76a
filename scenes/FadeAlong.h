// Gives an object the alpha of another every frame, so a picture's caption fades in with it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenAlpha.h"

namespace courier {

class FadeAlong : public engine::Component {
public:
    engine::Ref<engine::GameObject> source;

    void Awake() override { Follow(); }
    void LateUpdate() override { Follow(); }

    const char* typeName() const override { return "FadeAlong"; }

private:
    void Follow() {
        float alpha = 1.0f;
        if (engine::GameObject* s = source.get(); s && engine::TweenAlpha::Read(*s, alpha))
            engine::TweenAlpha::Write(gameObject(), alpha);
    }
};

}  // namespace courier
