// The on-screen steering wheel: grabbed by one finger, turned round its centre, sprung back when let go.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

#include <array>

namespace engine {
class Camera;
}

namespace courier {

// Lives on "controlsUI/btnSteering", shown in control mode 2. It reads the raw touch list itself
// (the mouse in the macOS editor), not the touch targets. The car reads wheelAngle every physics step.
class SteeringControl : public engine::Component {
public:
    static constexpr int Size = 8;  // corner points of a box

    float maximumAngle = 85.0f;     // degrees either way
    float wheelFreeSpeed = 200.0f;  // spring-back, degrees per second
    // Degrees; positive = turned counter-clockwise on screen (a left turn).
    float wheelAngle = 0.0f;
    bool wheelBeingHeld = true;
    engine::Rect wheelPosition;     // GUI pixels: origin top left, y down
    engine::Vector2 wheelCenter{0}; // screen pixels: origin bottom left
    float wheelTempAngle = 0.0f;    // the finger's angle last frame, degrees
    int touchId = -1;
    engine::Ref<engine::Transform> trBtnSteering;
    engine::Vector2 touchPosition{0};
    engine::Ref<engine::Camera> camGUI;  // the HUD camera (set by the scene)
    // The desktop's arrow keys (-1 left, 0 none, 1 right), set by the HUD each frame: they turn the
    // wheel while no finger holds it, at wheelFreeSpeed, and it springs back once they let go.
    float keySteer = 0.0f;

    // Scratch of getBoundingRect: the world corners and their screen points.
    static inline std::array<engine::Vector3, Size> pos{};
    static inline std::array<engine::Vector3, Size> points{};

    // Measures the wheel on screen and centres it (after every layout in mode 2).
    void InitializeSteering();

    // The screen rectangle of the object's renderer in GUI coordinates; `buffer`'s x and y widen it
    // to the left and up, its far edges (x + width, y + height) to the right and down. A zero
    // rectangle when the object has no renderer or there is no camera.
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam);
    static engine::Rect getBoundingRect(engine::Transform& obj, const engine::Camera& cam, const engine::Rect& buffer);

    // The unsigned angle (0..180 degrees) between screen up and the line from the centre to `p`.
    float FingerAngle(const engine::Vector2& p) const;

    void LateUpdate() override;

    const char* typeName() const override { return "SteeringControl"; }

private:
    void Follow(const engine::Vector2& p);
    // False when the wheel came to rest this frame and the rotation waits for the next one.
    bool SpringBack();
    void ApplyRotation();
    bool InWheel(const engine::Vector2& screen) const;
    // The keys' turn; true when they took this frame.
    bool KeyTurn();

    bool keyTurned_ = false;
};

}  // namespace courier
