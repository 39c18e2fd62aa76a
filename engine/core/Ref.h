// Weak handle to a scene object or component: tests false once its target is destroyed.
#pragma once

#include "engine/core/Object.h"

#include <memory>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // T must derive from Object (directly or through Component / GameObject).
    Ref(T* p) : token_(p ? p->lifeToken() : nullptr), ptr_(p) {}
    // For interfaces: the owner's token guards a pointer into it.
    Ref(const Object* owner, T* p) : token_(owner && p ? owner->lifeToken() : nullptr), ptr_(p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : token_(o.token()), ptr_(o.raw()) {}

    T* get() const { return token_ && token_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { token_.reset(); ptr_ = nullptr; }

    const std::shared_ptr<LifeToken>& token() const { return token_; }
    T* raw() const { return ptr_; }

private:
    std::shared_ptr<LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
