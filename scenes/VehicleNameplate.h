// The selection screen's caption: the name of the vehicle in front of the camera.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "game/carselection.h"

#include <string>
#include <vector>

namespace courier {

// On the caption's text mesh; follows the screen's `counter` as the camera glides.
class VehicleNameplate : public engine::Component {
public:
    engine::Ref<carselection> screen;
    std::vector<std::string> names;  // by vehicle index, from the vehicles' data

    void Start() override { Show(); }
    void Update() override { Show(); }

    const char* typeName() const override { return "VehicleNameplate"; }

private:
    void Show() {
        const carselection* s = screen.get();
        engine::TextMesh* t = gameObject().GetComponent<engine::TextMesh>();
        if (!s || !t) return;
        const int i = s->counter;
        if (i == shown_ || i < 0 || i >= static_cast<int>(names.size())) return;
        shown_ = i;
        t->text = names[static_cast<std::size_t>(i)];
    }

    int shown_ = -1;
};

}  // namespace courier
