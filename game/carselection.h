// The vehicle and level selection screen's controller; for now its class-wide values.
#pragma once

#include "engine/core/Component.h"

namespace courier {

// The screen itself comes with the selection work; these values already cross screens.
class carselection : public engine::Component {
public:
    // Vehicle index 0..2 (the same value as the stored "selectedcar").
    static inline int selectedZone = 0;
    // Set by the level-list buttons of the driving screen so the selection screen opens on its levels.
    static inline bool isLevels = false;

    static void ResetStatics() {
        selectedZone = 0;
        isLevels = false;
    }

    const char* typeName() const override { return "carselection"; }
};

}  // namespace courier
