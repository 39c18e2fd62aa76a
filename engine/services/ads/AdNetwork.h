// The three ad networks the game earns from, and their names as logs and settings spell them.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class AdNetwork { AdNetA = 0, AdNetB = 1, AdNetC = 2 };

inline constexpr int kAdNetworkCount = 3;

const char* AdNetworkName(AdNetwork network);
// "AdNetA", "adneta" ... (case does not matter); nothing for any other word.
std::optional<AdNetwork> AdNetworkFromName(std::string_view name);

}  // namespace engine
