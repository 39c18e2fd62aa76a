// Fades of a renderer material's main colour and of a text mesh's colour.
#include "TweenFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"

using namespace engine;

// Two renderers are given one material. The fade has to act on the first renderer's own instance,
// or everything else using the shared one would fade along.
TEST_F(TweenTest, FadeDrivesTheRenderersOwnMaterialAlphaAndKeepsItsColour) {
    auto shared = Material::Create("Unlit/Transparent");
    shared->SetColor(Color(1.0f, 0.5f, 0.25f, 0.0f));
    GameObject* splash = GameObject::Create("splashiPad");
    auto* r = splash->AddComponent<MeshRenderer>(shared);
    GameObject* other = GameObject::Create("alsoUsesIt");
    other->AddComponent<MeshRenderer>(shared);

    Listener* l = GameObject::Create("CompanySplash")->AddComponent<Listener>();
    TweenArgs a = Linear(3.0f);
    a.onCompleteTarget = l;
    a.onComplete = "OnDone";
    ASSERT_TRUE(Tween::FadeTo(splash, 1.0f, a));
    // Half of the 3 s at a linear ease: alpha goes from 0 to 0.5.
    RunSeconds(1.5f);
    const Color mid = r->material()->color();
    EXPECT_NEAR(mid.a, 0.5f, 1e-3f);
    // Alpha is set to 0 on both sides so that red, green and blue can be compared exactly.
    EXPECT_EQ(Color(mid.r, mid.g, mid.b, 0), Color(1.0f, 0.5f, 0.25f, 0));
    EXPECT_TRUE(l->calls.empty());
    RunSeconds(1.5f);
    EXPECT_EQ(r->material()->color(), Color(1.0f, 0.5f, 0.25f, 1.0f));
    // Listener records -1 for a call without an argument, so this means one call and no argument.
    EXPECT_EQ(l->calls, std::vector<int>{-1});
    EXPECT_EQ(shared->color().a, 0.0f);  // the shared material is untouched
}

TEST_F(TweenTest, FadeWithOvershootLeavesTheRangeThenLandsOnTheTarget) {
    GameObject* go = GameObject::Create("panel");
    auto* r = go->AddComponent<MeshRenderer>(Material::Create("Unlit/Transparent"));
    r->material()->SetColor(Color(1, 1, 1, 0));
    TweenArgs a;
    a.duration = 1.0f;
    a.ease = TweenEase::OutBack;
    Tween::FadeTo(go, 1.0f, a);
    RunSeconds(0.5f);
    // Out-back stands at about 1.088 halfway, and the alpha is passed on without clamping to 1.
    EXPECT_GT(r->material()->color().a, 1.0f);
    RunSeconds(0.5f);
    EXPECT_EQ(r->material()->color().a, 1.0f);
}

TEST_F(TweenTest, FadeDrivesATextMeshColour) {
    GameObject* go = GameObject::Create("tmScore");
    auto* t = go->AddComponent<TextMesh>("12800");
    t->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    TweenArgs a = Linear(0.5f);
    a.ignoreTimeScale = true;
    // With the time scale at 0 the fade can advance only on the unscaled clock.
    Time::SetTimeScale(0);
    Tween::FadeTo(go, 0.0f, a);
    RunSeconds(0.25f);
    EXPECT_NEAR(t->color.a, 0.5f, 1e-3f);
    RunSeconds(0.25f);
    EXPECT_EQ(t->color, Color(0.2f, 0.4f, 0.6f, 0.0f));
}

// A completion must not depend on there being something to fade, or whoever waits for it would
// hang.
TEST_F(TweenTest, FadeOfAnObjectWithNothingToFadeSaysSoAndStillCompletes) {
    GameObject* go = GameObject::Create("emptyHolder");
    go->AddComponent<MeshRenderer>();  // no material
    int done = 0;
    TweenArgs a = Linear(0.1f);
    a.onCompleteCall = [&] { ++done; };
    Tween::FadeTo(go, 1.0f, a);
    // 12 frames for a tween of 6, which leaves room for a second completion to show.
    RunSeconds(0.2f);
    EXPECT_TRUE(Log::Contains("\"emptyHolder\" has no renderer material or text mesh to fade"));
    EXPECT_EQ(done, 1);
}
