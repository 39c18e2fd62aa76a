// A named-event object: listeners of any callable kind, called in order with an untyped parameter list.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace courier {

// Thrown by a listener that can't take the parameter list it was given; Dispatch lets it through.
class EventDispatcherParameterError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Listeners are engine::Delegate values over the untyped list, so they compare and outlive their
// objects as Event's handlers do. The list itself is not an engine::Event because its rules differ:
// a listener is attached at most once, one removed during a dispatch is not called by it, and a
// dispatch visits the list as it changes rather than a snapshot.
class EventDispatcher {
public:
    using Parameters = std::span<const std::any>;

    // A listener: a callable with an identity. Two listeners bound to the same method of the same
    // object (or to the same free function) are the same listener.
    class Listener {
    public:
        Listener() = default;

        // Method may take typed parameters (each one must be held, by exact type, by the matching
        // std::any), one `std::span<const std::any>` (the whole list), or nothing.
        template <auto Method, class C>
        static Listener Bind(C* object) {
            // The call depends on the method alone, through the class that declares it, so the
            // same method on the same object is one listener whatever pointer type bound it.
            using K = typename Traits<decltype(Method)>::Class;
            std::shared_ptr<engine::LifeToken> token;
            if constexpr (std::is_base_of_v<engine::Object, C>) token = object->lifeToken();
            return Listener(Delegate::FromStub(static_cast<K*>(object), &MemberStub<Method>, std::move(token)));
        }
        template <auto Function>
        static Listener Bind() {
            return Listener(Delegate::FromStub(nullptr, &FreeStub<Function>));
        }
        // Any callable taking the whole list: the same only as copies of this listener. With an owner
        // it is skipped once the owner is destroyed.
        static Listener From(std::function<void(Parameters)> fn, const engine::Object* owner = nullptr) {
            return Listener(Delegate::From(std::move(fn), owner));
        }

        bool operator==(const Listener& o) const { return delegate_ == o.delegate_; }
        explicit operator bool() const { return static_cast<bool>(delegate_); }
        // False once the bound object has been destroyed.
        bool live() const { return delegate_.live(); }
        void operator()(Parameters params) const { delegate_(params); }

    private:
        using Delegate = engine::Delegate<Parameters>;
        explicit Listener(Delegate d) : delegate_(std::move(d)) {}

        template <class F>
        struct Traits;
        template <class R, class... A>
        struct Traits<R (*)(A...)> {
            using Args = std::tuple<A...>;
        };
        template <class R, class K, class... A>
        struct Traits<R (K::*)(A...)> {
            using Class = K;
            using Args = std::tuple<A...>;
        };
        template <class R, class K, class... A>
        struct Traits<R (K::*)(A...) const> {
            using Class = K;
            using Args = std::tuple<A...>;
        };

        // By value or by const reference; the std::any itself for a std::any parameter.
        template <class T>
        static const std::remove_cvref_t<T>& Take(Parameters params, std::size_t i) {
            using V = std::remove_cvref_t<T>;
            if constexpr (std::is_same_v<V, std::any>) {
                return params[i];
            } else {
                const V* v = std::any_cast<V>(&params[i]);
                if (!v)
                    throw EventDispatcherParameterError("listener parameter " + std::to_string(i + 1) + " wants " +
                                                        typeid(V).name() + ", got " + params[i].type().name());
                return *v;
            }
        }
        template <class Tuple>
        struct TakesWholeList : std::false_type {};
        template <class A>
        struct TakesWholeList<std::tuple<A>> : std::is_same<std::remove_cvref_t<A>, Parameters> {};

        template <class Tuple, class F, std::size_t... I>
        static void Apply(Parameters params, F&& f, std::index_sequence<I...>) {
            constexpr std::size_t n = sizeof...(I);
            if constexpr (TakesWholeList<Tuple>::value) {
                f(params);
            } else {
                if (params.size() != n)
                    throw EventDispatcherParameterError("listener takes " + std::to_string(n) + " parameter(s), got " +
                                                        std::to_string(params.size()));
                f(Take<std::tuple_element_t<I, Tuple>>(params, I)...);
            }
        }
        template <auto Method, class K>
        static void CallMember(K* object, Parameters params) {
            using Args = typename Traits<decltype(Method)>::Args;
            Apply<Args>(params, [object](auto&&... a) { (object->*Method)(std::forward<decltype(a)>(a)...); },
                        std::make_index_sequence<std::tuple_size_v<Args>>());
        }
        template <auto Function>
        static void CallFree(Parameters params) {
            using Args = typename Traits<decltype(Function)>::Args;
            Apply<Args>(params, [](auto&&... a) { Function(std::forward<decltype(a)>(a)...); },
                        std::make_index_sequence<std::tuple_size_v<Args>>());
        }
        // One call per method or function: its address is the listener's identity.
        template <auto Method>
        static void MemberStub(void* object, Parameters params) {
            CallMember<Method>(static_cast<typename Traits<decltype(Method)>::Class*>(object), params);
        }
        template <auto Function>
        static void FreeStub(void*, Parameters params) {
            CallFree<Function>(params);
        }

        Delegate delegate_;
    };

    EventDispatcher() = default;
    // A copy takes the listeners, never a running dispatch.
    EventDispatcher(const EventDispatcher& o) : delegates(o.delegates) {}
    EventDispatcher& operator=(const EventDispatcher& o) {
        if (this != &o) {
            // Removing our own listeners one by one keeps a running dispatch's positions right.
            while (!delegates.empty()) RemoveListener(Listener(delegates.back()));
            for (const Listener& l : o.delegates) AttachListener(l);
        }
        return *this;
    }

    // Appends the listener unless the same one is attached already.
    void AttachListener(const Listener& delegateMethod);
    // Removes the listener if attached; a running dispatch still calls every remaining listener once.
    void RemoveListener(const Listener& delegateMethod);
    bool HasListener(const Listener& delegateMethod) const;

    EventDispatcher& operator+(const Listener& l) {
        AttachListener(l);
        return *this;
    }
    EventDispatcher& operator-(const Listener& l) {
        RemoveListener(l);
        return *this;
    }
    EventDispatcher& operator+=(const Listener& l) { return *this + l; }
    EventDispatcher& operator-=(const Listener& l) { return *this - l; }

    // Calls every listener attached when the dispatch began, in order. What a listener throws passes
    // to the caller, and the listeners after it are not called.
    void Dispatch(Parameters parameters);
    void Dispatch() { Dispatch(Parameters{}); }
    // A one-element list holding `param`.
    template <class T>
        requires(!std::is_convertible_v<T, Parameters>)
    void Dispatch(T&& param) {
        const std::any one[1] = {std::any(std::forward<T>(param))};
        Dispatch(Parameters(one));
    }

    std::string ToString() const;

    std::size_t listenerCount() const { return delegates.size(); }
    bool dispatching() const { return top_ != nullptr; }

private:
    // One running dispatch: the position being called and the number it will visit. Dispatches can
    // nest (a listener dispatching again), so each keeps its own, on the stack.
    struct Frame {
        int idx = 0;
        int count = 0;
        Frame* outer = nullptr;
    };

    std::vector<Listener> delegates;
    Frame* top_ = nullptr;
};

}  // namespace courier
