// The blur's copies: made once from the source sprite, kept on its frame, their opacity pulsing.
#include "effects/BlurEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "sprite/Animation2D.h"

#include <algorithm>

namespace courier {

// Makes the copies on the first call only. The flag is set before the source is looked up, so a
// missing Animation2D is logged once and not retried; the copy lists then stay empty and the other
// methods loop over nothing.
void BlurEffect::PrepareClones() {
    if (prepared) return;
    prepared = true;
    Animation2D* src = GetComponent<Animation2D>();
    SourceAnimation2D = engine::Ref<Animation2D>(src);
    if (!src) {
        engine::Log::Error("[BlurEffect] " + gameObject().name() + " has no Animation2D to blur");
        return;
    }
    // A negative count becomes 0. The per-copy lists are all sized together here, so one index i
    // is valid in each of them.
    const std::size_t n = static_cast<std::size_t>(std::max(BackgroundClones, 0));
    clones.assign(n, {});
    startColors.assign(n, {});
    endColors.assign(n, {});
    cloneMaterials.assign(n, {});
    cloneRenderers.assign(n, {});
    looks.assign(n, {});
    const engine::Shader* opacity = engine::Shader::Find("2D/UnlitAlpha Opacity");
    const engine::Renderer* srcRenderer = src->GetComponent<engine::Renderer>();
    for (std::size_t i = 0; i < n; ++i) {
        Animation2D* clone = src->CloneAnimationOnly();
        clones[i] = engine::Ref<Animation2D>(clone);
        cloneRenderers[i] = engine::Ref<engine::Renderer>(clone->GetComponent<engine::Renderer>());
        // The default three copies get alpha 0.7, 0.6 and 0.5, so the larger a copy is, the
        // fainter it looks.
        const engine::Color c(1, 1, 1, 0.7f - 0.1f * static_cast<float>(i));
        // The copy's own material from the one it shares, on the opacity shader. A copy is made of each
        // of the asset's materials, so frames drawn from any sheet keep the copy's look.
        auto& own = cloneMaterials[i];
        // A null material keeps its place as a null entry. Skipping it would shift the later ones,
        // and a frame's MaterialIndex would pick the wrong material.
        if (src->EventsAsset) {
            for (const auto& m : src->EventsAsset->Materials) own.push_back(m ? std::make_shared<engine::Material>(*m) : nullptr);
        } else if (auto* r = clone->GetComponent<engine::Renderer>(); r && r->sharedMaterial()) {
            own.push_back(std::make_shared<engine::Material>(*r->sharedMaterial()));
        }
        for (const auto& m : own) {
            if (!m) continue;
            m->SetShader(opacity);
            m->SetColor(c);
        }
        // The first copy stays at the source's depth and the next ones step along local z by 0.5:
        // 0, 0.5, 1.0.
        clone->transform().Translate(engine::Vector3(0, 0, 0.5f * static_cast<float>(i)), engine::Space::Self);
        // Enlarged from the source's own size (a source at scale 1 gets 1.1, 1.2, ...), and drawn before
        // it, so the copies lie behind it even where they share its depth.
        clone->transform().SetLocalScale(src->transform().localScale() * (1.0f + 0.1f * static_cast<float>(i + 1)));
        // A source with sorting order 10 gets copies at 9, 8 and 7.
        if (auto* r = clone->GetComponent<engine::Renderer>(); r && srcRenderer)
            r->sortingOrder = srcRenderer->sortingOrder - static_cast<int>(i) - 1;
        // The frame is set before the tint, because Tint replaces the material that showing a
        // frame puts on the renderer. The list of own materials is complete by now, which matters
        // since Tint keeps pointers into it.
        clone->SetFrame();
        Tint(i, c);
        startColors[i] = c;
        endColors[i] = engine::Color(c.r, c.g, c.b, 0);
    }
}

void BlurEffect::Tint(std::size_t i, const engine::Color& c) {
    if (Animation2D* clone = clones[i].get()) Tint(i, *clone, c);
}

// Finds the material for the copy's current frame, puts it on the renderer if another one is
// there, then writes the colour. The cached pointer refers to an element of cloneMaterials[i], so
// that list must not be resized after the first tint.
inline void BlurEffect::Tint(std::size_t i, Animation2D& clone, const engine::Color& c) {
    Look& look = looks[i];
    if (!look.known || look.asset != clone.EventsAsset.get() || look.event != clone.CurrentEvent ||
        look.frame != clone.CurrentFrame) {
        const auto& own = cloneMaterials[i];
        const Animation2DFrame* f = clone.CurrentFramePtr();
        // No frame or a negative index falls back to the first material, and an index past the end
        // is held to the last: index 5 with two materials uses entry 1.
        const std::size_t idx = f && f->MaterialIndex >= 0 ? static_cast<std::size_t>(f->MaterialIndex) : 0;
        look = {clone.EventsAsset.get(), clone.CurrentEvent, clone.CurrentFrame, true,
                own.empty() ? nullptr : &own[std::min(idx, own.size() - 1)]};
    }
    // Covers both a copy without materials and a null entry kept for the asset's numbering.
    if (!look.material || !*look.material) return;
    const std::shared_ptr<engine::Material>& m = *look.material;
    // Showing a frame hands the renderer the asset's material: the copy's own goes back in its place.
    if (engine::Renderer* r = cloneRenderers[i].get(); r && r->sharedMaterial() != m) r->SetMaterial(m);
    static const int colorId = engine::Material::PropertyToID("_Color");
    m->SetColor(colorId, c);
}

// Starts a leg from transparent to visible and applies its first colours at once. It leaves
// elapsed alone, so ShowBlur clears that itself.
void BlurEffect::ResetLeg() {
    currentStart = &endColors;
    currentEnd = &startColors;
    for (std::size_t i = 0; i < clones.size(); ++i) Tint(i, (*currentStart)[i]);
}

void BlurEffect::Start() {
    PrepareClones();
    if (enabled()) ResetLeg();
}

void BlurEffect::ShowBlur() {
    // The enabled state doubles as "blur is showing", so a repeated call doesn't restart a running
    // pulse.
    if (enabled()) return;
    // Made transparent before being shown, so the copies fade in rather than flash at the opacity
    // they were hidden with.
    ResetLeg();
    for (const auto& c : clones)
        if (c) c->Show();
    SetEnabled(true);
    elapsed = 0;
}

void BlurEffect::HideBlur() {
    if (!enabled()) return;
    for (const auto& c : clones)
        if (c) c->Hide();
    SetEnabled(false);
}

// Update is switched off first, then the copies' whole game objects are destroyed. Their entries
// stay in the list, which is why the loops test each reference before using it.
void BlurEffect::DestroyBlur() {
    SetEnabled(false);
    for (const auto& c : clones)
        if (c) engine::Destroy(&c->gameObject());
}

void BlurEffect::Update() {
    // At the default Speed of 3 a leg takes a third of a second, and a full pulse there and back
    // about two thirds.
    elapsed += engine::Time::deltaTime() * Speed;
    const Animation2D* src = SourceAnimation2D.get();
    const std::vector<engine::Color>& from = *currentStart;
    const std::vector<engine::Color>& to = *currentEnd;
    for (std::size_t i = 0; i < clones.size(); ++i) {
        Animation2D* clone = clones[i].get();
        if (!clone) continue;
        // A copy is touched only when it has fallen out of step with the source. The event is
        // assigned before SetFrame because the frame number belongs to that event. If the source
        // is gone, the copies keep their last frame and go on pulsing.
        if (src && (clone->CurrentEvent != src->CurrentEvent || clone->CurrentFrame != src->CurrentFrame)) {
            clone->CurrentEvent = src->CurrentEvent;
            clone->SetFrame(src->CurrentFrame, false);
        }
        Tint(i, *clone, engine::Color::Lerp(from[i], to[i], elapsed));
    }
    if (elapsed > 1) {
        // The overshoot is dropped: a leg ending at 1.04 starts the next at 0. The swap waits
        // until after the loop, so all copies are tinted from the same leg in a frame.
        elapsed = 0;
        // The next leg runs the other way.
        if (currentStart == &startColors) {
            currentStart = &endColors;
            currentEnd = &startColors;
        } else {
            currentStart = &startColors;
            currentEnd = &endColors;
        }
    }
}

}  // namespace courier
