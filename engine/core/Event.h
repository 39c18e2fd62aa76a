// Multicast events of comparable delegates (same object + same member function are equal).
#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class Delegate {
public:
    using Stub = void (*)(void*, Args...);

    Delegate() = default;

    // Bind<&Class::Method>(object): equal to any other binding of the same method on the same object.
    template <auto Method, class C>
    static Delegate Bind(C* object) {
        Delegate d;
        d.target_ = object;
        d.stub_ = [](void* p, Args... a) { (static_cast<C*>(p)->*Method)(a...); };
        if constexpr (std::is_base_of_v<Object, C>) d.token_ = object->lifeToken();
        return d;
    }
    // A free function: equal to the same function.
    template <void (*Function)(Args...)>
    static Delegate Bind() {
        Delegate d;
        d.stub_ = [](void*, Args... a) { Function(a...); };
        return d;
    }
    // Any callable: equal only to copies of this delegate. Optional owner: skipped once it is destroyed.
    static Delegate From(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Delegate d;
        d.fn_ = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        d.target_ = d.fn_.get();
        d.stub_ = [](void* p, Args... a) { (*static_cast<std::function<void(Args...)>*>(p))(a...); };
        if (owner) d.token_ = owner->lifeToken();
        return d;
    }

    // An adaptor's own call (a listener that unpacks its arguments, say): `stub` is called with
    // `target`. Equal to another made from the same target and stub. With a token it is skipped
    // once that object is destroyed.
    static Delegate FromStub(void* target, Stub stub, std::shared_ptr<LifeToken> token = nullptr) {
        Delegate d;
        d.target_ = target;
        d.stub_ = stub;
        d.token_ = std::move(token);
        return d;
    }

    // False once the bound object has been destroyed.
    bool live() const { return stub_ && (!token_ || token_->object); }
    void operator()(Args... a) const {
        if (live()) stub_(target_, a...);
    }
    explicit operator bool() const { return stub_ != nullptr; }
    bool operator==(const Delegate& o) const { return target_ == o.target_ && stub_ == o.stub_; }
    void* target() const { return target_; }

private:
    void* target_ = nullptr;
    Stub stub_ = nullptr;
    std::shared_ptr<LifeToken> token_;
    std::shared_ptr<std::function<void(Args...)>> fn_;
};

// A typed multicast list (a touch target's TouchDown). Delegate is also what an untyped listener
// list above the engine is built on.
template <class... Args>
class Event {
public:
    using Handler = Delegate<Args...>;

    // Runs in subscription order; the same handler added twice runs twice.
    void Add(const Handler& h) {
        auto next = std::make_shared<std::vector<Handler>>(list_ ? *list_ : std::vector<Handler>{});
        next->push_back(h);
        list_ = std::move(next);
    }
    // Removes one occurrence, the last one added, as multicast lists do.
    bool Remove(const Handler& h) {
        if (!list_) return false;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == h) {
                auto next = std::make_shared<std::vector<Handler>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = next->empty() ? nullptr : std::move(next);
                return true;
            }
        }
        return false;
    }
    Event& operator+=(const Handler& h) { Add(h); return *this; }
    Event& operator-=(const Handler& h) { Remove(h); return *this; }
    void Clear() { list_.reset(); }
    bool empty() const { return !list_ || list_->empty(); }
    std::size_t count() const { return list_ ? list_->size() : 0; }

    // Works on the list as it was when the raise began; no allocation.
    void Raise(Args... a) const {
        const std::shared_ptr<const std::vector<Handler>> snapshot = list_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(a...);
    }
    void operator()(Args... a) const { Raise(a...); }

private:
    std::shared_ptr<const std::vector<Handler>> list_;
};

}  // namespace engine
