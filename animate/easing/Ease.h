// The easing kinds: Linear, then ten families with the variants In, Out, InOut and OutIn.
#pragma once

#include <optional>
#include <string_view>

namespace courier {

// Family f (Quad = 0 ... Bounce = 9) and variant k (In = 0, Out = 1, InOut = 2, OutIn = 3) have the
// value 1 + 4 f + k; scene data stores these numbers.
// clang-format off
enum class Ease : int {
    Linear = 0,
    EaseInQuad, EaseOutQuad, EaseInOutQuad, EaseOutInQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic, EaseOutInCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart, EaseOutInQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint, EaseOutInQuint,
    EaseInSine, EaseOutSine, EaseInOutSine, EaseOutInSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo, EaseOutInExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc, EaseOutInCirc,
    EaseInElastic, EaseOutElastic, EaseInOutElastic, EaseOutInElastic,
    EaseInBack, EaseOutBack, EaseInOutBack, EaseOutInBack,
    EaseInBounce, EaseOutBounce, EaseInOutBounce, EaseOutInBounce,
};
// clang-format on

inline constexpr int kEaseCount = 41;

// The enum value's own name ("EaseOutQuad"), or nullptr outside 0-40.
const char* EaseName(Ease ease);
// The kind of that name, for scene data; nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace courier
