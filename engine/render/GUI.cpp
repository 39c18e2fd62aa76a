// The GUI command list.
#include "engine/render/GUI.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// What the GUI pass recorded so far.
struct GUI::Frame {
    std::vector<Command> commands;
    int count = 0;
    // BeginFrame leaves this set, so the warning is not repeated every frame.
    bool warnedNullTexture = false;
};

GUI::Frame& GUI::frame() { return Engine::Current().Get<Frame>(); }

const std::vector<GUI::Command>& GUI::commands() { return frame().commands; }

void GUI::BeginFrame() {
    // Keep the slots' capacity: a steady GUI records without allocating.
    Frame& f = frame();
    // Dropping the commands also releases their keepAlive textures and invalidates pointers from
    // SortedForDrawing.
    f.commands.resize(0);
    f.count = 0;
    // Font size and label alignment are not reset, so they carry over from the previous frame.
    state().color = Color(1, 1, 1, 1);
    state().depth = 0;
}

void GUI::DrawTexture(const Rect& r, const Texture* texture) {
    if (!texture) {
        Frame& f = frame();
        if (!f.warnedNullTexture) Log::Warning("GUI.DrawTexture: no texture given; nothing drawn");
        f.warnedNullTexture = true;
        return;
    }
    // This overload stores a bare pointer, so the caller must keep the texture alive until the GUI
    // is drawn.
    Command& c = Record(Command::Kind::Texture);
    c.rect = r;
    c.texture = texture;
}

void GUI::DrawTexture(const Rect& r, const std::shared_ptr<Texture>& texture) {
    DrawTexture(r, texture.get());
    // back() is the command just recorded. A null texture records none, so without the check this
    // would touch an earlier command or an empty list.
    if (texture) frame().commands.back().keepAlive = texture;
}

void GUI::Label(const Rect& r, std::string_view text) {
    Command& c = Record(Command::Kind::Label);
    c.rect = r;
    c.text.assign(text);
}

GUI::Command& GUI::Record(Command::Kind kind) {
    Frame& f = frame();
    // The reference holds only until the next command is added, as the vector may move its
    // elements; callers fill it in at once.
    Command& c = f.commands.emplace_back();
    c.kind = kind;
    const GUIState& g = state();
    c.color = g.color;
    c.depth = g.depth;
    c.fontSize = g.fontSize;
    c.alignment = g.labelAlignment;
    c.texture = nullptr;
    c.keepAlive.reset();
    c.text.clear();
    c.sequence = f.count++;
    return c;
}

void GUI::SortedForDrawing(std::vector<const Command*>& out) {
    out.clear();
    // The pointers lead into the live command list, so sort after recording has finished.
    for (const Command& c : frame().commands) out.push_back(&c);
    std::sort(out.begin(), out.end(), [](const Command* a, const Command* b) {
        // Depth 5 comes before depth 0, which is therefore painted over it.
        if (a->depth != b->depth) return a->depth > b->depth;
        return a->sequence < b->sequence;
    });
}

}  // namespace engine
