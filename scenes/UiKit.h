// Building blocks of the driving screen's interface: SVG-textured quads, touch buttons and labels.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace courier {

class DragObserver;
class ObserverCollider;

class UiKit {
public:
    static constexpr int kLayer = 5;  // what the interface camera sees and touches hit
    static constexpr float kOrthoSize = 5.0f;

    // The palette every screen's labels share.
    static constexpr engine::Color kInk{0.16f, 0.20f, 0.33f, 1};
    static constexpr engine::Color kWhite{1, 1, 1, 1};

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
    // A frame's art (a popup's panel), like Picture, drawn as a nine-slice: its corners and edges,
    // `corner` world units deep on screen, at their pixel size and the flat middle stretched, so the
    // same picture holds a fraction of the bytes. The art must be the same all along its middle.
    static constexpr float kPanelCorner = 1.05f;
    static std::shared_ptr<engine::Material> PanelArt(const std::string& name, const engine::Vector2& worldSize,
                                                      float corner = kPanelCorner);
    static engine::GameObject* Panel(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                     const engine::Vector2& meshSize, const engine::Vector3& scale, const std::string& art,
                                     const engine::Vector2& onScreen = engine::Vector2(1, 1), float corner = kPanelCorner);
    // Makes an object a touch target hit by the interface camera's ray: a thin trigger box the size
    // of its quad (so the collider switch makes it inert) and a target with no box of its own.
    static ObserverCollider* Touchable(engine::GameObject& go, const engine::Vector2& meshSize);
    // A picture that is also a touch target, added to `list`.
    static engine::GameObject* Button(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                      const engine::Vector2& meshSize, const engine::Vector3& scale, const std::string& art,
                                      std::vector<engine::Ref<ObserverCollider>>& list,
                                      const engine::Vector2& onScreen = engine::Vector2(1, 1));
    // A round button: the touch target with the screen's scale, its art on a child "art" that stays
    // round whatever uneven press scale the screen gives the button.
    static engine::GameObject* RoundButton(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                           const engine::Vector2& meshSize, const engine::Vector3& scale, const std::string& art,
                                           std::vector<engine::Ref<ObserverCollider>>& list,
                                           const engine::Vector2& onScreen = engine::Vector2(1, 1));
    // Art on a scaled object (a button), at an offset and size in the object's parent units, so it
    // keeps its shape whatever the object's scale; `shown` is the scale the object's parent shows at.
    static engine::GameObject* Overlay(engine::GameObject* button, const std::string& objectName, float dx, float dy,
                                       const engine::Vector2& size, const std::string& art,
                                       const engine::Vector2& shown = engine::Vector2(1, 1));
    // A caption on a scaled object, likewise unscaled, at (dx, dy) of the object's middle.
    static engine::TextMesh* Caption(engine::GameObject* button, float dx, const std::string& text, float em,
                                     const engine::Vector2& shown = engine::Vector2(1, 1), const engine::Color& colour = kInk,
                                     float dy = -0.02f);
    // The dark veil behind a popup: a flat colour, so its art is drawn small and stretched (drawn
    // at the screen's size it would cost a tenth of a second for nothing).
    static engine::GameObject* Shade(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                     const engine::Vector2& meshSize);
    static std::shared_ptr<engine::Material> ShadeArt();
    // A centred label.
    static engine::TextMesh* Label(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                   const std::string& text, float em, const engine::Color& colour);
    // The loading panel every screen shows before it loads another: a shade over the whole screen,
    // the van and "Loading...". Switched off.
    static engine::GameObject* LoadingPanel(const std::string& objectName, engine::Transform* parent,
                                            const engine::Vector3& local);
    // An interface camera at `local`, looking along +z, orthographic of kOrthoSize, seeing only the
    // interface layer; it clears the depth only unless `background` is given a visible alpha.
    static engine::Camera* Camera(const std::string& objectName, engine::Transform* parent, const engine::Vector3& local,
                                  float depth, const engine::Color& background = engine::Color::clear());
    // The screen's touch tracker on `holder`: rays from `cam` against the interface layer's colliders,
    // so the collider switch makes buttons behind a popup inert.
    static DragObserver* Tracker(engine::GameObject& holder, engine::Camera* cam);

    // The kit's own pictures (the loading panel's, the veil) drawn ahead, one job each.
    static void QueueKitArt(std::vector<std::function<void()>>& jobs);

    // The rectangle of `size` about `centre` (world units): a popup's outline for HudResize.
    static engine::Rect Outline(const engine::Vector2& centre, const engine::Vector2& size) {
        return engine::Rect(centre.x - 0.5f * size.x, centre.y - 0.5f * size.y, size.x, size.y);
    }
    // Pixels per world unit of the interface camera on today's screen.
    static float PixelsPerUnit();
    // Forgets the kept materials and meshes (tests).
    static void ClearCache();
};

}  // namespace courier
