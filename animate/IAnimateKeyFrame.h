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

// The id every kind carries (scene data and handlers name keyframes by it).
class KeyFrameWithId : public IAnimateKeyFrame {
public:
    int Id = 0;
    int GetId() const override { return Id; }

protected:
    explicit KeyFrameWithId(int id = 0) : Id(id) {}
};

// When starting a keyframe replaces a running one (IsEqual), for the kinds that use a common rule;
// the others (composites, the timed wrapper) derive from KeyFrameWithId and write their own.
enum class KeyFrameMatch {
    Never,       // nothing replaces it: delays, commands, invocations
    SameKind,    // any other of its kind (there is one camera set-up at a time)
    SameId,      // another of its kind with the same id
    SameSource,  // another of its kind animating the same `Source`
};

// Kind is the keyframe kind itself; for SameSource it has a member `Source`.
template <class Kind, KeyFrameMatch Match>
class KeyFrameOf : public KeyFrameWithId {
public:
    bool IsEqual(const IAnimateKeyFrame& obj) const override {
        if constexpr (Match == KeyFrameMatch::Never) {
            return false;
        } else {
            const Kind* o = AsKind<Kind>(obj);
            if constexpr (Match == KeyFrameMatch::SameKind) return o != nullptr;
            else if constexpr (Match == KeyFrameMatch::SameId) return o && o->Id == Id;
            else return o && o->Source == static_cast<const Kind*>(this)->Source;
        }
    }

protected:
    explicit KeyFrameOf(int id = 0) : KeyFrameWithId(id) {}
};

}  // namespace courier
