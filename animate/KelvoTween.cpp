// The component tween player.
#include "animate/KelvoTween.h"

#include "animate/AnimateTime.h"
#include "animate/easing/Equations.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/GUITexture.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace courier {

// Plays private copies of the records, each of which waits out its delay, starts and ends. Every
// frame DetectDelay first starts the copies that are due, capturing the object's present value as
// their start, and UpdateTween then writes a value for those started and not ended. Ended copies
// stay in the list, so that MakeLoop can set them all waiting again. Copying the component takes
// the records and the loop setting only.
KelvoTween::KelvoTween(const KelvoTween& o)
    : Component(o), positions(o.positions), rotations(o.rotations), alphas(o.alphas), loopArray(o.loopArray) {}

void KelvoTween::Start() {
    // This also drops copies that were added before Start ran.
    tweens.clear();
    tweens.reserve(positions.size() + rotations.size() + alphas.size());
    AddTweens();
}

void KelvoTween::Update() {
    // Delays come first, so a copy that becomes due in this frame has its start value before
    // UpdateTween uses it, and moves in the same frame.
    DetectDelay();
    UpdateTween();
}

void KelvoTween::AddTweens() {
    for (const TweenPositionObject& r : positions) TweenPosition(r);
    for (const TweenRotationObject& r : rotations) TweenRotation(r);
    for (const TweenAlphaObject& r : alphas) TweenAlpha(r);
}

// Takes ownership of c. The record arrives here as its base type, so the callers copy tweenValue,
// whose type depends on the kind, beforehand.
void KelvoTween::Add(std::unique_ptr<BaseTweenObject> c, const BaseTweenObject& obj) {
    c->SetStartTime(AnimateTime::clock());
    c->CopyTween(obj);
    c->Init();
    tweens.push_back(std::move(c));
}

void KelvoTween::TweenPosition(const TweenPositionObject& obj) {
    auto c = std::make_unique<TweenPositionObject>();
    c->tweenValue = obj.tweenValue;
    Add(std::move(c), obj);
}

void KelvoTween::TweenRotation(const TweenRotationObject& obj) {
    auto c = std::make_unique<TweenRotationObject>();
    c->tweenValue = obj.tweenValue;
    Add(std::move(c), obj);
}

void KelvoTween::TweenAlpha(const TweenAlphaObject& obj) {
    auto c = std::make_unique<TweenAlphaObject>();
    c->tweenValue = obj.tweenValue;
    Add(std::move(c), obj);
}

// On true exactly one of the two outputs is set, the GUI colour taking precedence; on false both
// are empty. The look-up is repeated on each call, so the pointer need not be kept between frames.
// The warning is given once per component, since this runs every frame while an alpha copy plays.
bool KelvoTween::ReadAlphaTarget(engine::Color*& guiColor, std::shared_ptr<engine::Material>& material) {
    guiColor = nullptr;
    material.reset();
    if (auto* gui = GetComponent<engine::GUITexture>()) {
        guiColor = &gui->color;
        return true;
    }
    if (auto* r = GetComponent<engine::Renderer>()) material = r->material();
    if (material) return true;
    if (!warnedNoAlphaTarget) {
        warnedNoAlphaTarget = true;
        engine::Log::Warning(
            "KelvoTween on \"" + gameObject().name() +
            "\": an alpha record needs a GUI texture or a renderer with a material; it only runs its time");
    }
    return false;
}

void KelvoTween::DetectDelay() {
    const float now = AnimateTime::clock();
    for (const auto& t : tweens) {
        // Skipping copies already started keeps their start value fixed; capturing it again each
        // frame would bend the curve.
        if (!t->DelayOver(now) || t->canStart()) continue;
        switch (t->tweenType()) {
            case TweenType::TweenPosition:
                // The start is where the object stands when the delay ends, not where it stood
                // when the copy was added.
                static_cast<TweenPositionObject&>(*t).SetStartValue(transform().position());
                break;
            case TweenType::TweenRotation:
                static_cast<TweenRotationObject&>(*t).SetStartValue(transform().eulerAngles());
                break;
            case TweenType::TweenAlpha: {
                engine::Color* gui = nullptr;
                std::shared_ptr<engine::Material> m;
                // Stays 0 when there is nothing to fade; the copy is started all the same, so that
                // its time can run out.
                float a = 0;
                if (ReadAlphaTarget(gui, m)) a = gui ? gui->a : m->color().a;
                static_cast<TweenAlphaObject&>(*t).SetStartValue(a);
                break;
            }
        }
        ClearTweensSameType(*t);
        t->SetCanStart(true);
    }
}

// Marks the other copies of the same type as ended, those still waiting included. Comparing ids
// keeps obj itself out of it.
void KelvoTween::ClearTweensSameType(const BaseTweenObject& obj) {
    for (const auto& t : tweens)
        if (t->id() != obj.id() && t->tweenType() == obj.tweenType()) EndTween(*t);
}

void KelvoTween::UpdateTween() {
    std::size_t n = 0;
    for (const auto& t : tweens) {
        if (t->canStart() && !t->ended()) {
            switch (t->tweenType()) {
                case TweenType::TweenPosition:
                    UpdatePosition(static_cast<TweenPositionObject&>(*t));
                    break;
                case TweenType::TweenRotation:
                    UpdateRotation(static_cast<TweenRotationObject&>(*t));
                    break;
                case TweenType::TweenAlpha:
                    UpdateAlpha(static_cast<TweenAlphaObject&>(*t));
                    break;
            }
        }
        // Counted after the update above, so a copy ending in this frame is included. The count
        // can equal the size only at the last element, once all have been handled: with three
        // copies and two ended it stops at 2 and nothing loops. MakeLoop changes flags and times
        // but not the list, so calling it inside this loop is valid.
        if (t->ended()) ++n;
        if (n == tweens.size() && loopArray) MakeLoop();
    }
}

void KelvoTween::MakeLoop() {
    const float now = AnimateTime::clock();
    for (const auto& t : tweens) {
        t->SetEnded(false);
        // Once this is cleared, DetectDelay captures a new start value after the delay, so the
        // next round begins from where the object then is, not from where the first round began.
        t->SetCanStart(false);
        t->SetStartTime(now);
    }
}

// Position and rotation show the curve's value on the update that ends them (a little past its
// end); there is no snap to the end value.
void KelvoTween::UpdatePosition(TweenPositionObject& t) {
    const float now = AnimateTime::clock();
    if (t.totalTime == 0) {
        EndTween(t);
        transform().SetPosition(t.tweenValue);
        return;
    }
    // Ending only sets a flag; the position below is still written in this last update.
    if (t.TimeOver(now)) EndTween(t);
    transform().SetPosition(
        Equations::ChangeVector(t.Since(now), t.startValue(), t.tweenValue - t.startValue(), t.totalTime, t.ease));
}

// Angles are treated as plain numbers: from 350 to 10 degrees the change is -340, so the turn goes
// the long way round.
void KelvoTween::UpdateRotation(TweenRotationObject& t) {
    const float now = AnimateTime::clock();
    if (t.totalTime == 0) {
        EndTween(t);
        transform().SetEulerAngles(t.tweenValue);
        return;
    }
    if (t.TimeOver(now)) EndTween(t);
    transform().SetEulerAngles(
        Equations::ChangeVector(t.Since(now), t.startValue(), t.tweenValue - t.startValue(), t.totalTime, t.ease));
}

void KelvoTween::UpdateAlpha(TweenAlphaObject& t) {
    const float now = AnimateTime::clock();
    engine::Color* gui = nullptr;
    std::shared_ptr<engine::Material> m;
    const bool target = ReadAlphaTarget(gui, m);
    auto write = [&](float a) {
        if (gui) {
            gui->a = a;
        } else if (m) {
            // The colour is read whole and set whole, so that only its alpha changes.
            engine::Color c = m->color();
            c.a = a;
            m->SetColor(c);
        }
    };
    // A zero duration has no curve to sample (it would be 0/0); it goes straight to the end.
    if (t.totalTime == 0) {
        EndTween(t);
        if (target) write(t.tweenValue);
        return;
    }
    // Without a target only the write is skipped; the copy still ends on time and does not hold up
    // the loop. Fading from 1 to 0.25 passes a change of -0.75.
    if (target)
        write(Equations::ChangeFloat(t.Since(now), t.startValue(), t.tweenValue - t.startValue(), t.totalTime, t.ease));
    if (t.TimeOver(now)) EndTween(t);
}

}  // namespace courier
