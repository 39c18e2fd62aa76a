// The contract every keyframe kind implements, and the shared handles the director keeps them by.
#pragma once

#include <memory>
#include <vector>

namespace courier {

class IAnimateKeyFrame {
public:
    virtual ~IAnimateKeyFrame() = default;

    // Puts the keyframe into play: start values are captured and elapsed time reset here.
    virtual void Start() = 0;
    // It leaves play (finished, stopped or replaced); kinds that borrowed something restore it.
    virtual void Stop() = 0;
    // One frame: true while running, false once finished with its final value applied.
    virtual bool Update() = 0;
    // Whether `obj` is the same animation, so that starting `obj` replaces this one.
    virtual bool IsEqual(const IAnimateKeyFrame& obj) const = 0;
    virtual int GetId() const = 0;
};

using KeyFramePtr = std::shared_ptr<IAnimateKeyFrame>;
using KeyFrameArray = std::vector<KeyFramePtr>;

// `obj` as kind K, or nullptr: the first half of most equality rules.
template <class K>
const K* AsKind(const IAnimateKeyFrame& obj) {
    return dynamic_cast<const K*>(&obj);
}

}  // namespace courier
