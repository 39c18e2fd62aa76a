// Alpha access for fade tweens. Materials are faded through the renderer's own copy, so a material
// shared with other objects stays as it is; a text mesh fades its own colour.
#include "engine/tween/TweenAlpha.h"

#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {
// One pass over the object's components; no list is built, so a running fade allocates nothing.
template <class F>
bool ForEachFaded(GameObject& go, F&& f) {
    bool any = false;
    for (const auto& c : go.components()) {
        if (TextMesh* t = dynamic_cast<TextMesh*>(c.get())) {
            any = true;
            if (!f(&t->color, nullptr)) break;
        } else if (Renderer* r = dynamic_cast<Renderer*>(c.get())) {
            // A renderer without any material has nothing to fade (asking for its material would log).
            if (!r->sharedMaterial()) continue;
            any = true;
            if (!f(nullptr, r)) break;
        }
    }
    return any;
}
}  // namespace

bool TweenAlpha::Read(GameObject& go, float& alpha) {
    return ForEachFaded(go, [&](Color* text, Renderer* r) {
        if (text)
            alpha = text->a;
        else if (r)
            alpha = r->material()->color().a;
        return false;  // the first one found gives the start
    });
}

void TweenAlpha::Write(GameObject& go, float alpha) {
    ForEachFaded(go, [&](Color* text, Renderer* r) {
        if (text) {
            text->a = alpha;
        } else if (r) {
            const std::shared_ptr<Material> m = r->material();
            Color c = m->color();
            c.a = alpha;
            m->SetColor(c);
        }
        return true;
    });
}

}  // namespace engine
