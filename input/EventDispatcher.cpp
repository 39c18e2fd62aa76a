// Listener bookkeeping and dispatch of EventDispatcher.
#include "input/EventDispatcher.h"

#include <algorithm>

namespace courier {

void EventDispatcher::AttachListener(const Listener& delegateMethod) {
    if (!delegateMethod || HasListener(delegateMethod)) return;
    // Beyond every running dispatch's count: called from the next dispatch on.
    delegates.push_back(delegateMethod);
}

void EventDispatcher::RemoveListener(const Listener& delegateMethod) {
    const auto it = std::find(delegates.begin(), delegates.end(), delegateMethod);
    if (it == delegates.end()) return;
    const int pos = static_cast<int>(it - delegates.begin());
    for (Frame* f = top_; f; f = f->outer) {
        if (pos <= f->idx) {
            // Already called, or being called: the next one in line moves into this place.
            --f->idx;
            --f->count;
        } else if (pos < f->count) {
            // Not reached yet: it drops out, and the one being called is not called again.
            --f->count;
        }
    }
    delegates.erase(it);
}

bool EventDispatcher::HasListener(const Listener& delegateMethod) const {
    return std::find(delegates.begin(), delegates.end(), delegateMethod) != delegates.end();
}

void EventDispatcher::Dispatch(Parameters parameters) {
    Frame frame;
    frame.count = static_cast<int>(delegates.size());
    frame.outer = top_;
    top_ = &frame;
    struct Pop {
        EventDispatcher& d;
        Frame& f;
        ~Pop() { d.top_ = f.outer; }
    } pop{*this, frame};
    while (frame.idx < frame.count && frame.idx < static_cast<int>(delegates.size())) {
        // A copy: the listener may attach others and move the list.
        const Listener l = delegates[static_cast<std::size_t>(frame.idx)];
        l(parameters);
        ++frame.idx;
    }
}

std::string EventDispatcher::ToString() const { return "[EventsDispatcher] " + std::to_string(delegates.size()); }

}  // namespace courier
