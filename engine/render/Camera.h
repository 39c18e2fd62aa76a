// A view into the scene: projection, viewport, clear flags, culling mask and screen-world conversions.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

#include <vector>

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Screen points are pixels of engine::Screen with the origin at the bottom left; their z is the
// distance in front of the camera in world units (along its forward axis). Viewport points run
// 0..1 over the camera's rect. None of this needs a window.
class Camera : public Component {
public:
    Camera();
    Camera(const Camera& o);
    ~Camera() override;

    bool orthographic = false;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view's height, world units
    float nearClipPlane = 0.3f;      // world units
    float farClipPlane = 1000.0f;    // world units
    float depth = 0.0f;              // higher draws later, over lower ones
    int cullingMask = -1;            // bit per layer; -1 sees every layer
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    Rect rect{0, 0, 1, 1};           // normalised viewport on the screen

    // Width over height: the pixel rect's unless set.
    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0.0f; }

    // The viewport in screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 projectionMatrix() const;
    // World to view space (x right, y up, z forward); the transform's scale plays no part.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

    // The first enabled camera tagged "MainCamera" (lowest depth), or nullptr.
    static Camera* main();
    // Active, enabled cameras of the loaded scene by depth (ties by creation order).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();
    // allCameras() into a caller's buffer (no allocation once it has grown).
    static void GetAllCameras(std::vector<Camera*>& out);

    const char* typeName() const override { return "Camera"; }

private:
    float aspect_ = 0.0f;
};

}  // namespace engine
