// The vehicles' models from data: parts read and checked one by one, the model on the turntable,
// and a body that covers what the vehicle collides with.
#include "GameFixture.h"

#include "engine/render/AssetPath.h"
#include "engine/render/MeshFilter.h"

using namespace courier;
using engine::Vector3;

namespace {

std::string OneVehicleWithParts(const std::string& parts) {
    // parts is pasted in as the inside of a JSON array, so it holds comma-separated entries
    // without brackets. twinRear is set to show that bad parts do not cost the rest of the look.
    return R"({"vehicles": [{"index": 0, "name": "Test", "look": {"twinRear": true, "parts": [)" + parts + "]}}]}";
}

const engine::Bounds& MeshBounds(const engine::Transform& t) {
    // The bounds are in the mesh's own space, without the object's position. The reference points
    // into the mesh, so copy the value if it has to outlive the scene.
    return t.gameObject().GetComponent<engine::MeshFilter>()->sharedMesh()->bounds();
}

}  // namespace

TEST_F(GameTest, ModelPartsAreReadOneByOneAndABadOneIsLeftOutWithOneLine) {
    // The first two entries are good. The other five each break one rule: an unknown colour name,
    // a negative size, a bevel too big for the box, a centre of two numbers, and an entry that is
    // not an object.
    const VehicleCatalog cat = VehicleCatalog::Parse(OneVehicleWithParts(R"(
        {"center": [0, 1, 0], "size": [2, 1, 4], "colour": "cab", "bevel": 0.1},
        {"center": [0, 2, 0], "size": [1, 1, 1], "colour": [0.5, 0.25, 1], "rotation": [0, 45, 0]},
        {"center": [0, 2, 0], "size": [1, 1, 1], "colour": "chrome"},
        {"center": [0, 2, 0], "size": [1, -1, 1], "colour": "body"},
        {"center": [0, 2, 0], "size": [1, 1, 1], "colour": "body", "bevel": 5},
        {"center": [0, 2], "size": [1, 1, 1], "colour": "body"},
        "box")"),
                                                     "parts.json");
    const LookTuning& look = cat.Get(0).look;
    ASSERT_EQ(look.parts.size(), 2u);
    EXPECT_EQ(look.parts[0].paint, "cab");
    EXPECT_FLOAT_EQ(look.parts[0].bevel, 0.1f);
    EXPECT_EQ(look.ColourOf(look.parts[0]), look.cab);
    // A colour given as numbers leaves the paint name empty, and ColourOf then returns those
    // numbers with an alpha of 1.
    EXPECT_EQ(look.parts[1].paint, "");
    EXPECT_EQ(look.ColourOf(look.parts[1]), engine::Color(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(look.parts[1].rotation, Vector3(0, 45, 0));
    EXPECT_TRUE(look.twinRear);
    // The index in the message is the place in the file, not in the shortened list, so the author
    // of the data can find the entry.
    for (int bad : {2, 3, 4, 5, 6})
        EXPECT_EQ(LogCount("parts.json: vehicles[0].look.parts[" + std::to_string(bad) + "] needs a centre"), 1) << bad;
}

TEST_F(GameTest, EachShippedModelStandsOnItsTyresAndCoversItsColliders) {
    const VehicleCatalog cat = VehicleCatalog::Load(engine::AssetPath("vehicles.json"));
    for (const VehicleTuning& t : cat.vehicles()) {
        SCOPED_TRACE(t.name);
        Load([t] { BuildVehicleModel(t); });
        engine::GameObject* model = engine::GameObject::Find("Model" + std::to_string(t.index));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetComponent<engine::Rigidbody>(), nullptr) << "a model only";
        const engine::Transform* bodyT = model->transform().Find("Body");
        ASSERT_NE(bodyT, nullptr);

        for (const char* m : {"wheelFL", "wheelFR", "wheelBL", "wheelBR"}) {
            const engine::Transform* tyre = model->transform().Find(m);
            ASSERT_NE(tyre, nullptr) << m;
            const engine::Bounds b = MeshBounds(*tyre);
            // A tyre resting on y = 0 has its centre exactly one radius up.
            EXPECT_NEAR(tyre->position().y - t.wheel.wheelRadius, 0.0f, 1e-4f) << m << " touches the ground";
            EXPECT_NEAR(b.size().y, 2.0f * t.wheel.wheelRadius, 1e-3f) << m;
            // Character 5 of the mount's name is F for front or B for back, so only rear tyres are
            // held to the twin width. Renaming the mounts would break this.
            const bool twin = t.look.twinRear && m[5] == 'B';
            // A twin tyre must be wider than two widths, since there is a gap between the pair.
            EXPECT_GT(b.size().x, (twin ? 2.0f : 1.0f) * t.wheel.wheelWidth) << m;
        }

        // What the vehicle hits is what the player sees: each collider box lies inside the body.
        engine::Bounds body = MeshBounds(*bodyT);
        // Moves the mesh bounds into the model's space by position alone, which relies on the body
        // being neither turned nor scaled.
        body.center += bodyT->localPosition();
        // Extents are half sizes, so this widens the box by 0.15 on each side as a tolerance for
        // the colliders.
        body.extents += Vector3(0.15f);
        for (const BodyBox& box : t.body.colliders) {
            const Vector3 c = box.center + bodyT->localPosition();
            // Both boxes are axis-aligned, so testing two opposite corners covers the whole
            // collider.
            EXPECT_TRUE(body.Contains(c - box.size * 0.5f) && body.Contains(c + box.size * 0.5f))
                << "collider at " << box.center.x << ", " << box.center.y << ", " << box.center.z;
        }
        // And the body clears the road.
        EXPECT_GT(body.min().y + 0.15f, 0.2f);
    }
}

TEST_F(GameTest, TheDrivenVehicleWearsTheModelsBody) {
    // Entry 2 is used because it has twin rear tyres, which the last check needs. It is renumbered
    // to 0 to suit the rig's lookup, so the turntable model is called Model0.
    VehicleTuning t = VehicleCatalog::Load(engine::AssetPath("vehicles.json")).Get(2);
    t.index = 0;
    Rig(t, RestDrop(t) + 0.05f, [t] { BuildVehicleModel(t); });
    // Mesh bounds ignore placement, so the driven body and the one on the turntable can be
    // compared directly.
    const engine::Bounds driven = MeshBounds(*vehicle->transform().Find("Body"));
    const engine::Bounds shown = MeshBounds(*engine::GameObject::Find("Model0")->transform().Find("Body"));
    EXPECT_EQ(driven.center, shown.center);
    EXPECT_EQ(driven.size(), shown.size());
    // Twin rear tyres spin with their mount.
    const engine::Bounds rear = MeshBounds(*vehicle->transform().Find("wheelBL/Graphic"));
    EXPECT_GT(rear.size().x, 2.0f * t.wheel.wheelWidth);
}
