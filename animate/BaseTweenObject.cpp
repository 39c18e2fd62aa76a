// The tween record's label and copy.
#include "animate/BaseTweenObject.h"

#include "animate/AnimateTime.h"

#include <charconv>

namespace courier {

// Labels a tween with the current clock and copies timing between records; to_chars writes no
// terminator, so r.ptr marks the end.
void BaseTweenObject::Init() {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, AnimateTime::clock());
    id_ = "tween";
    id_.append(buf, r.ptr);
}

void BaseTweenObject::CopyTween(const BaseTweenObject& tween) {
    // Start time, flags and id stay the receiver's own.
    totalTime = tween.totalTime;
    delay = tween.delay;
    ease = tween.ease;
    tweenType_ = tween.tweenType_;
}

}  // namespace courier
