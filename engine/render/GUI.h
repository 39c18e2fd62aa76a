// Immediate-mode GUI: OnGUI handlers record tinted textures and labels; the back end draws them
// at the end of the GUI pass. Rectangles are screen pixels with the origin at the top left.
#pragma once

#include "engine/core/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/GUIState.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GUI {
public:
    // Tint of what is drawn next (textures and label text).
    static const Color& color() { return state().color; }
    static void SetColor(const Color& c) { state().color = c; }
    // Lower depth draws on top; equal depths draw in call order (later on top).
    static int depth() { return state().depth; }
    static void SetDepth(int d) { state().depth = d; }
    // Label text size in pixels per em, and where the text sits in its rectangle.
    static int fontSize() { return state().fontSize; }
    static void SetFontSize(int px) { state().fontSize = px; }
    static TextAnchor labelAlignment() { return state().labelAlignment; }
    static void SetLabelAlignment(TextAnchor a) { state().labelAlignment = a; }
    static GUIState& state() { return Engine::Current().Get<GUIState>(); }

    // The texture stretched over `r`. A null texture draws nothing and logs once.
    static void DrawTexture(const Rect& r, const Texture* texture);
    static void DrawTexture(const Rect& r, const std::shared_ptr<Texture>& texture);
    template <class T>
    static void DrawTexture(const Rect& r, const std::shared_ptr<T>& texture) {
        DrawTexture(r, std::static_pointer_cast<Texture>(texture));
    }
    static void Label(const Rect& r, std::string_view text);

    struct Command {
        enum class Kind { Texture, Label } kind;
        Rect rect;
        Color color;
        int depth;
        int fontSize;
        TextAnchor alignment;
        const Texture* texture;
        std::shared_ptr<const Texture> keepAlive;  // set when the caller passed shared ownership
        std::string text;
        int sequence;
    };

    // Called by the GUI pass: clears the list and resets color and depth (before OnGUI).
    static void BeginFrame();
    // What this frame recorded, in call order.
    static const std::vector<Command>& commands();
    // The order to draw in: by depth from the highest to the lowest, then by call order.
    static void SortedForDrawing(std::vector<const Command*>& out);

private:
    // A new command carrying the current colour, depth and text settings.
    static Command& Record(Command::Kind kind);

    struct Frame;
    static Frame& frame();
};

}  // namespace engine
