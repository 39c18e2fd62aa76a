// Aspect positioning: the base layout's edge margin carried over to the current screen width.
#include "effects/AutomaticPositioningBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace courier {

// Picks the width by range of r. SetPos() passes 9 / 16 = 0.5625 or 4 / 3 = 1.33, which give
// 5.622817 and 13.32068.
float AutomaticPositioningBase::BaseWidth(float cameraAspect, float r) {
    if (cameraAspect < 1.0f) {
        if (r < 0.6f) return 5.622817f;
        if (r < 0.685f) return 6.670547f;
        if (r < 0.8f) return 7.49709f;
        return 0.0f;
    }
    if (r < 1.45f) return 13.32068f;
    if (r < 1.55f) return 15.0f;
    return 17.77215f;
}

void AutomaticPositioningBase::OnEnable() {
    // The sentinel test keeps a later re-enable from positioning the object again.
    if (isRunAutomatic && OrigPos == kNeverPositioned) SetPos();
}

void AutomaticPositioningBase::Start() {
    if (isRunAutomatic) SetPos();
}

void AutomaticPositioningBase::SetPos() {
    if (IsObjectPositionSet) return;
    if (!UICamera) {
        if (engine::GameObject* main = engine::GameObject::FindWithTag("MainCamera"))
            UICamera = main->GetComponent<engine::Camera>();
    }
    if (!IsProportionatePositioningEnabled) return;
    engine::Camera* cam = UICamera.get();
    if (!cam) {
        engine::Log::Error("AutomaticPositioning on \"" + gameObject().name() + "\": no camera to measure the screen with");
        return;
    }

    const float aspect = cam->aspect();
    BaseDeviceAspect = aspect < 1.0f ? engine::Vector2(9, 16) : engine::Vector2(4, 3);
    const float r = BaseDeviceAspect.x / BaseDeviceAspect.y;
    const float c = BaseWidth(aspect, r);
    const float d = cam->orthographicSize;
    // Equals c * d / 5, scaling the width from orthographic size 5 to the camera's: size 10
    // doubles it.
    const float base = c - c * (5.0f - d) / 5.0f;
    const float w = static_cast<float>(engine::Screen::width());
    // Visible width in world units, measured between the screen's left and right edges.
    const float width = cam->ScreenToWorldPoint(engine::Vector3(w, 0, 1)).x - cam->ScreenToWorldPoint(engine::Vector3(0, 0, 1)).x;

    engine::Transform& t = transform();
    const bool local = t.parent() != nullptr;
    engine::Vector3 p = local ? t.localPosition() : t.position();
    float m = 0.0f;
    const bool moves = p.x != 0.0f;
    if (p.x < 0.0f) {
        // The margin to the edge is kept. With base 13.32 and width 17.77, x = -5 has a margin of
        // 1.66 and moves to about -7.22; positive x mirrors this.
        m = base / 2.0f + p.x;
        p.x = m - width / 2.0f;
    } else if (p.x > 0.0f) {
        m = base / 2.0f - p.x;
        p.x = width / 2.0f - m;
    }
    if (moves) {
        if (local) t.SetLocalPosition(p);
        else t.SetPosition(p);
    }
    // An object at x = 0 stays centred and records a margin of 0.
    OrigPos = m;
    // Only automatic objects are locked; others are positioned on every call.
    if (isRunAutomatic) IsObjectPositionSet = true;
}

}  // namespace courier
