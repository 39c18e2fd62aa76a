// The renderer's sample scene.
#include "tests/render/SampleScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace courier::test {

namespace {
// Fills the active scene with a fixed outdoor view and returns pointers to the objects that
// callers need to find again. Build sets the sky and fog first, then adds the sun, ground, road,
// vehicle and trees, and last the two cameras with the HUD. Solid makes the box-like parts, taking
// position and scale relative to an optional parent. The HUD layer ties the cameras together: the
// main camera masks it out and the HUD camera sees nothing else, so HUD objects must be put on
// that layer.
GameObject* Solid(const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m,
                  const Vector3& pos, const Vector3& scale, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshFilter>(mesh);
    go->AddComponent<MeshRenderer>(m);
    return go;
}
}  // namespace

// Each of the props is a tree made of two boxes, and a count of zero leaves the roadside empty.
// The result holds plain pointers and owns nothing.
SampleScene SampleScene::Build(int props) {
    SampleScene s;
    RenderSettings::SetSkybox(RenderSettings::MakeGradientSky(kSkyTop, kSkyHorizon, Color(0.4f, 0.38f, 0.35f)));
    RenderSettings::SetAmbientLight(Color(0.45f, 0.47f, 0.52f));
    RenderSettings::SetFog(true);
    // Fog and horizon share one colour, so ground fading out between 80 and 300 units blends into
    // the sky instead of ending at a visible edge.
    RenderSettings::SetFogColor(kSkyHorizon);
    RenderSettings::SetFogStartDistance(80);
    RenderSettings::SetFogEndDistance(300);

    GameObject* sunGo = GameObject::Create("Sun");
    sunGo->transform().SetEulerAngles({50, 30, 0});
    sunGo->AddComponent<Light>();

    auto cube = Mesh::Cube();
    // A checked road texture so the ground has detail and texture sampling is exercised.
    auto checker = Texture2D::Create(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color(1, 1, 1) : Color(0.85f, 0.85f, 0.85f));
    // Apply follows the loop so that the finished 64 pixels are handed over in one go.
    checker->Apply();
    auto ground = Material::Create("Standard");
    ground->name = "Ground";
    ground->SetColor(kGround);
    ground->SetMainTexture(checker);
    // Repeats the 8 by 8 checker 40 times in each direction over a 0 to 1 UV range.
    ground->SetTextureScale("_MainTex", {40, 40});
    GameObject* g = GameObject::Create("Ground");
    g->AddComponent<MeshFilter>(Mesh::Plane(600, 8));
    g->AddComponent<MeshRenderer>(ground)->castShadows = false;

    auto road = Material::Create("Standard");
    road->name = "Road";
    road->SetColor(Color(0.35f, 0.35f, 0.38f));
    // With a unit cube the slab spans y = 0 to 0.02. Its top lies just above the ground, so the
    // two surfaces do not fight for the same depth. Along z it runs from -30 to 230.
    Solid("Road", cube, road, {0, 0.01f, 100}, {6, 0.02f, 260});

    auto paint = Material::Create("Standard");
    paint->name = "Vehicle";
    paint->SetColor(kVehicle);
    s.vehicle = Solid("Vehicle", cube, paint, {0, 0.75f, 0}, {1.8f, 1.0f, 3.6f});
    auto glass = Material::Create("Standard");
    glass->SetColor(Color(0.15f, 0.2f, 0.3f));
    // Position and scale are multiplied by the vehicle's own scale. The cabin comes out 1.62 wide,
    // 0.6 high and 1.8 long, centred at y = 0.75 + 0.7 = 1.45. Its bottom at 1.15 sinks 0.1 into
    // the body, whose top is at 1.25, so no gap shows.
    Solid("Cabin", cube, glass, {0, 0.7f, -0.1f}, {0.9f, 0.6f, 0.5f}, &s.vehicle->transform());

    auto wood = Material::Create("Standard");
    wood->SetColor(Color(0.55f, 0.35f, 0.2f));
    auto leaves = Material::Create("Standard");
    leaves->SetColor(Color(0.15f, 0.45f, 0.15f));
    for (int i = 0; i < props; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        // The integer division gives both trees of a pair the same z. Trees 0 and 1 stand at x =
        // -7 and 8 with z = 8, and tree 2 at x = -9 with z = 17. Since x stays 7 to 9 from the
        // centre, the road, 3 to each side, is clear.
        const float z = 8.0f + static_cast<float>(i / 2) * 9.0f;
        GameObject* tree = GameObject::Create("Tree");
        tree->transform().SetPosition({side * (7.0f + static_cast<float>(i % 3)), 0, z});
        Solid("Trunk", cube, wood, {0, 1, 0}, {0.4f, 2, 0.4f}, &tree->transform());
        // The crown spans 1.9 to 3.7 and overlaps the trunk, which ends at 2.
        Solid("Crown", cube, leaves, {0, 2.8f, 0}, {1.8f, 1.8f, 1.8f}, &tree->transform());
    }

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform().SetPosition({0, 3.2f, -8});
    camGo->transform().SetEulerAngles({12, 0, 0});
    s.mainCamera = camGo->AddComponent<Camera>();
    s.mainCamera->fieldOfView = 60;
    s.mainCamera->farClipPlane = 500;
    s.mainCamera->cullingMask = ~(1 << kHudLayer);

    GameObject* hudGo = GameObject::Create("HUD Camera");
    hudGo->transform().SetPosition({0, 0, -10});
    s.hudCamera = hudGo->AddComponent<Camera>();
    s.hudCamera->orthographic = true;
    s.hudCamera->orthographicSize = 5;
    s.hudCamera->depth = 1;
    // Clearing only depth keeps the main camera's picture and lets the HUD draw over it, whatever
    // depth the world left there.
    s.hudCamera->clearFlags = CameraClearFlags::Depth;
    s.hudCamera->cullingMask = 1 << kHudLayer;

    auto hudMat = Material::Create("Unlit/Color");
    hudMat->SetColor(kHudQuad);
    // Bottom-right corner of the 16:9 HUD (half width 8.89, half height 5).
    s.hudQuad = Solid("Gauge", Mesh::Quad(), hudMat, {7.5f, -3.8f, 5}, {1.6f, 1.6f, 1}, &hudGo->transform());
    // Solid does not set a layer. Without this line the main camera would draw the gauge and the
    // HUD camera would skip it.
    s.hudQuad->SetLayer(kHudLayer);

    s.hudText = GameObject::Create("Clock", &hudGo->transform());
    // The point is 0.3 below the top edge and about 0.39 in from the left one. The text grows
    // right and down from it, as the default anchor is the upper left.
    s.hudText->transform().SetLocalPosition({-8.5f, 4.7f, 5});
    s.hudText->SetLayer(kHudLayer);
    auto* tm = s.hudText->AddComponent<TextMesh>("00:42");
    tm->characterSize = 0.1f;
    tm->fontSize = 60;  // one em = 0.6 world units
    tm->color = Color(1, 1, 1, 1);
    return s;
}

}  // namespace courier::test
