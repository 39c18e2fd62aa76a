// Members in array order.
#include "animate/SequenceKeyFrame.h"

#include "animate/Animate.h"

namespace courier {

// Walks an index through the array: Update runs the current member, and when that ends it reports
// it, stops it and starts the next, whose own first update waits for the following call.
void SequenceKeyFrame::Start() {
    index = 0;
    if (InRange() && KeyFrames[0]) KeyFrames[0]->Start();
}

bool SequenceKeyFrame::Update() {
    // A null member ends the sequence here, and those after it never run.
    if (!InRange() || !KeyFrames[static_cast<std::size_t>(index)]) return false;
    const KeyFramePtr c = KeyFrames[static_cast<std::size_t>(index)];  // alive whatever handlers do
    if (c->Update()) return true;
    if (Animate* director = Animate::Instance()) director->OnFinished(c->GetId());
    c->Stop();
    ++index;
    // Read only when a member ends, so a stop request lets the current one finish. Clearing it
    // keeps the request from ending a later sequence.
    if (!InRange() || Animate::StopSequence) {
        Animate::StopSequence = false;
        c->Stop();  // the member that just ended, a second time
        return false;
    }
    if (KeyFrames[static_cast<std::size_t>(index)]) KeyFrames[static_cast<std::size_t>(index)]->Start();
    return true;
}

bool SequenceKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    if (const auto* o = AsKind<SequenceKeyFrame>(obj); o && o->Id == Id) return true;
    return InRange() && KeyFrames[static_cast<std::size_t>(index)] &&
           KeyFrames[static_cast<std::size_t>(index)]->IsEqual(obj);
}

}  // namespace courier
