// A steady frame with keyframes of every kind running allocates nothing.
#include "AnimateFixture.h"

#include "animate/AlphaToParam.h"
#include "animate/AnnRotateToKeyFrame.h"
#include "animate/ColorLerp.h"
#include "animate/DelayKeyframe.h"
#include "animate/EaseFloatKeyFrame.h"
#include "animate/KelvoTween.h"
#include "animate/MoveToKeyFrame.h"
#include "animate/MoveToKeyFrameParam.h"
#include "animate/MusicFade.h"
#include "animate/PlayAnimation2DKeyFrame.h"
#include "animate/RotateAroundKeyFrame.h"
#include "animate/RotateToKeyFrame.h"
#include "animate/RotateToKeyFrameParam.h"
#include "animate/ScaleToKeyFrame.h"
#include "animate/ScaleToKeyFrameParam.h"
#include "animate/SequenceKeyFrame.h"
#include "animate/SimultaneousKeyFrame.h"
#include "animate/SizeCamOrtho.h"
#include "animate/SleepKeyFrame.h"
#include "animate/TextureLerp.h"
#include "animate/TimeKeyFrame.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"

#include "tests/support/AllocationCounter.h"

using namespace courier;
using engine::Vector3;

// Starts many kinds of keyframe on twenty sets of objects, lets them settle, and then counts the
// allocations made during sixty frames. Setup may allocate freely, because the counter is compared
// only with a reading taken after the warm-up. The number of running animations and the count of
// Finished calls are compared as well, so the zero cannot come from keyframes that had quietly
// ended.
TEST_F(AnimateTest, RunningKeyframesAllocateNothingPerFrame) {
    COURIER_SKIP_WITHOUT_ALLOCATION_COUNTER();
    MakeDirector();
    int finishedCount = 0;
    director->Finished += AnimateEventHandler::From([&](int) { ++finishedCount; });
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    auto* audio = engine::GameObject::Create("audio")->AddComponent<engine::AudioSource>();
    auto material = engine::Material::Create("Unlit/Transparent");
    // Twenty rounds use ids 0 to 19, so the measured frames update many keyframes of one kind side
    // by side. Objects are created anew in each round, except the shared `material` and camera.
    for (int i = 0; i < 20; ++i) {
        engine::Transform* t = MakeTransform();
        engine::Transform* u = MakeTransform();
        const float slow = 0.01f;  // nothing ends within the measured frames
        director->MoveTo(i, t, Vector3(100), slow);
        director->ScaleTo(i, t, Vector3(50), slow);
        director->RotateTo(i, t, engine::Math::EulerToQuaternion({0, 170, 0}), slow);
        director->RotateAroundLerp(i, u, Vector3(0), Vector3(0, 1, 0), 300, slow);
        // The eased variants use `u`, the plain ones above use `t`, so both forms of moving,
        // scaling and rotating are running during the measurement.
        director->MoveTo(i, u, Vector3(5), 100, 0, Ease::EaseInOutElastic);
        director->RotateTo(i, u, Vector3(0, 90, 0), 100, 0.5f, Ease::EaseOutBounce);
        director->ScaleTo(i, u, Vector3(2), 100, 0, Ease::EaseOutInBack);
        director->AlphaTo(i, material, 0, 100, 0, Ease::EaseInOutExpo);
        director->StartKeyFrame(
            std::make_shared<EaseFloatKeyFrame>(i, "fieldOfView", cam, 60, 30, 100, Ease::EaseOutQuad));
        // The first sleep is short and the delay long, so the switch to the second step falls in
        // the warm-up and the sequence is then waiting inside that step.
        director->PlaySequence(i, {std::make_shared<SleepKeyFrame>(i, 0.01f), std::make_shared<DelayKeyframe>(i, 100)});
        director->StartKeyFrame(std::make_shared<SimultaneousKeyFrame>(
            i, KeyFrameArray{std::make_shared<SleepKeyFrame>(i, 100), std::make_shared<DelayKeyframe>(i, 100)}));
        director->PlayTimeKeyFrame(i, 0.01f, std::make_shared<SleepKeyFrame>(i, 100));

        auto* sprite = engine::GameObject::Create("sprite");
        // This sprite gets a material of its own, unlike the keyframes on the shared `material`,
        // so the texture blend has a renderer and main texture to itself.
        auto own = engine::Material::Create("2D/Zbuf/UnlitAlphaColoring");
        own->SetMainTexture(engine::Texture2D::Solid(engine::Color::red()));
        sprite->AddComponent<engine::MeshRenderer>(own);
        director->StartKeyFrame(std::make_shared<TextureLerp>(i, sprite,
                                                              engine::Material::Create("2D/Zbuf/UnlitAlphaMulti"),
                                                              engine::Texture2D::Solid(engine::Color::blue()), slow));
        director->StartKeyFrame(
            std::make_shared<ColorLerp>(i, engine::Material::Create("Unlit/Color"), engine::Color::red(), slow));

        Animation2D* player = SpritePlayer();
        director->PlayAnimation2D(i, player, 1);  // looping: it wraps, raising the sprite's Finished
        director->AnnRotateTo(i, player, 1e6f, slow);

        // One entry in each of the three lists makes this component work on position, rotation and
        // alpha together. Its renderer uses the same `material` that AlphaTo is changing.
        KelvoTween* k = engine::GameObject::Create("kelvo")->AddComponent<KelvoTween>();
        k->positions.push_back(TweenPositionObject(100, 0, Ease::EaseInOutSine, Vector3(1)));
        k->rotations.push_back(TweenRotationObject(100, 0.1f, Ease::EaseOutCirc, Vector3(0, 30, 0)));
        k->alphas.push_back(TweenAlphaObject(100, 0, Ease::Linear, 0));
        k->gameObject().AddComponent<engine::MeshRenderer>(material);
    }
    // These two are started once, outside the loop, under id 99, which no round uses.
    director->CamSizeLerp(99, cam, 1, 0.001f);
    director->AudioFade(99, audio, 0, 0.001f);
    engine::FrameLoop::RunFrames(10);  // sequences, timed keyframes and delays move into their steady phase
    const std::size_t running = director->Animations().size();
    const int finishedBefore = finishedCount;
    // Read last, directly before the measured frames, so that nothing done while taking the other
    // two readings can enter the difference.
    const long before = testsupport::AllocationCount();
    engine::FrameLoop::RunFrames(60);
    EXPECT_EQ(testsupport::AllocationCount() - before, 0);
    // An unchanged count shows that no keyframe dropped out, and the next check that none reported
    // its end, while the allocations were being counted.
    EXPECT_EQ(director->Animations().size(), running);
    EXPECT_EQ(finishedCount, finishedBefore);
}
