// The main menu's controller; for now the choices it hands to the later screens.
#pragma once

#include "engine/core/Component.h"
#include "game/GameMode.h"

namespace courier {

// The screen's own behaviour (popups, sign-in, sound) comes with the main-menu work; the
// class-wide choice below is read by the selection screen and the driving screen already.
class menu : public engine::Component {
public:
    // 1 = Adult, 0 = Kids (the progress keys' mode index).
    static inline int selectedType = 0;
    // Level index 0..19 of the selected vehicle.
    static inline int selectedLevel = 0;
    static inline GameMode gameMode = GameMode::Adult;

    static void ResetStatics() {
        selectedType = 0;
        selectedLevel = 0;
        gameMode = GameMode::Adult;
    }

    const char* typeName() const override { return "menu"; }
};

}  // namespace courier
