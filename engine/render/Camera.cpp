// Camera projections and screen-world conversions; glm's left-handed forms keep z forward.
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {
// Every live Camera of the engine, in creation order.
struct CameraRegistry {
    // Non-owning pointers: the constructors add a camera and the destructor takes it out, so no
    // entry outlives its object.
    std::vector<Camera*> all;
};
// The list belongs to the current Engine, so a camera must be created and destroyed under the same
// one for its destructor to find its entry.
std::vector<Camera*>& Registry() { return Engine::Current().Get<CameraRegistry>().all; }
}  // namespace

Camera::Camera() { Registry().push_back(this); }

// Written out by hand because a copy must register itself too. A field added to Camera has to be
// added to this list, or copies silently get its default.
Camera::Camera(const Camera& o)
    : Component(o), orthographic(o.orthographic), fieldOfView(o.fieldOfView), orthographicSize(o.orthographicSize),
      nearClipPlane(o.nearClipPlane), farClipPlane(o.farClipPlane), depth(o.depth), cullingMask(o.cullingMask),
      clearFlags(o.clearFlags), backgroundColor(o.backgroundColor), rect(o.rect), aspect_(o.aspect_) {
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The viewport is clipped to the screen, as the GPU viewport would be.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The far edges are clamped separately from the near ones, so a rect partly off screen shrinks
    // instead of sliding. With x = -0.25 and width = 0.5, x0 is 0 and x1 is 0.25, leaving a
    // quarter of the screen's width.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return Rect(x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h);
}

// Adding 0.5 before the cast rounds to the nearest pixel, which works because the width is never
// negative.
int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width + 0.5f); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height + 0.5f); }

float Camera::aspect() const {
    // Zero or less means "not set", so SetAspect(0) acts like ResetAspect().
    if (aspect_ > 0.0f) return aspect_;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // The far plane must lie beyond the near one, or the depth range would be empty and the matrix
    // could not be inverted. With near 0.3 and far 0.2, f becomes 0.31.
    const float n = nearClipPlane, f = farClipPlane > nearClipPlane ? farClipPlane : nearClipPlane + 0.01f;
    if (orthographic) {
        const float s = orthographicSize;
        return glm::orthoLH_NO(-s * a, s * a, -s, s, n, f);
    }
    // At 0 or 180 degrees the half-angle's tangent would be zero or unbounded. The near plane is
    // also kept above zero below, which only the perspective form needs.
    const float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(fov * Math::Deg2Rad, a, std::max(n, 1e-4f), f);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    const float w = clip.w != 0.0f ? clip.w : 1e-7f;
    return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
    const Rect r = pixelRect();
    return Vector3(r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& sp) const {
    const Rect r = pixelRect();
    return Vector3(r.width != 0 ? (sp.x - r.x) / r.width : 0.0f, r.height != 0 ? (sp.y - r.y) / r.height : 0.0f,
                   sp.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

namespace {
// The view-space points on the near and far planes under a viewport point.
void Unproject(const Camera& c, const Vector3& vp, Vector3& nearView, Vector3& farView) {
    const Matrix4x4 inv = glm::inverse(c.projectionMatrix());
    const float x = vp.x * 2.0f - 1.0f, y = vp.y * 2.0f - 1.0f;
    // Depths -1 and 1 are the near and far planes in the NO projections used above. Changing the
    // depth convention there means changing these two lines as well.
    const Vector4 a = inv * Vector4(x, y, -1.0f, 1.0f);
    const Vector4 b = inv * Vector4(x, y, 1.0f, 1.0f);
    // Dividing by w undoes the perspective scaling; in orthographic views w is 1.
    nearView = Vector3(a) / a.w;
    farView = Vector3(b) / b.w;
}
}  // namespace

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    Vector3 n, f;
    Unproject(*this, vp, n, f);
    const float dz = f.z - n.z;
    // Finds where the line from near to far reaches view depth vp.z. With planes at 0.3 and 1000
    // and z = 10, t is 9.7 / 999.7, about 0.0097. Depths outside the planes extrapolate along the
    // same line.
    const float t = dz != 0.0f ? (vp.z - n.z) / dz : 0.0f;
    const Vector3 view = n + (f - n) * t;
    return Vector3(cameraToWorldMatrix() * Vector4(view, 1.0f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& sp) const { return ViewportToWorldPoint(ScreenToViewportPoint(sp)); }

Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Vector3 n, f;
    Unproject(*this, vp, n, f);
    const Matrix4x4 m = cameraToWorldMatrix();
    // Transforming both points, rather than aiming from the camera's position, gives correct
    // parallel rays in orthographic views too.
    const Vector3 wn = Vector3(m * Vector4(n, 1.0f)), wf = Vector3(m * Vector4(f, 1.0f));
    return Ray(wn, wf - wn);
}

Ray Camera::ScreenPointToRay(const Vector3& sp) const { return ViewportPointToRay(ScreenToViewportPoint(sp)); }

namespace {
bool Renders(const Camera* c) {
    return c->isActiveAndEnabled() && !c->destroyPending() && &c->gameObject().scene() == &Scene::Loaded();
}
// Creation order breaks depth ties, so the result does not depend on how std::sort treats equal
// elements.
bool DrawsBefore(const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->creationIndex() < b->creationIndex();
}
}  // namespace

void Camera::GetAllCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Registry())
        if (Renders(c)) out.push_back(c);
    std::sort(out.begin(), out.end(), DrawsBefore);
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    GetAllCameras(out);
    return out;
}

int Camera::allCamerasCount() {
    int n = 0;
    for (Camera* c : Registry()) n += Renders(c) ? 1 : 0;
    return n;
}

Camera* Camera::main() {
    Camera* best = nullptr;
    // A single pass that keeps the earliest match in drawing order, with no list built or sorted.
    for (Camera* c : Registry())
        if (Renders(c) && c->gameObject().CompareTag("MainCamera") && (!best || DrawsBefore(c, best))) best = c;
    return best;
}

}  // namespace engine
