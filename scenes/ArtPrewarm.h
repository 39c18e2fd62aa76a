// Draws a later screen's art while this one has time to spare (the splash fading in), one picture
// a frame, so the later screen's first load finds it made. It starts on the second frame, so the
// first one shows at once, and the splash is still nearly transparent while it works.
#pragma once

#include "engine/core/Component.h"

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace courier {

class ArtPrewarm : public engine::Component {
public:
    std::vector<std::function<void()>> jobs;

    void Update() override {
        if (!pastFirstFrame_) {
            pastFirstFrame_ = true;
            return;
        }
        if (next_ < jobs.size()) jobs[next_++]();
    }
    bool done() const { return next_ >= jobs.size(); }

    const char* typeName() const override { return "ArtPrewarm"; }

private:
    std::size_t next_ = 0;
    bool pastFirstFrame_ = false;
};

}  // namespace courier
