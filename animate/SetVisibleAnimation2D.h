// Command: shows or hides a sprite animation's object.
#pragma once

#include "animate/ICommand.h"
#include "engine/core/Ref.h"
#include "sprite/Animation2D.h"

namespace courier {

class SetVisibleAnimation2D final : public ICommand {
public:
    SetVisibleAnimation2D(Animation2D* src, bool show) : Source(src), IsVisible(show) {}

    engine::Ref<Animation2D> Source;
    bool IsVisible = true;

    // Nothing when the sprite is gone.
    void Execute() override {
        Animation2D* sprite = Source.get();
        if (!sprite) return;
        if (IsVisible)
            sprite->Show();
        else
            sprite->Hide();
    }
};

}  // namespace courier
