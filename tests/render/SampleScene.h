// A small scene for the renderer's window tests and benchmark: ground, a box vehicle, props, sky,
// sun, and an orthographic HUD camera with a quad and a text line.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace courier::test {

struct SampleScene {
    engine::Camera* mainCamera = nullptr;
    engine::Camera* hudCamera = nullptr;
    engine::GameObject* vehicle = nullptr;
    engine::GameObject* hudQuad = nullptr;
    engine::GameObject* hudText = nullptr;

    static constexpr int kHudLayer = 5;
    static constexpr engine::Color kSkyTop{0.20f, 0.45f, 0.90f, 1};
    static constexpr engine::Color kSkyHorizon{0.75f, 0.85f, 0.95f, 1};
    static constexpr engine::Color kGround{0.30f, 0.62f, 0.25f, 1};
    static constexpr engine::Color kVehicle{0.90f, 0.15f, 0.10f, 1};
    static constexpr engine::Color kHudQuad{1.0f, 0.85f, 0.0f, 1};

    // Builds the objects in the active scene; `props` boxes stand around the road.
    static SampleScene Build(int props = 40);
};

}  // namespace courier::test
