// Component state changes and named operations.
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace engine {

// Switches components on and off, runs their named operations, and words the log line for a hook
// that threw. The enable path runs hooks through SafeCall, which hands an exception to
// LogHookException, so the caller continues after it.
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy() && !destroyPending_ && !owner_->destroyPending();
}

void Component::SetEnabled(bool value) {
    // Until the component is awake and its object active, only the flag is stored. The flags are
    // set before the hook runs, so a hook that calls SetEnabled sees the new state. Start is
    // queued after OnEnable, and only if it has not run yet.
    if (enabled_ == value) return;
    enabled_ = value;
    if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyPending_) return;
    Engine::WalkGuard walk;
    if (value && !onEnabled_) {
        onEnabled_ = true;
        SafeCall(*this, "OnEnable", &Component::OnEnable);
        if (!started_) owner_->scene().QueueStart(this);
    } else if (!value && onEnabled_) {
        onEnabled_ = false;
        SafeCall(*this, "OnDisable", &Component::OnDisable);
    }
}

// Names stay unique: registering one again replaces its function in place.
void Component::RegisterOperation(std::string name, std::function<void(const std::any&)> op) {
    for (auto& [n, f] : operations_) {
        if (n == name) {
            f = std::move(op);
            return;
        }
    }
    operations_.emplace_back(std::move(name), std::move(op));
}

bool Component::Invoke(std::string_view name, const std::any& arg) {
    for (auto& [n, f] : operations_) {
        if (n == name) {
            f(arg);
            return true;
        }
    }
    Log::Warning(std::string(typeName()) + " has no operation named " + std::string(name));
    return false;
}

// The text lives in a per-thread buffer that the next call on that thread overwrites, so copy it
// to keep it. For example, "engine::Transform" becomes "Transform".
const char* Component::typeName() const {
    // Demangled for log lines; only on error paths, so no caching.
    thread_local std::string buf;
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    buf = status == 0 && d ? d : typeid(*this).name();
    std::free(d);
    // Log lines name the class alone, without its namespaces.
    const auto colon = buf.rfind("::");
    if (colon != std::string::npos) buf.erase(0, colon + 2);
    return buf.c_str();
}

// Rethrowing is how the text is recovered from the exception_ptr; something not derived from
// std::exception is logged without detail. The component must have an owner, since its name is
// part of the line.
void LogHookException(const Component& c, const char* hook, std::exception_ptr e) {
    std::string what;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = std::string(": ") + ex.what();
    } catch (...) {
    }
    Log::Error(std::string("Exception in ") + c.typeName() + "." + hook + " on \"" + c.gameObject().name() + "\"" + what);
}

}  // namespace engine
