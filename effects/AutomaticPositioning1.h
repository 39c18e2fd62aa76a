// The same aspect positioning, for objects nothing else repositions.
#pragma once

#include "effects/AutomaticPositioningBase.h"

namespace courier {

class AutomaticPositioning1 final : public AutomaticPositioningBase {
public:
    const char* typeName() const override { return "AutomaticPositioning1"; }
};

}  // namespace courier
