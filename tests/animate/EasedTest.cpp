// Eased parameter keyframes: the tween kinds on the game clock and the named float field.
#include "AnimateFixture.h"

#include "animate/AlphaToParam.h"
#include "animate/EaseFloatKeyFrame.h"
#include "animate/FloatFields.h"
#include "animate/MoveToKeyFrameParam.h"
#include "animate/RotateToKeyFrameParam.h"
#include "animate/ScaleToKeyFrameParam.h"
#include "animate/easing/Equations.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

#include <stdexcept>

using namespace courier;
using engine::Transform;
using engine::Vector3;

namespace {

// A component with a float the director may drive, and one it may not.
class Gauge : public engine::Component {
public:
    // Can be driven by name only once it is registered with FloatFields; hidden is left
    // unregistered so that its lookup fails.
    float shown = 0;
    float hidden = 0;
};

// One row per tween kind, so that the same tests run over all three. make builds the keyframe,
// read fetches the property it drives, and end must repeat the target written inside make, because
// the checks compare against it.
struct TweenCase {
    const char* name;
    std::function<KeyFramePtr(int id, Transform* t, float duration, float delay)> make;
    std::function<Vector3(const Transform&)> read;
    Vector3 end;
    bool exactEnd;  // rotations are read back as Euler angles, a hair off
};

// Built on an object at the origin, unrotated, scale 1; each eases towards `end`.
const TweenCase kTweens[] = {
    {"MoveToKeyFrameParam",
     [](int id, Transform* t, float d, float delay) {
         return std::make_shared<MoveToKeyFrameParam>(id, t, Vector3(4, -2, 8), d, delay, Ease::EaseInOutCubic);
     },
     [](const Transform& t) { return t.position(); }, Vector3(4, -2, 8), true},
    {"RotateToKeyFrameParam",
     [](int id, Transform* t, float d, float delay) {
         // The turn is about y alone, so half way reads back as about (0, 40, 0) and can be
         // compared component by component.
         return std::make_shared<RotateToKeyFrameParam>(id, t, Vector3(0, 80, 0), d, delay, Ease::EaseInOutCubic);
     },
     [](const Transform& t) { return t.eulerAngles(); }, Vector3(0, 80, 0), false},
    {"ScaleToKeyFrameParam",
     [](int id, Transform* t, float d, float delay) {
         return std::make_shared<ScaleToKeyFrameParam>(id, t, Vector3(2, 3, 4), d, delay, Ease::EaseInOutCubic);
     },
     [](const Transform& t) { return t.localScale(); }, Vector3(2, 3, 4), true},
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

}  // namespace

TEST_F(AnimateTest, TweenKindsWaitTheirDelayEaseOnTheGameClockAndLandExactly) {
    for (const TweenCase& c : kTweens) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        const Vector3 start = c.read(*t);
        // The clock has to be set before the keyframe is built, since delay and duration count
        // from construction, not from Start.
        SetClock(10);
        KeyFramePtr k = c.make(1, t, 2, 1);  // built at clock 10: waits to 11, eases to 13
        SetDelta(5);                         // the frame delta plays no part
        for (float clock : {10.0f, 10.5f, 11.0f}) {
            SetClock(clock);
            EXPECT_TRUE(k->Update());
            ExpectNear(c.read(*t), start, 1e-5f);
        }
        // (12 - 11) / 2 = 0.5, and the curve is symmetric about its middle, so the move should
        // stand at (2, -1, 4). A tween with an asymmetric ease would not fit this check.
        SetClock(12);  // half way: InOutCubic is half way too
        EXPECT_TRUE(k->Update());
        ExpectNear(c.read(*t), (start + c.end) * 0.5f, 1e-3f);
        // At exactly 13 the value has arrived but Update still answers true; only a clock beyond
        // the end finishes the tween.
        SetClock(13);
        EXPECT_TRUE(k->Update());
        ExpectNear(c.read(*t), c.end, 1e-3f);
        SetClock(13.01f);
        EXPECT_FALSE(k->Update());
        ExpectNear(c.read(*t), c.end, 1e-4f);
        if (c.exactEnd) {
            EXPECT_EQ(c.read(*t), c.end);
        }

        // Ended: started again it answers true and changes nothing, until stopped.
        k->Start();
        SetClock(20);
        // True without a change means that a director would keep such a restarted tween in its
        // list until someone stops it.
        EXPECT_TRUE(k->Update());
        ExpectNear(c.read(*t), c.end, 1e-4f);
    }
}

TEST_F(AnimateTest, TweenKindsWithoutDelayOrDuration) {
    for (const TweenCase& c : kTweens) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        SetClock(3);
        KeyFramePtr eased = c.make(1, t, 1, 0);  // no delay: easing begins with the first update
        SetClock(3.5f);
        EXPECT_TRUE(eased->Update());
        // t has already moved, so the start value is read from a fresh object.
        ExpectNear(c.read(*t), (c.read(*MakeTransform()) + c.end) * 0.5f, 1e-3f);

        Transform* u = MakeTransform();
        // The clock stands at 3.5 here, so the delay runs to 4.0: 3.9 falls before it and 4.1
        // after it.
        KeyFramePtr instant = c.make(2, u, 0, 0.5f);  // no duration: the first update after the delay ends it
        SetClock(3.9f);
        EXPECT_TRUE(instant->Update());
        SetClock(4.1f);
        EXPECT_FALSE(instant->Update());
        ExpectNear(c.read(*u), c.end, 1e-4f);
    }
}

TEST_F(AnimateTest, TweenKindsCaptureTheirStartWhenBuiltAndJumpOnIfStartedLate) {
    Transform* t = MakeTransform();
    SetClock(0);
    MoveToKeyFrameParam k(1, t, Vector3(10, 0, 0), 1, 0, Ease::Linear);
    t->SetPosition({5, 5, 5});  // moved after construction: the start stays the origin
    // Half of the one second has gone since construction, and Start does not reset that: x is 10 *
    // 0.5 = 5, while y and z return to the captured 0. At 7 the tween is long over, so a single
    // update sets the end and answers false.
    SetClock(0.5f);
    k.Start();
    EXPECT_TRUE(k.Update());
    ExpectNear(t->position(), Vector3(5, 0, 0), 1e-5f);
    SetClock(7);
    EXPECT_FALSE(k.Update());
    EXPECT_EQ(t->position(), Vector3(10, 0, 0));
}

TEST_F(AnimateTest, TweenKindsMatchTheSameKindOnTheSameTransformAndEndWhenItIsGone) {
    for (const TweenCase& c : kTweens) {
        SCOPED_TRACE(c.name);
        Transform* t = MakeTransform();
        Transform* u = MakeTransform();
        KeyFramePtr k = c.make(1, t, 1, 0);
        // Id, duration and delay all differ; the kind and the transform alone decide. Different
        // kinds on one transform do not match, so a move and a scale can run together.
        EXPECT_TRUE(k->IsEqual(*c.make(2, t, 3, 1)));
        EXPECT_FALSE(k->IsEqual(*c.make(1, u, 1, 0)));
        for (const TweenCase& other : kTweens)
            if (&other != &c) {
                EXPECT_FALSE(k->IsEqual(*other.make(1, t, 1, 0))) << other.name;
            }
        k->Stop();  // does nothing
        engine::Destroy(&t->gameObject());
        Frames(1);
        EXPECT_FALSE(k->Update());
    }
}

TEST_F(AnimateTest, RotateToParamEasesEachAngleWithoutWrapping) {
    Transform* t = MakeTransform();
    t->SetEulerAngles({0, 350, 0});
    SetClock(0);
    // The angles are eased as plain numbers from 350 down to 10, not along the short way of 20
    // degrees. At half time that gives 350 - 170 = 180, a value the short way would not pass.
    RotateToKeyFrameParam k(1, t, Vector3(0, 10, 0), 1, 0, Ease::Linear);
    float lowest = 360;
    for (int i = 1; i <= 10; ++i) {
        SetClock(0.1f * static_cast<float>(i));
        k.Update();
        lowest = std::min(lowest, t->eulerAngles().y);
        if (i == 5) {
            EXPECT_NEAR(t->eulerAngles().y, 180.0f, 1e-2f);  // -340 degrees: through 180
        }
    }
    EXPECT_LT(lowest, 50.0f);
}

TEST_F(AnimateTest, AlphaToParamOvershootsWithBackAndLandsOnItsEnd) {
    auto m = engine::Material::Create("Unlit/Transparent");
    m->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
    SetClock(0);
    AlphaToParam k(1, m, 0.8f, 1, 0, Ease::EaseOutBack);
    float highest = 0;
    bool running = true;
    // The duration of 1 s is 60 steps of 1/60 s; the bound of 200 stops the loop if the tween does
    // not end.
    for (int i = 1; running && i < 200; ++i) {
        SetClock(static_cast<float>(i) / 60);
        running = k.Update();
        highest = std::max(highest, m->color().a);
        EXPECT_EQ(m->color().r, 0.2f);  // the colour keeps its r, g, b
    }
    EXPECT_FALSE(running);
    // Above 0.85 on the way from 0 to 0.8 means that the eased fraction went past 1.06, so the
    // overshoot must reach the alpha unclamped.
    EXPECT_GT(highest, 0.85f);
    EXPECT_EQ(m->color().a, 0.8f);
    EXPECT_FALSE(k.record().ended());  // this kind never marks its record
    EXPECT_EQ(k.Speed, 1.0f);
}

TEST_F(AnimateTest, AlphaToParamIsTheSameAnimationByIdOnly) {
    MakeDirector();
    auto m = engine::Material::Create("Unlit/Transparent");
    auto other = engine::Material::Create("Unlit/Transparent");
    // The material plays no part in the match: 6 runs beside 5 on the same one, while a second 5
    // on another material replaces the first. To replace a running fade, reuse its id.
    auto first = director->AlphaTo(5, m, 0, 1, 0, Ease::Linear);
    auto beside = director->AlphaTo(6, m, 1, 1, 0, Ease::Linear);
    auto replacing = director->AlphaTo(5, other, 1, 1, 0, Ease::Linear);
    EXPECT_FALSE(director->IsPlaying(*first));
    EXPECT_TRUE(director->IsPlaying(*beside));
    EXPECT_TRUE(director->IsPlaying(*replacing));
}

TEST_F(AnimateTest, TweenRecordsCarryTheirClockLabel) {
    SetClock(1.5f);
    MoveToKeyFrameParam k(1, MakeTransform(), Vector3(1), 1, 0, Ease::Linear);
    // The label is built from the clock at construction, here 1.5, which is also the start time of
    // the record.
    EXPECT_EQ(k.record().id(), "tween1.5");
    EXPECT_EQ(k.record().startTime(), 1.5f);
    EXPECT_EQ(k.record().tweenType(), TweenType::TweenPosition);
    EXPECT_TRUE(k.record().canStart());
}

TEST_F(AnimateTest, EaseFloatEasesANamedFieldOnTheFrameDelta) {
    FloatFields::Register<Gauge>("shown", &Gauge::shown);
    FloatFields::Register<Gauge>("shown", &Gauge::shown);  // twice is once
    auto* g = engine::GameObject::Create("g")->AddComponent<Gauge>();
    // The name is looked up during construction, so the field must be registered before this line.
    // From 2 to 5 in one second, half a second gives 2 + 3 * 0.5 = 3.5.
    EaseFloatKeyFrame k(1, "shown", g, 2, 5, 1, Ease::Linear);
    k.Start();
    SetClock(50);  // the game clock plays no part
    SetDelta(0.5f);
    EXPECT_TRUE(k.Update());
    EXPECT_EQ(g->shown, 3.5f);
    EXPECT_TRUE(k.Update());  // elapsed exactly 1 still eases
    EXPECT_EQ(g->shown, 5.0f);
    // Clearing the field shows that the finishing update writes the end value again instead of
    // relying on the one before it.
    g->shown = 0;
    EXPECT_FALSE(k.Update());
    EXPECT_EQ(g->shown, 5.0f);
    EXPECT_EQ(g->hidden, 0.0f);
    EXPECT_FALSE(k.IsEqual(k));

    k.Start();  // its own clock starts again
    SetDelta(0.25f);
    EXPECT_TRUE(k.Update());
    EXPECT_EQ(g->shown, 2.75f);
}

TEST_F(AnimateTest, EaseFloatUsesTheFourQuadEasesAndRefusesOthers) {
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    SetDelta(0.25f);
    const struct {
        Ease ease;
        float at025;
    } cases[] = {
        {Ease::Linear, 25}, {Ease::EaseInQuad, 6.25f}, {Ease::EaseOutQuad, 43.75f}, {Ease::EaseInOutQuad, 12.5f}};
    // With 0 to 100 in one second, the field shows the eased fraction at 0.25 as a percentage: in
    // is 0.25 squared = 0.0625, out is 1 - 0.75 squared = 0.4375, and in-out is 2 * 0.0625 = 0.125
    // in its first half.
    for (const auto& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EaseFloatKeyFrame k(1, "fieldOfView", cam, 0, 100, 1, c.ease);
        k.Start();
        k.Update();
        EXPECT_FLOAT_EQ(cam->fieldOfView, c.at025);
    }
    // The ease is checked by the constructor, so a wrong one fails where the keyframe is built and
    // not in the middle of an update pass. Values outside the enum are refused in the same way.
    EXPECT_THROW(EaseFloatKeyFrame(1, "fieldOfView", cam, 0, 1, 1, Ease::EaseOutInQuad), std::out_of_range);
    EXPECT_THROW(EaseFloatKeyFrame(1, "fieldOfView", cam, 0, 1, 1, static_cast<Ease>(-1)), std::out_of_range);
}

TEST_F(AnimateTest, EaseFloatOnAMissingFieldRunsItsTimeAndOnAZeroDurationEndsAtOnce) {
    auto* g = engine::GameObject::Create("g")->AddComponent<Gauge>();
    EaseFloatKeyFrame missing(1, "hidden", g, 0, 1, 0.5f, Ease::Linear);  // not listed
    EXPECT_TRUE(engine::Log::Contains("has no float field \"hidden\""));
    // An unknown name is only logged, and the keyframe still takes its time, so what follows it in
    // a sequence keeps its place. With steps of 0.25, elapsed 0.5 still runs and 0.75 ends it.
    missing.Start();
    SetDelta(0.25f);
    EXPECT_TRUE(missing.Update());
    EXPECT_TRUE(missing.Update());
    EXPECT_FALSE(missing.Update());
    EXPECT_EQ(g->hidden, 0.0f);

    auto* a = engine::GameObject::Create("a")->AddComponent<engine::AudioSource>();
    // With no duration and no frame time the fraction would be 0/0, so the end value has to be
    // written without dividing.
    EaseFloatKeyFrame instant(1, "volume", a, 1, 0.25f, 0, Ease::EaseOutQuad);
    instant.Start();
    SetDelta(0);  // even in a frame of no time, no 0/0 reaches the field
    EXPECT_FALSE(instant.Update());
    EXPECT_EQ(a->volume, 0.25f);

    // Built while the source still lives; once its object is destroyed, Update ends the keyframe
    // instead of writing to the field.
    EaseFloatKeyFrame gone(1, "pitch", a, 1, 2, 1, Ease::Linear);
    engine::Destroy(&a->gameObject());
    Frames(1);
    EXPECT_FALSE(gone.Update());
}
