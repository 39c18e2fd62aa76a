// Two small string helpers of the sprite package.
#pragma once

#include <string>
#include <string_view>

namespace courier {

class StringHelper {
public:
    // True for no string or the empty string.
    static bool IsNullOrEmpty(const std::string* value) { return !value || value->empty(); }
    static bool IsNullOrEmpty(std::string_view value) { return value.empty(); }
    // The characters before `index`; the whole string when it is shorter, none for a negative index.
    static std::string Remove(std::string_view value, int index);
};

}  // namespace courier
