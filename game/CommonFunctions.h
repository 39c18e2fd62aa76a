// The game's class-wide helpers; for now the leaderboard ids the level end reports to.
#pragma once

#include "game/BuildConfig.h"

#include <string>

namespace courier {

// Class-wide only. The ad orchestration and the progress helpers join it with their own work.
class CommonFunctions {
public:
    // Set from BuildConfig when the process starts; never changed by the game.
    static inline std::string LBadultId{BuildConfig::leaderboardAdult};
    static inline std::string LBkidsId{BuildConfig::leaderboardKids};

    // Puts every class-wide value back to its start-of-process value.
    static void ResetStatics();
};

}  // namespace courier
