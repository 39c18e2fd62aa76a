// The interface's quads, art materials, touch boxes and labels.
#include "scenes/UiKit.h"

#include "scenes/KeepRound.h"

#include "engine/core/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SvgTexture.h"
#include "input/DragObserver.h"
#include "input/ObserverCollider.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace courier {

using engine::Vector2;
using engine::Vector3;

namespace {

const Vector2 kLoadingVan(2.4f, 2.4f);

std::map<std::tuple<std::string, int, int>, std::shared_ptr<engine::Material>>& Materials() {
    static std::map<std::tuple<std::string, int, int>, std::shared_ptr<engine::Material>> m;
    return m;
}

std::map<std::pair<float, float>, std::shared_ptr<engine::Mesh>>& Meshes() {
    static std::map<std::pair<float, float>, std::shared_ptr<engine::Mesh>> m;
    return m;
}

std::shared_ptr<engine::Mesh> QuadMesh(const Vector2& size) {
    auto& cache = Meshes();
    const auto key = std::make_pair(size.x, size.y);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = engine::Mesh::Create();
    m->name = "UiQuad";
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    cache.emplace(key, m);
    return m;
}

}  // namespace

float UiKit::PixelsPerUnit() { return static_cast<float>(std::max(1, engine::Screen::height())) / (2.0f * kOrthoSize); }

std::shared_ptr<engine::Material> UiKit::Art(const std::string& name, const Vector2& worldSize) {
    // Past the largest texture both sides shrink alike: the art keeps its proportions (a picture
    // squeezed on one side only would be drawn smaller, inside a transparent margin).
    constexpr float kMaxPixels = 2048.0f;
    float ppu = PixelsPerUnit();
    const float longest = std::max(std::fabs(worldSize.x), std::fabs(worldSize.y)) * ppu;
    if (longest > kMaxPixels) ppu *= kMaxPixels / longest;
    const int w = std::clamp(static_cast<int>(std::lround(std::fabs(worldSize.x) * ppu)), 2, 2048);
    const int h = std::clamp(static_cast<int>(std::lround(std::fabs(worldSize.y) * ppu)), 2, 2048);
    const auto key = std::make_tuple(name, w, h);
    auto& cache = Materials();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = engine::Material::Create("Unlit/Transparent");
    m->name = name;
    m->SetColor(engine::Color(1, 1, 1, 1));
    m->SetMainTexture(engine::SvgTexture::Load(engine::AssetPath("ui/" + name + ".svg"), w, h));
    cache.emplace(key, m);
    return m;
}

engine::GameObject* UiKit::Quad(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                const Vector2& meshSize, const Vector3& scale, std::shared_ptr<engine::Material> material) {
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->SetLayer(kLayer);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshFilter>(QuadMesh(meshSize));
    auto* r = go->AddComponent<engine::MeshRenderer>(std::move(material));
    r->castShadows = false;
    r->receiveShadows = false;
    return go;
}

engine::GameObject* UiKit::Picture(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                   const Vector2& meshSize, const Vector3& scale, const std::string& art,
                                   const Vector2& onScreen) {
    const Vector2 shown(meshSize.x * scale.x * onScreen.x, meshSize.y * scale.y * onScreen.y);
    return Quad(objectName, parent, local, meshSize, scale, Art(art, shown));
}

ObserverCollider* UiKit::Touchable(engine::GameObject& go, const Vector2& meshSize) {
    go.AddComponent<engine::BoxCollider>(Vector3(0), Vector3(meshSize.x, meshSize.y, 0.05f))->SetIsTrigger(true);
    return go.AddComponent<ObserverCollider>();
}

engine::GameObject* UiKit::Button(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                 const Vector2& meshSize, const Vector3& scale, const std::string& art,
                                 std::vector<engine::Ref<ObserverCollider>>& list, const Vector2& onScreen) {
    engine::GameObject* go = Picture(objectName, parent, local, meshSize, scale, art, onScreen);
    list.emplace_back(Touchable(*go, meshSize));
    return go;
}

engine::GameObject* UiKit::RoundButton(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                      const Vector2& meshSize, const Vector3& scale, const std::string& art,
                                      std::vector<engine::Ref<ObserverCollider>>& list, const Vector2& onScreen) {
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->SetLayer(kLayer);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalScale(scale);
    list.emplace_back(Touchable(*go, meshSize));
    engine::GameObject* picture =
        Picture("art", &go->transform(), Vector3(0), meshSize, Vector3(1, 1, 1), art, Vector2(scale.x * onScreen.x, scale.y * onScreen.y));
    picture->AddComponent<KeepRound>()->rest = scale;
    return go;
}

engine::GameObject* UiKit::Overlay(engine::GameObject* button, const std::string& objectName, float dx, float dy,
                                  const Vector2& size, const std::string& art, const Vector2& shown) {
    const Vector3 s = button->transform().localScale();
    return Picture(objectName, &button->transform(), Vector3(dx / s.x, dy / s.y, -0.02f), size,
                   Vector3(1.0f / s.x, 1.0f / s.y, 1), art, Vector2(s.x * shown.x, s.y * shown.y));
}

engine::GameObject* UiKit::Shade(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                 const Vector2& meshSize) {
    return Quad(objectName, parent, local, meshSize, Vector3(1, 1, 1), ShadeArt());
}

std::shared_ptr<engine::Material> UiKit::ShadeArt() { return Art("shade", Vector2(24.0f, 8.0f) / PixelsPerUnit()); }

void UiKit::QueueKitArt(std::vector<std::function<void()>>& jobs) {
    jobs.emplace_back([] { ShadeArt(); });
    jobs.emplace_back([] { Art("loading", kLoadingVan); });
}

engine::TextMesh* UiKit::Caption(engine::GameObject* button, float dx, const std::string& text, float em, const Vector2& shown,
                                 const engine::Color& colour, float dy) {
    const Vector3 s = button->transform().localScale();
    engine::TextMesh* t = Label("caption", &button->transform(), Vector3(dx / s.x, dy / s.y, -0.02f), text, em, colour);
    t->transform().SetLocalScale(Vector3(1.0f / s.x, 1.0f / (s.y * shown.y), 1));
    return t;
}

engine::GameObject* UiKit::LoadingPanel(const std::string& objectName, engine::Transform* parent, const Vector3& local) {
    engine::GameObject* loading = engine::GameObject::Create(objectName, parent);
    loading->SetLayer(kLayer);
    loading->transform().SetLocalPosition(local);
    Shade("shade", &loading->transform(), Vector3(0, 0, 0.2f), Vector2(40, 12));
    Picture("van", &loading->transform(), Vector3(0, 0.6f, 0.1f), kLoadingVan, Vector3(1, 1, 1), "loading");
    Label("caption", &loading->transform(), Vector3(0, -1.2f, 0), "Loading...", 0.7f, kWhite);
    loading->SetActive(false);
    return loading;
}

engine::Camera* UiKit::Camera(const std::string& objectName, engine::Transform* parent, const Vector3& local, float depth,
                              const engine::Color& background) {
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->transform().SetLocalPosition(local);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = kOrthoSize;
    cam->nearClipPlane = 0.1f;
    cam->farClipPlane = 20.0f;
    cam->depth = depth;
    if (background.a > 0.0f) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
    } else {
        cam->clearFlags = engine::CameraClearFlags::Depth;
    }
    cam->cullingMask = 1 << kLayer;
    return cam;
}

DragObserver* UiKit::Tracker(engine::GameObject& holder, engine::Camera* cam) {
    auto* tracker = holder.AddComponent<DragObserver>();
    tracker->Cam = cam;
    tracker->UsePhysics = true;
    tracker->HitLayers = 1 << kLayer;
    tracker->RayDepth = 30.0f;
    return tracker;
}

engine::TextMesh* UiKit::Label(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                               const std::string& text, float em, const engine::Color& colour) {
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->SetLayer(kLayer);
    go->transform().SetLocalPosition(local);
    auto* t = go->AddComponent<engine::TextMesh>(text);
    t->anchor = engine::TextAnchor::MiddleCenter;
    t->alignment = engine::TextAlignment::Center;
    t->fontSize = 10;
    t->characterSize = em;  // one em = characterSize world units at font size 10
    t->color = colour;
    t->face = engine::FontFace::Display;
    t->castShadows = false;
    t->receiveShadows = false;
    return t;
}

void UiKit::ClearCache() {
    Materials().clear();
    Meshes().clear();
}

}  // namespace courier
