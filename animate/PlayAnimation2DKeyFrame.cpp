// Sprite playback as a keyframe.
#include "animate/PlayAnimation2DKeyFrame.h"

namespace courier {

PlayAnimation2DKeyFrame::~PlayAnimation2DKeyFrame() {
    // The sprite may outlive this keyframe: it must not call back into it.
    if (Animation2D* sprite = Source.get(); sprite && listening) sprite->Finished -= Listener();
}

void PlayAnimation2DKeyFrame::Start() {
    Playing = true;
    Animation2D* sprite = Source.get();
    if (!sprite) {
        Playing = false;
        return;
    }
    if (!listening) sprite->Finished += Listener();
    listening = true;
    sprite->Play(EventName);
    // After Play: a play call on a sprite that is already playing stops it first, and every stop
    // clears the frame handler.
    if (frameNo >= 0 && handler) sprite->SetEvent(frameNo, handler);
}

void PlayAnimation2DKeyFrame::OnAnimationFinished(Animation2D& source) {
    // A looping event raises Finished at every wrap while it goes on playing: that is no end.
    if (source.IsPlaying()) return;
    source.Finished -= Listener();
    listening = false;
    Playing = false;
}

void PlayAnimation2DKeyFrame::Stop() {
    if (Animation2D* sprite = Source.get()) sprite->Stop(true);
    Playing = false;
}

}  // namespace courier
