// The component tween player over the scripted clock.
#include "AnimateFixture.h"

#include "animate/KelvoTween.h"
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace courier;
using engine::Vector3;

namespace {

KelvoTween* Tweened(const char* name = "tweened") {
    return engine::GameObject::Create(name)->AddComponent<KelvoTween>();
}

}  // namespace

TEST_F(AnimateTest, KelvoTweenEasesItsObjectAndStopsAHairShortOfTheEnd) {
    KelvoTween* k = Tweened();
    k->positions.push_back(TweenPositionObject(1, 0, Ease::EaseOutQuad, Vector3(0, 5, 0)));
    Frames(1);  // starts: copies timed from now
    ASSERT_EQ(k->running().size(), 1u);
    Frames(30);
    const float half = k->transform().position().y;
    EXPECT_GT(half, 3.5f);  // out-quad is past three quarters at half time
    EXPECT_LT(half, 4.0f);
    Frames(40);
    const float end = k->transform().position().y;
    EXPECT_LT(end, 5.0f);
    EXPECT_GT(end, 4.99f);
    EXPECT_TRUE(k->running()[0]->ended());
    Frames(10);
    EXPECT_EQ(k->transform().position().y, end);  // nothing more happens
}

TEST_F(AnimateTest, KelvoTweenLoopsFromWhereTheObjectStands) {
    KelvoTween* k = Tweened();
    k->loopArray = true;
    k->positions.push_back(TweenPositionObject(1, 0, Ease::EaseOutQuad, Vector3(0, 5, 0)));
    Frames(70);
    const float afterFirst = k->transform().position().y;
    EXPECT_GT(afterFirst, 4.99f);
    EXPECT_FALSE(k->running()[0]->ended());  // looped: waiting again
    Frames(200);
    EXPECT_NEAR(k->transform().position().y, 5.0f, 0.01f);
}

TEST_F(AnimateTest, KelvoTweenDelaysCountFromTheStartAndAgainFromEachLoop) {
    KelvoTween* k = Tweened();
    k->transform().SetPosition({1, 0, 0});
    k->loopArray = true;
    k->positions.push_back(TweenPositionObject(0.5f, 0.5f, Ease::Linear, Vector3(3, 0, 0)));
    Frames(29);  // the copy is timed from the clock before the first frame: 29 frames wait
    EXPECT_EQ(k->transform().position().x, 1.0f);
    Frames(16);  // a quarter of a second into the move
    EXPECT_NEAR(k->transform().position().x, 2.0f, 1e-3f);
    k->transform().SetPosition({1, 0, 0});  // moved under it: the copy runs on from its captured start
    Frames(20);                             // past the end: looped, waiting again
    const float looped = k->transform().position().x;
    EXPECT_NEAR(looped, 3.0f, 0.1f);
    Frames(20);
    EXPECT_EQ(k->transform().position().x, looped);  // the loop's delay
    Frames(31);  // the second run: from where the first one left it back to 3 (a frame past its end)
    EXPECT_LT(k->transform().position().x, looped);
    EXPECT_NEAR(k->transform().position().x, 3.0f, 0.07f);
}

TEST_F(AnimateTest, KelvoTweenRotationOfNoDurationJumpsAfterItsDelay) {
    KelvoTween* k = Tweened();
    k->rotations.push_back(TweenRotationObject(0, 0.25f, Ease::EaseInOutSine, Vector3(0, 90, 0)));
    Frames(10);
    EXPECT_EQ(k->transform().eulerAngles(), Vector3(0));
    Frames(10);
    EXPECT_NEAR(k->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(k->running()[0]->ended());
}

TEST_F(AnimateTest, KelvoTweenFadesTheGuiTextureBeforeTheRenderer) {
    KelvoTween* k = Tweened();
    auto* gui = k->gameObject().AddComponent<engine::GUITexture>();
    gui->color = engine::Color(1, 1, 1, 1);
    auto shared = engine::Material::Create("Unlit/Transparent");
    auto* r = k->gameObject().AddComponent<engine::MeshRenderer>(shared);
    k->alphas.push_back(TweenAlphaObject(0.5f, 0, Ease::Linear, 0));
    Frames(20);
    EXPECT_NEAR(gui->color.a, 1 - 19.0f / 30, 0.05f);
    Frames(20);
    EXPECT_LT(gui->color.a, 0.01f);
    EXPECT_EQ(r->sharedMaterial(), shared);  // the renderer is left alone
    EXPECT_EQ(shared->color().a, 1.0f);

    // Without a GUI texture: the renderer's own copy of its material, not the shared one.
    KelvoTween* m = Tweened("mesh");
    auto* mr = m->gameObject().AddComponent<engine::MeshRenderer>(shared);
    m->alphas.push_back(TweenAlphaObject(0, 0, Ease::Linear, 0.25f));
    Frames(2);
    EXPECT_NE(mr->sharedMaterial(), shared);
    EXPECT_EQ(mr->sharedMaterial()->color().a, 0.25f);
    EXPECT_EQ(shared->color().a, 1.0f);
}

TEST_F(AnimateTest, KelvoTweenCopiesMadeLaterEndTheEarlierOnesOfTheirKind) {
    KelvoTween* k = Tweened();
    // Two position records made together overlap: both run, the later one in the list decides.
    k->positions.push_back(TweenPositionObject(1, 0, Ease::Linear, Vector3(10, 0, 0)));
    k->positions.push_back(TweenPositionObject(1, 0, Ease::Linear, Vector3(0, 10, 0)));
    k->rotations.push_back(TweenRotationObject(2, 0, Ease::Linear, Vector3(0, 60, 0)));
    Frames(30);
    const float since = engine::Time::time() - k->running()[1]->startTime();
    EXPECT_NEAR(k->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(k->transform().position().y, 10 * since, 1e-3f);
    EXPECT_FALSE(k->running()[0]->ended());

    // A copy added later carries another clock label: when its delay is over the earlier position
    // copies end; the rotation runs on.
    k->TweenPosition(TweenPositionObject(1, 0.1f, Ease::Linear, Vector3(0, 0, 4)));
    Frames(10);
    EXPECT_TRUE(k->running()[0]->ended());
    EXPECT_TRUE(k->running()[1]->ended());
    EXPECT_FALSE(k->running()[2]->ended());
    EXPECT_NE(k->running()[3]->id(), k->running()[0]->id());
    Frames(60);
    EXPECT_NEAR(k->transform().position().z, 4.0f, 0.1f);
}

TEST_F(AnimateTest, KelvoTweenWithoutRecordsDoesNothing) {
    KelvoTween* k = Tweened();
    k->loopArray = true;
    k->transform().SetPosition({1, 2, 3});
    Frames(30);
    EXPECT_TRUE(k->running().empty());
    EXPECT_EQ(k->transform().position(), Vector3(1, 2, 3));

    KelvoTween* bare = Tweened("bare");
    bare->alphas.push_back(TweenAlphaObject(0.1f, 0, Ease::Linear, 0));
    Frames(20);
    EXPECT_TRUE(engine::Log::Contains("KelvoTween on \"bare\": an alpha record needs"));
    EXPECT_TRUE(bare->running()[0]->ended());
}
