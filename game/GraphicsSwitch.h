// The pause popup's graphics switch: each release steps the setting auto -> low -> medium -> high ->
// auto and shows it on the button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TextMesh.h"
#include "input/ObserverTouch.h"

namespace courier {

class GraphicsSwitch : public engine::Component {
public:
    GraphicsSwitch() = default;
    GraphicsSwitch(const GraphicsSwitch&) = default;

    engine::Ref<engine::TextMesh> label;  // the button's caption

    void Start() override;
    // The popup opens later than the scene starts: auto may have settled in between.
    void OnEnable() override { Show(); }
    // What the button shows for the stored setting: "Auto", "Low", "Medium", "High", and once auto
    // has settled, what it chose ("Auto: Low"), so the player sees what the game picked.
    static std::string Shown();

    const char* typeName() const override { return "GraphicsSwitch"; }

private:
    void Down(ObserverTouch& touch);
    void Up(ObserverTouch& touch);
    void Show();
    engine::Vector3 restScale_{1.0f};
};

}  // namespace courier
