// CommonFunctions' class-wide values.
#include "game/CommonFunctions.h"

namespace courier {

void CommonFunctions::ResetStatics() {
    LBadultId = std::string(BuildConfig::leaderboardAdult);
    LBkidsId = std::string(BuildConfig::leaderboardKids);
    ResetAdStatics();
}

}  // namespace courier
