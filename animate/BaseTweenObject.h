// The timing of one tween: duration, delay and easing, with the run-time state the players keep.
#pragma once

#include "animate/TweenType.h"
#include "animate/easing/Ease.h"

#include <string>

namespace courier {

class BaseTweenObject {
public:
    BaseTweenObject() = default;
    virtual ~BaseTweenObject() = default;

    float totalTime = 0;  // seconds
    float delay = 0;      // seconds between set-up and the start of the tween
    Ease ease = Ease::Linear;

    TweenType tweenType() const { return tweenType_; }
    void SetTweenType(TweenType t) { tweenType_ = t; }
    float startTime() const { return startTime_; }  // game clock at set-up
    void SetStartTime(float t) { startTime_ = t; }
    bool ended() const { return ended_; }
    void SetEnded(bool e) { ended_ = e; }
    bool canStart() const { return canStart_; }  // the delay is over
    void SetCanStart(bool c) { canStart_ = c; }
    const std::string& id() const { return id_; }
    void SetId(std::string id) { id_ = std::move(id); }

    // id = "tween" followed by the game clock, shortest decimal form ("tween1.5").
    void Init();
    // Copies totalTime, delay, ease and tweenType.
    void CopyTween(const BaseTweenObject& tween);

    // The clock arithmetic of the players, in one place: easing runs from startTime + delay for
    // totalTime seconds.
    bool DelayOver(float now) const { return now > startTime_ + delay; }
    bool TimeOver(float now) const { return now > startTime_ + delay + totalTime; }
    float Since(float now) const { return now - (startTime_ + delay); }

protected:
    explicit BaseTweenObject(TweenType type) : tweenType_(type) {}

private:
    TweenType tweenType_ = TweenType::TweenPosition;
    float startTime_ = 0;
    bool ended_ = false;
    bool canStart_ = false;
    std::string id_;
};

}  // namespace courier
