// A wait, then one child.
#include "animate/TimeKeyFrame.h"

#include "animate/Animate.h"
#include "animate/AnimateTime.h"

namespace courier {

void TimeKeyFrame::Start() {
    Elapsed = 0;
    Started = false;
}

bool TimeKeyFrame::Update() {
    // Without a child there is nothing to wait for, so this reports finished at once.
    if (!KeyFrame) return false;
    if (Started) return KeyFrame->Update();
    Elapsed += AnimateTime::delta();
    // The wait has to be exceeded, not just reached: with StartTime 0, a frame whose delta is 0
    // still waits and the first positive delta starts the child.
    if (!(Elapsed > StartTime)) return true;
    if (Animate* director = Animate::Instance()) {
        searching = true;
        KeyFramePtr rival = director->FindKeyframe(*KeyFrame);
        searching = false;
        if (rival) director->StopKeyFrame(rival);
    }
    Started = true;
    KeyFrame->Start();
    return true;
}

bool TimeKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    if (searching || !KeyFrame) return false;
    if (const auto* o = AsKind<TimeKeyFrame>(obj); o && o->KeyFrame == KeyFrame) return true;
    return KeyFrame->IsEqual(obj);
}

}  // namespace courier
