// What the game-services calls answer with: the signed-in player and a leaderboard's scores.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

struct LocalPlayer {
    std::string userName;
    std::string id;        // stable for the player (on the desktop: for the save folder)
    bool underage = false;
};

// One reported score of a leaderboard, best first.
struct LeaderboardScore {
    int rank = 0;                 // 1 = best
    std::string userName;
    std::int64_t value = 0;
    std::int64_t reportedAt = 0;  // seconds since 1970, UTC
};

}  // namespace engine
