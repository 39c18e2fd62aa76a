// Which property a tween record drives.
#pragma once

namespace courier {

enum class TweenType : int { TweenPosition = 0, TweenRotation = 1, TweenAlpha = 2 };

}  // namespace courier
