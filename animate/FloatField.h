// One named float field of a component type, as the field registry hands it out.
#pragma once

#include <string>

namespace engine {
class Object;
}

namespace courier {

class FloatField {
public:
    explicit FloatField(std::string name) : name_(std::move(name)) {}
    virtual ~FloatField() = default;

    const std::string& name() const { return name_; }
    // The field inside `target`, or nullptr when `target` is not of the field's type.
    virtual float* AddressIn(engine::Object& target) const = 0;

private:
    std::string name_;
};

}  // namespace courier
