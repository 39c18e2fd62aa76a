// Base of everything a scene owns: a life token that weak handles watch.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared with every Ref to the object; cleared when the object is destroyed.
struct LifeToken {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object: fresh token, new creation index
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // Increasing in creation order; gives a stable order that never depends on addresses.
    std::uint64_t creationIndex() const { return creationIndex_; }
    bool alive() const { return token_->object != nullptr; }

protected:
    // The object is gone for every Ref from now on, though its memory may live until the end of the frame.
    void Kill() { token_->object = nullptr; }

private:
    std::shared_ptr<LifeToken> token_;
    std::uint64_t creationIndex_;
};

}  // namespace engine
