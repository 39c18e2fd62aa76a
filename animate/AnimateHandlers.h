// Handler types of the keyframe director: its Finished event and the invoke keyframe's call.
#pragma once

#include "engine/core/Event.h"

#include <any>

namespace courier {

// The id of the keyframe that finished.
using AnimateEventHandler = engine::Delegate<int>;
using AnimateEvent = engine::Event<int>;
// The invoke keyframe's own id and the parameter it was built with.
using AnimateInvokeHandler = engine::Delegate<int, const std::any&>;

}  // namespace courier
