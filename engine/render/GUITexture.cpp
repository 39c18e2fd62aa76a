// GUI textures recorded into the GUI pass.
#include "engine/render/GUITexture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/render/GUI.h"

#include <algorithm>

namespace engine {

namespace {
// Every live GUITexture of the engine, in creation order.
struct GUITextureRegistry {
    std::vector<GUITexture*> all;
};
std::vector<GUITexture*>& Registry() { return Engine::Current().Get<GUITextureRegistry>().all; }
}  // namespace

GUITexture::GUITexture() { Registry().push_back(this); }
// A copy is a new live component, so it has to enter the registry itself; member copying alone
// would leave it out of RecordAll.
GUITexture::GUITexture(const GUITexture& o)
    : Component(o), texture(o.texture), color(o.color), pixelInset(o.pixelInset), depth(o.depth) {
    Registry().push_back(this);
}
GUITexture::~GUITexture() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void GUITexture::RecordAll() {
    // The loop overwrites the GUI's current colour and depth, so both are put back afterwards for
    // whatever records next.
    const Color savedColor = GUI::color();
    const int savedDepth = GUI::depth();
    for (GUITexture* g : Registry()) {
        // Objects waiting for destruction or belonging to another scene are still registered, so
        // they are filtered here on each pass.
        if (!g->texture || !g->isActiveAndEnabled() || g->destroyPending() ||
            &g->gameObject().scene() != &Scene::Loaded())
            continue;
        Rect r = g->pixelInset;
        // Only a rectangle with both sides zero is stretched; 200 x 0 stays as given.
        if (r.width == 0 && r.height == 0) r = Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        GUI::SetColor(g->color);
        GUI::SetDepth(g->depth);
        GUI::DrawTexture(r, g->texture);
    }
    GUI::SetColor(savedColor);
    GUI::SetDepth(savedDepth);
}

}  // namespace engine
