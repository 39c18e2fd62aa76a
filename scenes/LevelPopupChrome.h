// The level popup's dressing on the selection screen: each page arrow shows only where there is a
// page to turn to, and the screen's own vehicle badge steps aside while the popup (which carries
// its own) is up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/CommonFunctions.h"
#include "game/carselection.h"

#include <vector>

namespace courier {

class LevelPopupChrome : public engine::Component {
public:
    engine::Ref<carselection> screen;
    engine::Ref<engine::GameObject> btnPrev, btnNext;  // the popup's page arrows
    engine::Ref<engine::GameObject> screenBadge;       // the screen's nameplate, behind the popup's top edge

    void LateUpdate() override {
        const carselection* s = screen.get();
        if (!s) return;
        // Only hidden from sight: the arrows stay touch targets, so a tap where one would be still
        // turns as the screen's rules say (back from the first page slides it out and straight back).
        Show(btnPrev.get(), s->nextPage > 0);
        Show(btnNext.get(), s->nextPage < CommonFunctions::totalLevelPages - 1);
        const engine::GameObject* popup = s->popupLevels.get();
        const bool up = popup && popup->activeInHierarchy() && popup->transform().localScale().y > 0.05f;
        if (engine::GameObject* badge = screenBadge.get(); badge && badge->activeSelf() == up) badge->SetActive(!up);
    }

    const char* typeName() const override { return "LevelPopupChrome"; }

private:
    // Faded out rather than switched off, so it stays where taps aim.
    static void Show(engine::GameObject* arrow, bool on) {
        if (!arrow) return;
        std::vector<engine::MeshRenderer*> parts;
        arrow->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
        for (engine::MeshRenderer* r : parts) {
            const engine::Color c = r->sharedMaterial() ? r->sharedMaterial()->color() : engine::Color(1, 1, 1, 1);
            if ((c.a > 0.5f) != on) r->material()->SetColor(engine::Color(c.r, c.g, c.b, on ? 1.0f : 0.0f));
        }
    }
};

}  // namespace courier
