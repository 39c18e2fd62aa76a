// The field registry and the engine fields it lists from the start.
#include "animate/FloatFields.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"

namespace courier {

// The list is built on the first call, so a Register made during static initialisation already
// finds the engine fields in it.
std::vector<std::unique_ptr<FloatField>>& FloatFields::Entries() {
    static std::vector<std::unique_ptr<FloatField>> entries = [] {
        std::vector<std::unique_ptr<FloatField>> e;
        e.push_back(std::make_unique<Member<engine::Camera>>("fieldOfView", &engine::Camera::fieldOfView));
        e.push_back(std::make_unique<Member<engine::Camera>>("orthographicSize", &engine::Camera::orthographicSize));
        e.push_back(std::make_unique<Member<engine::AudioSource>>("volume", &engine::AudioSource::volume));
        e.push_back(std::make_unique<Member<engine::AudioSource>>("pitch", &engine::AudioSource::pitch));
        return e;
    }();
    return entries;
}

// The name alone does not decide: AddressIn gives nullptr for a target of another type, so
// unrelated types may share a field name. The first match in order of registration wins.
const FloatField* FloatFields::Find(engine::Object& target, std::string_view name) {
    for (const auto& f : Entries())
        if (f->name() == name && f->AddressIn(target)) return f.get();
    return nullptr;
}

}  // namespace courier
