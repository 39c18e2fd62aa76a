// StringHelper's cut.
#include "sprite/StringHelper.h"

#include <algorithm>

namespace courier {

// Keeps the first `index` characters: "sprite" cut at 3 gives "spr", at 0 or below an empty
// string.
std::string StringHelper::Remove(std::string_view value, int index) {
    const std::size_t keep = index <= 0 ? 0 : std::min(value.size(), static_cast<std::size_t>(index));
    return std::string(value.substr(0, keep));
}

}  // namespace courier
