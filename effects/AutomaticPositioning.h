// The aspect positioning that the HUD calls after each layout.
#pragma once

#include "effects/AutomaticPositioningBase.h"

namespace courier {

class AutomaticPositioning final : public AutomaticPositioningBase {
public:
    const char* typeName() const override { return "AutomaticPositioning"; }
};

}  // namespace courier
