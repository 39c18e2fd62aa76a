// Values fixed per build that depend on the publisher's accounts; kept together so a build changes one file.
#pragma once

#include <string_view>

namespace courier {

struct BuildConfig {
    // Game-services leaderboards of the two running totals. The desktop's local game services
    // keep scores under these names; a store build replaces them with its console ids.
    static constexpr std::string_view leaderboardAdult = "courier.total.adult";
    static constexpr std::string_view leaderboardKids = "courier.total.kids";
};

}  // namespace courier
