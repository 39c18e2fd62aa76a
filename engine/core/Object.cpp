// Life tokens and creation indices.
#include "engine/core/Object.h"

namespace engine {

namespace {
std::uint64_t nextCreationIndex = 1;
}

Object::Object() : token_(std::make_shared<LifeToken>()), creationIndex_(nextCreationIndex++) {
    token_->object = this;
}

Object::Object(const Object&) : Object() {}

Object::~Object() { token_->object = nullptr; }

}  // namespace engine
