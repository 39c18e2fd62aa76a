// The registry of float fields that may be driven by name (EaseFloatKeyFrame): a component type
// lists the fields it allows, once, e.g. FloatFields::Register<menu>("scoreShown", &menu::scoreShown).
// Camera (fieldOfView, orthographicSize) and AudioSource (volume, pitch) are listed from the start.
#pragma once

#include "animate/FloatField.h"

#include <memory>
#include <string_view>
#include <vector>

namespace courier {

class FloatFields {
public:
    // Adds T's field under `name`; a second registration of the same type and name is ignored.
    template <class T>
    static void Register(std::string_view name, float T::*member) {
        for (const auto& f : Entries())
            if (f->name() == name && dynamic_cast<const Member<T>*>(f.get())) return;
        Entries().push_back(std::make_unique<Member<T>>(name, member));
    }

    // The field called `name` of target's type or of a registered base of it; nullptr when none.
    static const FloatField* Find(engine::Object& target, std::string_view name);

private:
    template <class T>
    class Member final : public FloatField {
    public:
        Member(std::string_view name, float T::*m) : FloatField(std::string(name)), member(m) {}
        float* AddressIn(engine::Object& target) const override {
            T* t = dynamic_cast<T*>(&target);
            return t ? &(t->*member) : nullptr;
        }

    private:
        float T::*member;
    };

    // Every registered field, the built-in ones first.
    static std::vector<std::unique_ptr<FloatField>>& Entries();
};

}  // namespace courier
