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
#include "engine/render/Texture2D.h"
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

// The van's mesh size is shared by QueueKitArt and LoadingPanel, because both must ask Art for the
// same size. With two different sizes the queued job would fill one cache entry and the panel
// would still have to draw another.
const Vector2 kLoadingVan(2.4f, 2.4f);

// Materials by name, pixel width and pixel height, used by both Art and PanelArt. The map holds a
// share of each material, so an entry lives until ClearCache even when no object uses it, and
// equal keys give out the same material object. A new screen height gives new pixel sizes and so
// new entries beside the old ones.
std::map<std::tuple<std::string, int, int>, std::shared_ptr<engine::Material>>& Materials() {
    static std::map<std::tuple<std::string, int, int>, std::shared_ptr<engine::Material>> m;
    return m;
}

std::map<std::pair<float, float>, std::shared_ptr<engine::Mesh>>& Meshes() {
    static std::map<std::pair<float, float>, std::shared_ptr<engine::Mesh>> m;
    return m;
}

// The key needs both the world size, which places the vertices, and the slice's drawing size and
// borders, which decide where the cuts fall. The same panel size on another screen height is
// therefore a different mesh.
std::map<std::tuple<float, float, int, int, int, int>, std::shared_ptr<engine::Mesh>>& NineSliceMeshes() {
    static std::map<std::tuple<float, float, int, int, int, int>, std::shared_ptr<engine::Mesh>> m;
    return m;
}

// Builds a quad centred on its origin, or returns the kept one. The key compares the floats
// exactly, so only sizes that are equal to the last bit share a mesh.
std::shared_ptr<engine::Mesh> QuadMesh(const Vector2& size) {
    auto& cache = Meshes();
    const auto key = std::make_pair(size.x, size.y);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = engine::Mesh::Create();
    m->name = "UiQuad";
    const float x = size.x * 0.5f, y = size.y * 0.5f;
    // The corners run bottom left, top left, top right, bottom right; the texture coordinates
    // below follow the same order and must be changed with it.
    m->SetVertices({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}});
    m->SetUVs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    m->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    // Both triangles wind clockwise with x to the right and y up, as the interface camera sees
    // them looking along +z, which agrees with the normals towards -z.
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    cache.emplace(key, m);
    return m;
}

}  // namespace

// An orthographic size is half the view's height, so the screen's height covers 2 * 5 = 10 world
// units: 1080 pixels give 108 per unit. The lower bound of 1 keeps the result above zero, which
// ShadeArt relies on when it divides by it.
float UiKit::PixelsPerUnit() { return static_cast<float>(std::max(1, engine::Screen::height())) / (2.0f * kOrthoSize); }

namespace {

// The pixel size `worldSize` shows at on today's screen. Past the largest texture both sides
// shrink alike: the art keeps its proportions (a picture squeezed on one side only would be drawn
// smaller, inside a transparent margin). `ppu`: the pixels per world unit used.
void ArtPixels(const Vector2& worldSize, int& w, int& h, float& ppu) {
    // At 108 pixels per unit a 40 by 12 picture would be 4320 pixels wide, so ppu drops to 51.2
    // and the result is 2048 by 614. The reduced ppu goes back to the caller, so that PanelPixels
    // can measure its corners at the same scale.
    constexpr float kMaxPixels = 2048.0f;
    ppu = UiKit::PixelsPerUnit();
    const float longest = std::max(std::fabs(worldSize.x), std::fabs(worldSize.y)) * ppu;
    if (longest > kMaxPixels) ppu *= kMaxPixels / longest;
    // The absolute values let a mirrored, negative scale still give a real pixel size. A side of
    // zero or next to nothing ends at 2 pixels.
    w = std::clamp(static_cast<int>(std::lround(std::fabs(worldSize.x) * ppu)), 2, 2048);
    h = std::clamp(static_cast<int>(std::lround(std::fabs(worldSize.y) * ppu)), 2, 2048);
}

std::shared_ptr<engine::Material> ArtMaterial(const std::string& name, std::shared_ptr<engine::Texture2D> texture) {
    auto m = engine::Material::Create("Unlit/Transparent");
    m->name = name;
    m->SetColor(engine::Color(1, 1, 1, 1));
    m->SetMainTexture(std::move(texture));
    return m;
}

// A quad of `size` cut in nine like the texture of `n`: the corners and edges at the drawing's
// pixel size, the middle stretched.
std::shared_ptr<engine::Mesh> NineSliceMesh(const Vector2& size, const engine::SvgTexture::NineSlice& n) {
    auto& cache = NineSliceMeshes();
    const auto key = std::make_tuple(size.x, size.y, n.width, n.height, n.borderX, n.borderY);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Columns and rows at whole-drawing pixels, where the texture's parts meet.
    const float px[4] = {0, static_cast<float>(n.borderX), static_cast<float>(n.width - n.borderX), static_cast<float>(n.width)};
    const float py[4] = {0, static_cast<float>(n.borderY), static_cast<float>(n.height - n.borderY), static_cast<float>(n.height)};
    // The corners take as many pixels in the texture as in the drawing; only the middle is
    // shorter. With a drawing 400 wide, a border of 100 and a texture 204 wide, px is 0, 100, 300,
    // 400 and tx is 0, 100, 104, 204, so 4 texels stretch over 200 pixels.
    const float tx[4] = {0, px[1], static_cast<float>(n.textureWidth) - px[1], static_cast<float>(n.textureWidth)};
    const float ty[4] = {0, py[1], static_cast<float>(n.textureHeight) - py[1], static_cast<float>(n.textureHeight)};
    std::vector<Vector3> v;
    std::vector<engine::Vector2> uv;
    std::vector<int> tris;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            // Drawing pixels become a fraction of the width, centred on zero, then world units:
            // pixel 100 of 400 on a quad 4 units wide lands at (0.25 - 0.5) * 4 = -1.
            v.emplace_back((px[i] / static_cast<float>(n.width) - 0.5f) * size.x, (py[j] / static_cast<float>(n.height) - 0.5f) * size.y, 0.0f);
            uv.emplace_back(tx[i] / static_cast<float>(n.textureWidth), ty[j] / static_cast<float>(n.textureHeight));
        }
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Vertices were added row by row from the bottom, four to a row, so the one above is 4
            // further on. The middle cell (i = 1, j = 1) uses 5, 9, 10 and 6. The winding is that
            // of QuadMesh.
            const int bl = j * 4 + i, tl = bl + 4, tr = tl + 1, br = bl + 1;
            tris.insert(tris.end(), {bl, tl, tr, bl, tr, br});
        }
    auto m = engine::Mesh::Create();
    m->name = "UiNineSlice";
    m->SetVertices(std::move(v));
    m->SetUVs(std::move(uv));
    m->SetNormals(std::vector<Vector3>(16, Vector3(0, 0, -1)));
    m->SetTriangles(std::move(tris));
    cache.emplace(key, m);
    return m;
}

}  // namespace

// The lookup goes by the rounded pixel size rather than the world size, so sizes that round alike
// share one material. The SVG is rasterised only when the key is new, which is what lets jobs
// queued earlier spare a later caller the work.
std::shared_ptr<engine::Material> UiKit::Art(const std::string& name, const Vector2& worldSize) {
    int w = 0, h = 0;
    float ppu = 0;
    ArtPixels(worldSize, w, h, ppu);
    const auto key = std::make_tuple(name, w, h);
    auto& cache = Materials();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = ArtMaterial(name, engine::SvgTexture::Load(engine::AssetPath("ui/" + name + ".svg"), w, h));
    cache.emplace(key, m);
    return m;
}

namespace {
// The pixel size of art `worldSize` on today's screen and its corners' depth, `corner` world units.
int PanelPixels(const Vector2& worldSize, float corner, int& w, int& h) {
    // The corner uses the ppu that ArtPixels may have reduced, so it shrinks along with the
    // picture. It is rounded up and is at least 1 pixel: 1.05 units at 108 pixels per unit is
    // 113.4, which gives 114.
    float ppu = 0;
    ArtPixels(worldSize, w, h, ppu);
    return std::max(1, static_cast<int>(std::ceil(corner * ppu)));
}
}  // namespace

std::shared_ptr<engine::Material> UiKit::PanelArt(const std::string& name, const Vector2& worldSize, float corner) {
    int w = 0, h = 0;
    const int border = PanelPixels(worldSize, corner, w, h);
    // The suffix keeps a panel apart from a plain picture of the same name and size in the shared
    // map, and the border in it keeps apart panels cut with different corners.
    const auto key = std::make_tuple(name + "#nine-slice-" + std::to_string(border), w, h);
    auto& cache = Materials();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto m = ArtMaterial(name, engine::SvgTexture::LoadNineSlice(engine::AssetPath("ui/" + name + ".svg"), w, h, border));
    cache.emplace(key, m);
    return m;
}

engine::GameObject* UiKit::Panel(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                 const Vector2& meshSize, const Vector3& scale, const std::string& art,
                                 const Vector2& onScreen, float corner) {
    // The size the panel shows at decides the pixels and the border only; the mesh keeps meshSize
    // and the transform applies the scale.
    const Vector2 shown(meshSize.x * scale.x * onScreen.x, meshSize.y * scale.y * onScreen.y);
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->SetLayer(kLayer);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalScale(scale);
    int w = 0, h = 0;
    const int border = PanelPixels(shown, corner, w, h);
    // The mesh's cuts and the texture inside PanelArt must come from the same shown size and
    // corner. If one changed alone, the texture coordinates would no longer meet the borders in
    // the texture.
    go->AddComponent<engine::MeshFilter>(NineSliceMesh(meshSize, engine::SvgTexture::NineSlice::Of(w, h, border)));
    auto* r = go->AddComponent<engine::MeshRenderer>(PanelArt(art, shown, corner));
    r->castShadows = false;
    r->receiveShadows = false;
    return go;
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
    // onScreen changes only how finely the art is rasterised, never where or how large the quad
    // is. The splash's 10.5 by 7 picture at scale 1 becomes 1134 by 756 pixels on a screen 1080
    // high.
    const Vector2 shown(meshSize.x * scale.x * onScreen.x, meshSize.y * scale.y * onScreen.y);
    return Quad(objectName, parent, local, meshSize, scale, Art(art, shown));
}

ObserverCollider* UiKit::Touchable(engine::GameObject& go, const Vector2& meshSize) {
    // The box takes the unscaled meshSize, as the quad's mesh does, so callers must not multiply
    // the object's scale in.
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
    // The parent carries the scale and the touch box, while the picture is a child at scale 1. The
    // scale is passed on through onScreen, so the art gets the same pixels as in Button. The
    // parent is returned, so the renderer has to be sought on the child "art".
    engine::GameObject* go = engine::GameObject::Create(objectName, parent);
    go->SetLayer(kLayer);
    go->transform().SetLocalPosition(local);
    go->transform().SetLocalScale(scale);
    list.emplace_back(Touchable(*go, meshSize));
    engine::GameObject* picture =
        Picture("art", &go->transform(), Vector3(0), meshSize, Vector3(1, 1, 1), art, Vector2(scale.x * onScreen.x, scale.y * onScreen.y));
    // KeepRound is given the scale the button is built with, the same one the art was rasterised
    // for.
    picture->AddComponent<KeepRound>()->rest = scale;
    return go;
}

engine::GameObject* UiKit::Overlay(engine::GameObject* button, const std::string& objectName, float dx, float dy,
                                  const Vector2& size, const std::string& art, const Vector2& shown) {
    // Dividing by the button's scale cancels what the child inherits: at a scale of 2, an offset
    // of 1 is stored as 0.5 and shows as 1 again. The scale is read once, so it must be set, and
    // not zero in x or y, before this call. The small negative z puts the overlay in front of the
    // button. Inside Picture the scale cancels too, leaving size * shown as the art's size.
    const Vector3 s = button->transform().localScale();
    return Picture(objectName, &button->transform(), Vector3(dx / s.x, dy / s.y, -0.02f), size,
                   Vector3(1.0f / s.x, 1.0f / s.y, 1), art, Vector2(s.x * shown.x, s.y * shown.y));
}

engine::GameObject* UiKit::Shade(const std::string& objectName, engine::Transform* parent, const Vector3& local,
                                 const Vector2& meshSize) {
    return Quad(objectName, parent, local, meshSize, Vector3(1, 1, 1), ShadeArt());
}

// Dividing by PixelsPerUnit undoes the multiplication in ArtPixels, so the veil is 24 by 8 pixels
// on every screen and keeps a single cache entry.
std::shared_ptr<engine::Material> UiKit::ShadeArt() { return Art("shade", Vector2(24.0f, 8.0f) / PixelsPerUnit()); }

// The jobs drop the returned materials, since the cache keeps them. Each reads the screen's height
// when it runs, not when it is queued.
void UiKit::QueueKitArt(std::vector<std::function<void()>>& jobs) {
    jobs.emplace_back([] { ShadeArt(); });
    jobs.emplace_back([] { Art("loading", kLoadingVan); });
}

engine::TextMesh* UiKit::Caption(engine::GameObject* button, float dx, const std::string& text, float em, const Vector2& shown,
                                 const engine::Color& colour, float dy) {
    const Vector3 s = button->transform().localScale();
    engine::TextMesh* t = Label("caption", &button->transform(), Vector3(dx / s.x, dy / s.y, -0.02f), text, em, colour);
    // The height is also divided by shown.y, to take the parent's vertical scale out of the
    // letters: with a button scale of 1 and shown.y of 1.25 the label gets 0.8, and 0.8 * 1.25 is
    // 1. Neither divisor may be zero.
    t->transform().SetLocalScale(Vector3(1.0f / s.x, 1.0f / (s.y * shown.y), 1));
    return t;
}

engine::GameObject* UiKit::LoadingPanel(const std::string& objectName, engine::Transform* parent, const Vector3& local) {
    engine::GameObject* loading = engine::GameObject::Create(objectName, parent);
    loading->SetLayer(kLayer);
    loading->transform().SetLocalPosition(local);
    // The camera looks along +z, so the larger z puts the shade behind the van and the van behind
    // the caption. At 12 units the shade is taller than the 10 in view, and its 40 units cover
    // screens up to four times as wide as high.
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
    // The default background has no alpha, so such a camera keeps the colours already drawn and
    // adds the interface on top. A visible one fills the screen first, as the splash's camera
    // does.
    if (background.a > 0.0f) {
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
    } else {
        cam->clearFlags = engine::CameraClearFlags::Depth;
    }
    // Objects on other layers are not drawn by this camera, which is why the builders here put
    // what they create on kLayer.
    cam->cullingMask = 1 << kLayer;
    return cam;
}

DragObserver* UiKit::Tracker(engine::GameObject& holder, engine::Camera* cam) {
    auto* tracker = holder.AddComponent<DragObserver>();
    tracker->Cam = cam;
    tracker->UsePhysics = true;
    tracker->HitLayers = 1 << kLayer;
    // The ray's 30 units reach past the 20 unit far plane that Camera sets, so touches are not cut
    // short of something the camera shows.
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

// Only the caches' own shares are dropped: a material or mesh still held elsewhere lives on, and
// the next request builds a new one beside it.
void UiKit::ClearCache() {
    Materials().clear();
    Meshes().clear();
    NineSliceMeshes().clear();
}

}  // namespace courier
