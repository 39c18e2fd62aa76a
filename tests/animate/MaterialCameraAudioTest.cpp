// Material, camera and audio keyframes: the texture cross-fades, the colour fade, camera settings,
// the orthographic zoom and the volume fade.
#include "AnimateFixture.h"

#include "animate/CameraSettings.h"
#include "animate/ColorLerp.h"
#include "animate/MusicFade.h"
#include "animate/SizeCamOrtho.h"
#include "animate/TextureLerp.h"
#include "animate/TextureLerpNoAlpha.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

using namespace courier;
using engine::Color;
using engine::Material;
using engine::Texture2D;
using engine::Vector3;

namespace {

// A sprite: an object drawing its own material, showing `from`.
struct Sprite {
    // The object and its renderer are raw pointers into the engine and go stale once the object is
    // destroyed. The materials and textures are shared, so a test can still look at them
    // afterwards.
    engine::GameObject* go;
    engine::MeshRenderer* renderer;
    std::shared_ptr<Material> own;
    // Textures are compared by pointer and each Sprite makes its own pair, so two sprites count as
    // showing different textures even though both are red.
    std::shared_ptr<Texture2D> from = Texture2D::Solid(Color::red());
    std::shared_ptr<Texture2D> to = Texture2D::Solid(Color::blue());
    std::shared_ptr<Material> crossFade = Material::Create("2D/Zbuf/UnlitAlphaMulti");

    explicit Sprite(const Color& tint) {
        go = engine::GameObject::Create("tile");
        own = Material::Create("2D/Zbuf/UnlitAlphaColoring");
        // Tint and texture have to be in place before a cross-fade starts: the tint's alpha
        // decides the fade's start alpha, and the texture becomes its Source.
        own->SetColor(tint);
        own->SetMainTexture(from);
        renderer = go->AddComponent<engine::MeshRenderer>(own);
    }
};

// The pointer leads into the shader's name, so use it at once. EXPECT_STREQ then compares
// characters, not addresses.
const char* ShaderOf(const std::shared_ptr<Material>& m) { return m->shader()->name().c_str(); }

// Runs a keyframe to its end; the alphas of "_SubColor" on the cross-fade material as it goes.
template <class K>
std::vector<float> RunFade(K& k, const std::shared_ptr<Material>& crossFade) {
    std::vector<float> alphas;
    // The limit turns a fade that never ends into a failed check instead of a hang. The frame time
    // is the caller's to set, with SetDelta.
    for (int i = 0; i < 1000; ++i) {
        const bool running = k.Update();
        // Read before the exit check, so the frame on which Update returns false is recorded too:
        // back() is the alpha at arrival, and the list has at least one entry.
        alphas.push_back(crossFade->GetColor("_SubColor").a);
        if (!running) break;
    }
    return alphas;
}

}  // namespace

TEST_F(AnimateTest, TextureLerpCrossFadesAndGivesTheSpriteItsMaterialBack) {
    Sprite s(Color(1, 1, 1, 1));
    TextureLerp k(1, s.go, s.crossFade, s.to, 2);
    k.Start();
    EXPECT_EQ(s.renderer->sharedMaterial(), s.crossFade);
    EXPECT_EQ(k.Source, s.from);
    // The start alpha is 0.5 minus the sprite's alpha, here 0.5 - 1 = -0.5. The outgoing colour
    // gets the complement, 1 - (-0.5) = 1.5, so both alphas begin outside 0 to 1.
    EXPECT_FLOAT_EQ(s.crossFade->GetColor("_Color").a, 1.5f);
    EXPECT_FLOAT_EQ(s.crossFade->GetColor("_SubColor").a, -0.5f);
    EXPECT_EQ(s.crossFade->GetTexture("_MainTex"), s.from);
    EXPECT_EQ(s.crossFade->GetTexture("_SubTex"), s.to);
    // Start switches the sprite's own material to the blending shader as well, although the
    // renderer now draws the cross-fade material.
    EXPECT_STREQ(ShaderOf(s.own), "2D/Zbuf/UnlitAlphaMulti");

    SetDelta(1.0f / 60);
    const std::vector<float> alphas = RunFade(k, s.crossFade);
    // An ASSERT because front() and back() below need entries. More than ten of them also show a
    // gradual fade rather than a jump.
    ASSERT_GT(alphas.size(), 10u);
    for (std::size_t i = 1; i < alphas.size(); ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    EXPECT_LT(alphas.front(), -0.49f);  // the cosine ease starts slowly
    EXPECT_EQ(alphas.back(), 1.0f);
    // At arrival it stopped itself: the sprite shows Destination on its own material.
    EXPECT_EQ(s.renderer->sharedMaterial(), s.own);
    EXPECT_EQ(s.own->GetTexture("_MainTex"), s.to);
    EXPECT_EQ(s.own->GetColor("_Color"), Color(1, 1, 1, 1));
    EXPECT_STREQ(ShaderOf(s.crossFade), "2D/Zbuf/UnlitAlphaColoring");
    k.Stop();  // as its holder does after it finishes: the sprite's material gets the plain shader too
    EXPECT_STREQ(ShaderOf(s.own), "2D/Zbuf/UnlitAlphaColoring");
    EXPECT_EQ(s.renderer->sharedMaterial(), s.own);
}

TEST_F(AnimateTest, TextureLerpNoAlphaDrivesTheTintsAlpha) {
    Sprite s(Color(1, 1, 1, 1));
    TextureLerpNoAlpha k(1, s.go, s.crossFade, s.to, 2, Color(0.2f, 0.3f, 0.4f, 0.9f));
    k.Start();
    // Here the outgoing colour takes the start alpha itself, 0.5 - 1 = -0.5, not its complement,
    // and the tint waits at alpha 0 until the first Update.
    EXPECT_FLOAT_EQ(s.crossFade->GetColor("_Color").a, -0.5f);
    EXPECT_EQ(s.crossFade->GetColor("_SubColor"), Color(0.2f, 0.3f, 0.4f, 0));
    SetDelta(1.0f / 60);
    EXPECT_TRUE(k.Update());
    EXPECT_NEAR(s.crossFade->GetColor("_SubColor").a, -0.5f, 5e-3f);  // from StartAlpha, not from 0
    const std::vector<float> alphas = RunFade(k, s.crossFade);
    EXPECT_EQ(alphas.back(), 1.0f);
    EXPECT_EQ(s.renderer->sharedMaterial(), s.own);
    EXPECT_EQ(s.own->GetTexture("_MainTex"), s.to);
    // The 0.9 given as the tint's alpha has no part in this: the fade starts from the sprite's
    // alpha and ends opaque.
    EXPECT_EQ(s.own->GetColor("_Color"), Color(0.2f, 0.3f, 0.4f, 1));
}

// The two cross-fades share one body: the same eased alpha frame by frame from the same start, and
// only the colours they write around it differ (the sprite's own against the tint).
TEST_F(AnimateTest, BothCrossFadesEaseTheSameAlphaAndDifferOnlyInTheColoursTheyWrite) {
    SetDelta(1.0f / 60);
    for (float spriteAlpha : {1.0f, 0.5f, 0.2f}) {
        SCOPED_TRACE(spriteAlpha);
        const Color spriteTint(0.9f, 0.8f, 0.7f, spriteAlpha), tint(0.2f, 0.3f, 0.4f, 0.9f);
        // The sprite alphas 1, 0.5 and 0.2 give starts of -0.5, 0 and 0.3, which covers a start
        // below, at and above zero.
        const float startAlpha = 0.5f - spriteAlpha;
        Sprite a(spriteTint), b(spriteTint);
        TextureLerp plain(1, a.go, a.crossFade, a.to, 2);
        TextureLerpNoAlpha tinted(2, b.go, b.crossFade, b.to, 2, tint);
        plain.Start();
        tinted.Start();
        EXPECT_EQ(a.crossFade->GetColor("_Color"), Color(0.9f, 0.8f, 0.7f, 1 - startAlpha));
        EXPECT_EQ(b.crossFade->GetColor("_Color"), Color(0.9f, 0.8f, 0.7f, startAlpha));
        EXPECT_EQ(a.crossFade->GetColor("_SubColor"), Color(0.9f, 0.8f, 0.7f, startAlpha));
        EXPECT_EQ(b.crossFade->GetColor("_SubColor"), Color(0.2f, 0.3f, 0.4f, 0));
        // The fades run one after the other, each on its own sprite and material. The frame time
        // stays fixed, so entry i of both lists belongs to the same moment of the fade.
        const std::vector<float> pa = RunFade(plain, a.crossFade), pb = RunFade(tinted, b.crossFade);
        // An exact comparison of the whole lists, so both fades must also take the same number of
        // frames.
        EXPECT_EQ(pa, pb);
        // Both sprites end opaque whatever alpha they began with.
        EXPECT_EQ(a.own->GetColor("_Color"), Color(0.9f, 0.8f, 0.7f, 1));
        EXPECT_EQ(b.own->GetColor("_Color"), Color(0.2f, 0.3f, 0.4f, 1));
    }
}

TEST_F(AnimateTest, ReverseNowSwapsTheTexturesAndTheSpriteEndsOnWhereItStarted) {
    Sprite s(Color(1, 1, 1, 1));
    TextureLerp k(1, s.go, s.crossFade, s.to, 2);
    k.Start();
    SetDelta(1.0f / 60);
    // The first test shows that a fade with these settings takes more than ten frames, so this one
    // is still under way when it is reversed.
    for (int i = 0; i < 10; ++i) k.Update();
    k.ReverseNow();
    EXPECT_EQ(s.crossFade->GetTexture("_MainTex"), s.to);
    EXPECT_EQ(s.crossFade->GetTexture("_SubTex"), s.from);
    RunFade(k, s.crossFade);
    EXPECT_EQ(s.own->GetTexture("_MainTex"), s.from);

    // With a texture: on to that one, from the mirrored point of the fade.
    auto green = Texture2D::Solid(Color::green());
    // The reversed fade left the sprite on its own material showing `from` again, so the same
    // sprite can serve a second fade.
    TextureLerp k2(2, s.go, s.crossFade, s.to, 2);
    k2.Start();
    k2.ReverseNow(green);
    EXPECT_EQ(s.crossFade->GetTexture("_SubTex"), green);
    RunFade(k2, s.crossFade);
    EXPECT_EQ(s.own->GetTexture("_MainTex"), green);
}

TEST_F(AnimateTest, CrossFadesStoppedEarlyRestoreAtOnceAndTheNextOneBlendsAgain) {
    MakeDirector();
    Sprite s(Color(1, 1, 1, 0.5f));
    auto k = std::make_shared<TextureLerp>(1, s.go, s.crossFade, s.to, 1);
    director->StartKeyFrame(k);
    Frames(5);
    // Read before the stop, because this is the alpha the sprite's own material must take over.
    // The fade began at 0.5 - 0.5 = 0.
    const float reached = s.crossFade->GetColor("_SubColor").a;
    // Built while the first fade still runs, but started only after it is stopped. By then the
    // cross-fade material has the plain shader, so Start has to set the blending one again.
    auto again = std::make_shared<TextureLerp>(2, s.go, s.crossFade, Texture2D::Solid(Color::green()), 1);
    director->StopKeyFrame(k);
    EXPECT_EQ(s.renderer->sharedMaterial(), s.own);
    EXPECT_EQ(s.own->GetColor("_Color").a, reached);  // the colour reached so far
    // A single Stop leaves the sprite's own material on the blending shader; in the first test it
    // is a further Stop that gives it the plain one.
    EXPECT_STREQ(ShaderOf(s.own), "2D/Zbuf/UnlitAlphaMulti");
    EXPECT_STREQ(ShaderOf(s.crossFade), "2D/Zbuf/UnlitAlphaColoring");

    director->StartKeyFrame(again);
    EXPECT_EQ(s.renderer->sharedMaterial(), s.crossFade);
    EXPECT_STREQ(ShaderOf(s.crossFade), "2D/Zbuf/UnlitAlphaMulti");  // it blends, not just tints
}

TEST_F(AnimateTest, CrossFadesAreTheSameAnimationWhenTheyFadeFromTheSameTexture) {
    Sprite a(Color::white()), b(Color::white()), c(Color::white());
    b.own->SetMainTexture(a.from);  // b shows the texture a shows; c its own
    TextureLerp ka(1, a.go, a.crossFade, a.to, 1), kb(2, b.go, b.crossFade, b.to, 1), kc(3, c.go, c.crossFade, c.to, 1);
    // Started before comparing, so that each has its Source. The ids, objects and destination
    // textures of ka and kb differ and do not count.
    ka.Start(), kb.Start(), kc.Start();
    EXPECT_TRUE(ka.IsEqual(kb));
    EXPECT_FALSE(ka.IsEqual(kc));
    TextureLerpNoAlpha na(4, a.go, a.crossFade, a.to, 1, Color::white());
    EXPECT_FALSE(ka.IsEqual(na));
}

TEST_F(AnimateTest, ACrossFadeWithoutARendererOrWhoseSpriteGoesAwayEnds) {
    auto bare = engine::GameObject::Create("bare");
    auto crossFade = Material::Create("2D/Zbuf/UnlitAlphaMulti");
    TextureLerp k(1, bare, crossFade, Texture2D::Solid(Color::red()), 1);
    // Without a renderer Start only logs. The keyframe then ends on its first Update, and Stop has
    // to cope with a fade that never took over a sprite.
    k.Start();
    EXPECT_TRUE(engine::Log::Contains("TextureLerp: needs a target with a renderer"));
    EXPECT_FALSE(k.Update());
    k.Stop();

    Sprite s(Color(1, 1, 1, 1));
    TextureLerpNoAlpha n(1, s.go, s.crossFade, s.to, 1, Color::white());
    n.Start();
    engine::Destroy(s.go);
    // Gives the engine a frame to carry out the destruction before Update. From here on s.go and
    // s.renderer must not be used.
    Frames(1);
    EXPECT_FALSE(n.Update());
    EXPECT_EQ(s.own->GetTexture("_MainTex"), s.to);
}

TEST_F(AnimateTest, ColorLerpEndsOpaqueOnItsColourAndMatchesById) {
    auto m = Material::Create("Unlit/Color");
    m->SetColor(Color(0, 1, 0, 0.2f));
    ColorLerp k(3, m, Color(1, 0, 0, 0.3f), 1);
    k.Start();
    SetDelta(0.5f);
    // One frame of 0.5 is half the way: red 0 to 1 gives 0.5, green 1 to 0 gives 0.5, alpha 0.2 to
    // 1 gives 0.6. Heading for 0.3 would give 0.25.
    EXPECT_TRUE(k.Update());
    const Color half = m->color();
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.6f);  // towards an alpha of 1, not 0.3
    EXPECT_FALSE(k.Update());
    EXPECT_EQ(m->color(), Color(1, 0, 0, 1));
    // The id alone decides: another material under id 3 is equal, the same material under id 4 is
    // not.
    EXPECT_TRUE(k.IsEqual(ColorLerp(3, Material::Create("Unlit/Color"), Color::white(), 1)));
    EXPECT_FALSE(k.IsEqual(ColorLerp(4, m, Color::white(), 1)));
}

TEST_F(AnimateTest, CameraSettingsApplyOnlyTheFlaggedSettingsAtOnce) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    cam->transform().SetLocalPosition({1, 1, 1});
    const engine::Quaternion rot = engine::Math::EulerToQuaternion({10, 20, 0});
    CameraSettings k(1, cam, 30, Vector3(5, 5, 5), rot, Vector3(2),
                     CameraSettingsFlags::Rotation | CameraSettingsFlags::Scale);
    EXPECT_EQ(static_cast<int>(k.Flags), 12);
    // A single Update applies everything and returns false; no Start comes before it.
    EXPECT_FALSE(k.Update());
    EXPECT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_EQ(cam->transform().localPosition(), Vector3(1, 1, 1));
    // The transform holds a unit quaternion and the comparison is exact, so the expected value is
    // normalised too.
    EXPECT_EQ(cam->transform().localRotation(), glm::normalize(rot));
    EXPECT_EQ(cam->transform().localScale(), Vector3(2));

    CameraSettings all(2, cam, 30, Vector3(5), rot, Vector3(1),
                       CameraSettingsFlags::Fov | CameraSettingsFlags::Position | CameraSettingsFlags::TurnOffAutoCam);
    EXPECT_FALSE(all.Update());
    EXPECT_EQ(cam->fieldOfView, 30.0f);
    EXPECT_EQ(cam->transform().localPosition(), Vector3(5));
    EXPECT_TRUE(k.IsEqual(all));  // any camera settings are the same animation
}

TEST_F(AnimateTest, ZoomAndVolumeFadeAccelerateToTheirTargetAndMatchByTarget) {
    MakeDirector();
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    auto* other = engine::GameObject::Create("other")->AddComponent<engine::Camera>();
    cam->orthographicSize = 10;
    auto zoom = director->CamSizeLerp(1, cam, 4, 1);
    auto beside = director->CamSizeLerp(2, other, 4, 1);
    // Same camera as the first zoom, so it takes its place although id and target size differ. The
    // zoom on the other camera keeps running.
    auto replacing = director->CamSizeLerp(3, cam, 2, 1);
    EXPECT_FALSE(director->IsPlaying(*zoom));
    EXPECT_TRUE(director->IsPlaying(*beside));
    std::vector<float> sizes{cam->orthographicSize};
    // The cap keeps a zoom that never ends from hanging the test; it then fails the size check
    // below.
    while (director->IsPlaying(*replacing) && sizes.size() < 120) {
        Frames(1);
        sizes.push_back(cam->orthographicSize);
    }
    EXPECT_GT(sizes[1] - sizes[2], sizes[0] - sizes[1]);  // the growing factor speeds it up at first
    EXPECT_LE(sizes.size(), 62u);                         // and it lands by the time the factor reaches 1
    EXPECT_EQ(cam->orthographicSize, 2.0f);

    auto* a = engine::GameObject::Create("music")->AddComponent<engine::AudioSource>();
    MusicFade fade(1, a, 0.25f, 2);
    fade.Start();
    SetDelta(0.1f);
    EXPECT_TRUE(fade.Update());
    // After one frame the factor is 0.1 * 2 = 0.2, so the volume goes from 1 to 1 - 0.75 * 0.2 =
    // 0.85. The 2 acts as a rate, not as a length in seconds.
    EXPECT_FLOAT_EQ(a->volume, 0.85f);
    // This loop has no frame limit: it ends only because the frame time set above is positive and
    // the factor keeps growing.
    while (fade.Update()) {
    }
    EXPECT_EQ(a->volume, 0.25f);
    EXPECT_TRUE(fade.IsEqual(MusicFade(9, a, 1, 1)));
    EXPECT_FALSE(
        fade.IsEqual(MusicFade(1, engine::GameObject::Create("b")->AddComponent<engine::AudioSource>(), 1, 1)));
}

TEST_F(AnimateTest, ZoomOfTheMainCameraAndWithoutOne) {
    // Must come before a tagged camera exists. The constructor does the lookup, so the message is
    // logged without a Start.
    SizeCamOrtho none(1, 3, 1);
    EXPECT_TRUE(engine::Log::Contains("SizeCamOrtho: there is no main camera"));
    EXPECT_FALSE(none.Update());

    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    // The tag has to be set before the next keyframe is built, since its constructor finds the
    // camera by it.
    cam->gameObject().SetTag("MainCamera");
    SizeCamOrtho main(1, 3, 1);
    EXPECT_EQ(main.Cam.get(), cam);
}
