// The GUI command list.
#include "engine/render/GUI.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
bool warnedNullTexture = false;
}

void GUI::BeginFrame() {
    // Keep the slots' capacity: a steady GUI records without allocating.
    commands_.resize(0);
    count_ = 0;
    state().color = Color(1, 1, 1, 1);
    state().depth = 0;
}

void GUI::DrawTexture(const Rect& r, const Texture* texture) {
    if (!texture) {
        if (!warnedNullTexture) Log::Warning("GUI.DrawTexture: no texture given; nothing drawn");
        warnedNullTexture = true;
        return;
    }
    Command& c = Record(Command::Kind::Texture);
    c.rect = r;
    c.texture = texture;
}

void GUI::DrawTexture(const Rect& r, const std::shared_ptr<Texture>& texture) {
    DrawTexture(r, texture.get());
    if (texture) commands_.back().keepAlive = texture;
}

void GUI::Label(const Rect& r, std::string_view text) {
    Command& c = Record(Command::Kind::Label);
    c.rect = r;
    c.text.assign(text);
}

GUI::Command& GUI::Record(Command::Kind kind) {
    Command& c = commands_.emplace_back();
    c.kind = kind;
    const GUIState& g = state();
    c.color = g.color;
    c.depth = g.depth;
    c.fontSize = g.fontSize;
    c.alignment = g.labelAlignment;
    c.texture = nullptr;
    c.keepAlive.reset();
    c.text.clear();
    c.sequence = count_++;
    return c;
}

void GUI::SortedForDrawing(std::vector<const Command*>& out) {
    out.clear();
    for (const Command& c : commands_) out.push_back(&c);
    std::sort(out.begin(), out.end(), [](const Command* a, const Command* b) {
        if (a->depth != b->depth) return a->depth > b->depth;
        return a->sequence < b->sequence;
    });
}

}  // namespace engine
