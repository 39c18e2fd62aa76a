// Members side by side.
#include "animate/SimultaneousKeyFrame.h"

#include "animate/Animate.h"

namespace courier {

SimultaneousKeyFrame::SimultaneousKeyFrame(int id, KeyFrameArray keyFrames) : KeyFrameWithId(id), KeyFrames(std::move(keyFrames)) {
    playingFrames.reserve(KeyFrames.size());
}

void SimultaneousKeyFrame::Start() {
    playingFrames.clear();
    for (const KeyFramePtr& k : KeyFrames)
        if (k) playingFrames.push_back(k);
    // A second loop, so that the list is already complete when the first member starts.
    for (const KeyFramePtr& k : KeyFrames)
        if (k) k->Start();
}

bool SimultaneousKeyFrame::Update() {
    for (std::size_t i = 0; i < playingFrames.size();) {
        // Holds the member through its handler. After a removal i stays put: if B of A, B, C ends
        // at 1, C slides to 1 and still gets its update this frame.
        const KeyFramePtr k = playingFrames[i];
        if (k->Update()) {
            ++i;
            continue;
        }
        if (Animate* director = Animate::Instance()) director->OnFinished(k->GetId());
        // A handler may have restarted the group; drop the member only where it still stands.
        if (i < playingFrames.size() && playingFrames[i] == k)
            playingFrames.erase(playingFrames.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !playingFrames.empty();
}

bool SimultaneousKeyFrame::IsEqual(const IAnimateKeyFrame& obj) const {
    if (const auto* o = AsKind<SimultaneousKeyFrame>(obj); o && o->Id == Id) return true;
    for (const KeyFramePtr& k : playingFrames)
        if (k->IsEqual(obj)) return true;
    return false;
}

}  // namespace courier
