// Building blocks of the driving screen's interface: SVG-textured quads, touch buttons and labels.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"

#include <memory>
#include <string>

namespace courier {

class ObserverCollider;

class UiKit {
public:
    static constexpr int kLayer = 5;  // what the interface camera sees and touches hit
    static constexpr float kOrthoSize = 5.0f;

    // assets/ui/<name>.svg rasterised for `worldSize` on today's screen, as a blended unlit material;
    // kept by name and pixel size across scene loads.
    static std::shared_ptr<engine::Material> Art(const std::string& name, const engine::Vector2& worldSize);
    // A quad of `meshSize` (world units before scaling) facing the interface camera, on the interface layer.
    static engine::GameObject* Quad(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                    const engine::Vector2& meshSize, const engine::Vector3& scale,
                                    std::shared_ptr<engine::Material> material);
    // The same with its art drawn for its size on screen (`onScreen`: the parents' scale it will show at).
    static engine::GameObject* Picture(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                       const engine::Vector2& meshSize, const engine::Vector3& scale, const std::string& art,
                                       const engine::Vector2& onScreen = engine::Vector2(1, 1));
    // Makes an object a touch target hit by the interface camera's ray: a thin trigger box the size
    // of its quad (so the collider switch makes it inert) and a target with no box of its own.
    static ObserverCollider* Touchable(engine::GameObject& go, const engine::Vector2& meshSize);
    // A centred label.
    static engine::TextMesh* Label(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                   const std::string& text, float em, const engine::Color& colour);
    // Pixels per world unit of the interface camera on today's screen.
    static float PixelsPerUnit();
    // Forgets the kept materials and meshes (tests).
    static void ClearCache();
};

}  // namespace courier
