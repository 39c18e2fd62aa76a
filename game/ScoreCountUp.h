// A number shown under a caption that counts up: the director eases the float field "shown" and
// the component writes it into its text whenever the whole number changes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"

#include <string>

namespace courier {

class ScoreCountUp : public engine::Component {
public:
    engine::Ref<engine::TextMesh> text;  // set by the scene
    std::string caption;                 // the line above the number, e.g. "Level Score\n"
    float shown = 0;                     // driven by name ("shown") through the float field registry

    ScoreCountUp();

    // Shows `value` at once, with no count.
    void Show(float value);

    void LateUpdate() override;

    const char* typeName() const override { return "ScoreCountUp"; }

private:
    long written_ = -1;  // the number the text holds
};

}  // namespace courier
