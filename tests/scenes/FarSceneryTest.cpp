// The driving screen leaves out what lies past the draw distance (the road, its markings, gold
// tyres), wherever the camera and the quality put that distance, and draws grass wholly in the fog
// as one quad; at the full distance the road, the tyres and the grass stand to the horizon as they
// did before there was a cut.
#include "tests/scenes/SceneFixture.h"

#include "engine/physics/SphereCollider.h"
#include "engine/render/Render.h"
#include "engine/render/RenderSettings.h"
#include "scenes/FarScenery.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Ground distance from the camera to the nearest point of a box, as the cut measures it.
float GroundDistance(const engine::Bounds& b, const engine::Vector3& eye) {
    const float dx = std::max({b.min().x - eye.x, 0.0f, eye.x - b.max().x});
    const float dz = std::max({b.min().z - eye.z, 0.0f, eye.z - b.max().z});
    return std::sqrt(dx * dx + dz * dz);
}

TEST_F(SceneTest, WhatLiesPastTheDrawDistanceIsLeftOutAndComesBackNearer) {
    Gameplay();
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam);
    ASSERT_TRUE(engine::RenderSettings::fog());
    const float fogEnd = std::min(engine::RenderSettings::fogEndDistance(), cam->farClipPlane);
    engine::RenderQuality q = engine::Render::quality();
    for (float distance : {1.0f, 0.5f, 0.25f, 1.0f}) {
        SCOPED_TRACE(distance);
        q.drawDistance = distance;
        engine::Render::SetQuality(q);
        Frames(1);
        const float reach = fogEnd * engine::Render::quality().drawDistance;
        const engine::Vector3 eye = cam->transform().position();
        std::map<std::string, std::pair<int, int>> shown;  // per kind: drawn, left out
        for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>()) {
            const std::string& name = r->gameObject().name();
            if (name != "Road" && name != "Markings" && name != "Spin") continue;
            // The cut keeps the box it was given when the course was built, which a tyre's spin
            // moves a little: only what is clearly on one side is judged.
            const float d = GroundDistance(r->bounds(), eye);
            const bool toHorizon = distance == 1.0f && name != "Markings";
            if (toHorizon) {
                EXPECT_TRUE(r->enabled()) << name << " at " << d << ", the full distance";
            } else if (std::abs(d - reach) > 1.0f) {
                EXPECT_EQ(r->enabled(), d < reach) << name << " at " << d << " of " << reach;
            }
            (r->enabled() ? shown[name].first : shown[name].second) += 1;
        }
        EXPECT_GT(shown["Road"].first, 0);
        EXPECT_GT(shown["Markings"].first, 0);
        if (distance < 1.0f) {
            EXPECT_GT(shown["Road"].second, 0) << "a near cut leaves road out";
            EXPECT_GT(shown["Spin"].second, 0) << "and far tyres";
        }
    }
}

TEST_F(SceneTest, GrassWhollyInTheFogIsOneQuadAtAShortenedDistance) {
    Gameplay();
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_TRUE(cam);
    engine::Transform* pieces = &engine::GameObject::Find("Ground")->transform();
    engine::Transform* quads = &engine::GameObject::Find("GroundFar")->transform();
    ASSERT_EQ(pieces->childCount(), quads->childCount());
    engine::RenderQuality q = engine::Render::quality();
    for (float distance : {0.5f, 1.0f, 0.25f}) {
        SCOPED_TRACE(distance);
        q.drawDistance = distance;
        engine::Render::SetQuality(q);
        Frames(1);
        // Past the fog's end, pulled in with the distance, the fog has its full colour.
        const float fogEnd = engine::RenderSettings::fogEndDistance() * engine::Render::quality().drawDistance;
        const engine::Vector3 eye = cam->transform().position();
        int asQuads = 0;
        for (int i = 0; i < pieces->childCount(); ++i) {
            const auto* piece = pieces->GetChild(i)->gameObject().GetComponent<engine::MeshRenderer>();
            const auto* quad = quads->GetChild(i)->gameObject().GetComponent<engine::MeshRenderer>();
            ASSERT_TRUE(piece && quad);
            EXPECT_NE(piece->enabled(), quad->enabled()) << "piece " << i << ": one of the two, never both";
            // The quad covers its piece's square, flat at the grass's height.
            EXPECT_LE(std::abs(quad->bounds().size().y), 1e-4f);
            EXPECT_NEAR(quad->bounds().min().x, piece->bounds().min().x, 1e-3f);
            EXPECT_NEAR(quad->bounds().max().z, piece->bounds().max().z, 1e-3f);
            if (quad->enabled()) {
                ++asQuads;
                EXPECT_GT(GroundDistance(piece->bounds(), eye), fogEnd) << "piece " << i << " stands in for grass the fog does not hide";
            }
            EXPECT_FALSE(quad->castShadows);
        }
        if (distance == 1.0f) EXPECT_EQ(asQuads, 0) << "the full distance draws every piece, as before";
        else EXPECT_GT(asQuads, 0);
    }
}

TEST_F(SceneTest, ACollectedTyreStaysGoneWhereTheDrawDistanceReachesIt) {
    Gameplay();
    engine::RenderQuality q = engine::Render::quality();
    q.drawDistance = 0.25f;
    engine::Render::SetQuality(q);
    Frames(1);
    std::vector<engine::GameObject*> tyres;
    for (auto* s : engine::FindObjectsOfType<engine::SphereCollider>())
        if (s->gameObject().name() == "goldtyre") tyres.push_back(&s->gameObject());
    ASSERT_FALSE(tyres.empty());
    // Collected while out of reach, as the car destroys it; then the whole course comes into reach.
    engine::Destroy(tyres.back());
    Frames(1);
    q.drawDistance = 1.0f;
    engine::Render::SetQuality(q);
    Frames(2);
    int spins = 0;
    for (auto* r : engine::FindObjectsOfType<engine::MeshRenderer>()) spins += r->gameObject().name() == "Spin";
    EXPECT_EQ(spins, static_cast<int>(tyres.size()) - 1);
}

// Between its walks the cut trusts that no tile can have crossed a threshold while the camera
// stayed near: along a drive, with slow creeps over the thresholds, stops, jumps and changes of
// quality, a full walk after each frame's cut must find nothing to change.
TEST_F(SceneTest, TheCutSkippedWhileTheCameraStaysNearIsWhatAFullWalkFinds) {
    Gameplay();
    auto cuts = engine::FindObjectsOfType<courier::FarScenery>();
    ASSERT_EQ(cuts.size(), 1u);
    courier::FarScenery& cut = *cuts[0];
    engine::Transform& cam = engine::Camera::main()->transform();
    const auto renderers = engine::FindObjectsOfType<engine::MeshRenderer>();
    const auto look = [&] {
        std::vector<int> v;
        for (auto* r : renderers) v.push_back(r->enabled() * 4 + r->shadowsOnly * 2 + r->castShadows);
        return v;
    };
    engine::RenderQuality q = engine::Render::quality();
    engine::Vector3 eye = cam.position();
    const std::size_t passesBefore = cut.passes();
    int frames = 0;
    for (float distance : {0.25f, 0.5f, 1.0f, 0.33f}) {
        q.drawDistance = distance;
        engine::Render::SetQuality(q);
        for (int i = 0; i < 3000; ++i, ++frames) {
            SCOPED_TRACE(testing::Message() << "distance " << distance << ", frame " << i);
            // Up to highway speed on a winding line, a creep, a stop and now and then a jump.
            const float speed = i % 700 < 100 ? 0.002f : i % 700 < 150 ? 0.0f : 0.05f + 0.4f * (i % 97) / 97.0f;
            const float heading = 0.003f * i + distance;
            eye += engine::Vector3(std::cos(heading), 0.0f, std::sin(heading)) * speed;
            if (i % 1000 == 999) eye += engine::Vector3(-80.0f, 0.0f, 35.0f);
            cam.SetPosition(eye);
            cut.LateUpdate();
            const auto skipped = look();
            const std::size_t visible = cut.visible(), simplified = cut.simplified();
            courier::FarScenery::skipWhileNear = false;
            cut.LateUpdate();
            courier::FarScenery::skipWhileNear = true;
            ASSERT_EQ(look(), skipped);
            ASSERT_EQ(cut.visible(), visible);
            ASSERT_EQ(cut.simplified(), simplified);
        }
    }
    // Each frame above walked once for the comparison; the cut itself walked far less often.
    const std::size_t own = cut.passes() - passesBefore - frames;
    EXPECT_LT(own, static_cast<std::size_t>(frames) / 2);
    EXPECT_GT(own, 20u);
}

}  // namespace
