// Plays one event of a sprite animation and runs until the sprite reports it finished.
#pragma once

#include "animate/IAnimateKeyFrame.h"
#include "engine/core/Ref.h"
#include "sprite/Animation2D.h"

#include <cstdint>

namespace courier {

class PlayAnimation2DKeyFrame final : public KeyFrameOf<PlayAnimation2DKeyFrame, KeyFrameMatch::Never> {
public:
    static constexpr float MinArrivalDistance = 0.05f;  // declared with its siblings; unused

    // No frame handler.
    PlayAnimation2DKeyFrame(int id, Animation2D* anim, std::int32_t eventName)
        : PlayAnimation2DKeyFrame(id, anim, eventName, -1, Animation2DEventHandler()) {}
    // `hdlr` runs when playback reaches frame `evtFrame` (only with a frame of 0 or more).
    PlayAnimation2DKeyFrame(int id, Animation2D* anim, std::int32_t eventName, std::int32_t evtFrame,
                            Animation2DEventHandler hdlr)
        : KeyFrameOf(id), Source(anim), EventName(eventName), handler(std::move(hdlr)), frameNo(evtFrame) {}
    ~PlayAnimation2DKeyFrame() override;
    PlayAnimation2DKeyFrame(const PlayAnimation2DKeyFrame&) = delete;
    PlayAnimation2DKeyFrame& operator=(const PlayAnimation2DKeyFrame&) = delete;

    engine::Ref<Animation2D> Source;
    std::int32_t EventName = 0;  // the index of the event to play
    bool Playing = false;
    Animation2DEventHandler handler;  // or none
    std::int32_t frameNo = -1;

    // Sets the frame handler, listens for the sprite's Finished and plays the event.
    void Start() override;
    // Stops the sprite with its signal (it raises Finished).
    void Stop() override;
    bool Update() override { return Playing; }

    // The sprite's Finished: playback of the event is over, unless the sprite still plays (the wrap
    // of a looping event).
    void OnAnimationFinished(Animation2D& source);

private:
    Animation2DEventHandler Listener() {
        return Animation2DEventHandler::Bind<&PlayAnimation2DKeyFrame::OnAnimationFinished>(this);
    }
    bool listening = false;
};

}  // namespace courier
